// The picture work of a build on photos as they come from cameras: wide-gamut colour, 36 megapixels, files cut off in
// transfer, and a user who cancels while the pictures are being made.

#include "imaging/ProductImageJob.h"
#include "imaging/ProductImageWriter.h"
#include "platform/PictureScaling.h"

#include "PngFiles.h"
#include "WriterFixture.h"
#include "support/LargePhoto.h"
#include "support/OrientedPictures.h"
#include "support/PictureCompare.h"
#include "support/QtPrinters.h"
#include "support/RequirePeer.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <cmath>

namespace {

// An Adobe RGB (1998) colour as sRGB, by the two standards' own formulas (both D65).
QRgb adobeRgbToSrgb(QRgb c)
{
    auto linear = [](int v) { return std::pow(v / 255.0, 563.0 / 256.0); };
    const double r = linear(qRed(c)), g = linear(qGreen(c)), b = linear(qBlue(c));
    const double x = 0.5767309 * r + 0.1855540 * g + 0.1881852 * b;
    const double y = 0.2973769 * r + 0.6273491 * g + 0.0752741 * b;
    const double z = 0.0270343 * r + 0.0706872 * g + 0.9911085 * b;
    auto encoded = [](double v) {
        v = std::clamp(v, 0.0, 1.0);
        const double s = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
        return int(std::lround(s * 255));
    };
    return qRgb(encoded(3.2404542 * x - 1.5371385 * y - 0.4985314 * z),
        encoded(-0.9692660 * x + 1.8760108 * y + 0.0415560 * z),
        encoded(0.0556434 * x - 0.2040259 * y + 1.0572252 * z));
}

QString hex(QRgb c)
{
    return QStringLiteral("#%1").arg(c & 0xffffff, 6, 16, QLatin1Char('0')).toUpper();
}

// Keeps notices apart from messages: a notice reports no failure.
class NoticeRecorder : public Notifier {
public:
    NoticeRecorder()
        : m_before(&notifier())
    {
        setNotifier(this);
    }
    ~NoticeRecorder() override { setNotifier(m_before); }
    void message(const QString& text) override { messages << text; }
    void notice(const QString& text) override { notices << text; }
    Answer ask(const QString&, const QList<Answer>& buttons) override { return buttons.value(0, Answer::Ok); }
    QStringList messages;
    QStringList notices;

private:
    Notifier* m_before;
};

// A progressive JPEG whose frame claims w x h pixels, cut off right after the header of its first scan.
QByteArray claimingJpeg(int w, int h)
{
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(picture));
    for (qsizetype at = 2; at + 4 <= bytes.size();) {
        const uchar marker = uchar(bytes.at(at + 1));
        const int length = qFromBigEndian<quint16>(bytes.constData() + at + 2);
        if (marker >= 0xc0 && marker <= 0xc2) {
            uchar sides[4];
            qToBigEndian<quint16>(quint16(h), sides);
            qToBigEndian<quint16>(quint16(w), sides + 2);
            bytes.replace(at + 5, 4, reinterpret_cast<const char*>(sides), 4);
        }
        if (marker == 0xda)
            return bytes.left(at + 2 + length);
        at += 2 + length;
    }
    return {};
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A program run to its end in a home of its own, with what it printed and the most memory it held. GNU time starts
// it and measures it: the peak a process reports to its parent includes the memory of a parent that spawned it
// directly (the two share their pages until the program is started), and this test's own process is large.
struct Measured {
    int exitCode { -1 };
    long peakKilobytes { 0 };
    QString output;
};

Measured runMeasured(const QString& program, const QStringList& args, const QString& home)
{
    Measured m;
    const QString peak = home + QStringLiteral("/peak.txt");
    QProcess p;
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/usr/bin/time"),
        QStringList { QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), peak, program } + args);
    if (!p.waitForFinished(300000))
        return m;
    m.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    m.output = QString::fromUtf8(p.readAll());
    QFile f(peak);
    if (f.open(QIODevice::ReadOnly))
        m.peakKilobytes = QString::fromLatin1(f.readAll()).trimmed().section(QLatin1Char('\n'), -1).toLong();
    return m;
}

} // namespace

// A thumbnail carries no profile, so its colours are the source's as seen in sRGB, within a difference no eye sees
// (2): for an sRGB source, an Adobe RGB one (whose reds showed dull and brownish: #C33E33 became #A93F36) and one
// without a profile. Full size and scaled, plain and marked.
TEST_F(WriterTest, ThumbnailColoursAreTheSourcesSeenInSrgb)
{
    // Four patches: the red of a shirt, a leaf green, a sky blue, a mid grey, in the source's own values.
    const QRgb patches[4]
        = { qRgb(0xA9, 0x3F, 0x36), qRgb(0x40, 0x90, 0x50), qRgb(0x30, 0x50, 0xA0), qRgb(0x80, 0x80, 0x80) };
    struct Profile {
        const char* label;
        QColorSpace space;
        QRgb (*seen)(QRgb); // the source's value as sRGB
    };
    const Profile profiles[] = {
        { "no profile", QColorSpace(), [](QRgb c) { return c; } },
        { "sRGB", QColorSpace(QColorSpace::SRgb), [](QRgb c) { return c; } },
        { "Adobe RGB", QColorSpace(QColorSpace::AdobeRgb), adobeRgbToSrgb },
    };
    struct Mode {
        const char* label;
        bool scaled;
        bool marked;
        const char* rotation;
    };
    const Mode modes[] = {
        { "full size copy", false, false, "0" },
        { "full size turned", false, false, "2" },
        { "scaled", true, false, "0" },
        { "scaled and marked", true, true, "0" },
    };
    for (const Profile& p : profiles) {
        QImage source(800, 200, QImage::Format_RGB32);
        for (int x = 0; x < 800; ++x)
            for (int y = 0; y < 200; ++y)
                source.setPixel(x, y, patches[x / 200]);
        source.setColorSpace(p.space);
        const QString path = fixture(QStringLiteral("colour.jpg"), source);
        for (const Mode& m : modes) {
            SCOPED_TRACE(testing::Message() << p.label << ", " << m.label);
            siteRun = SiteRun::forOneWriter();
            prefs.ImgHeight = m.scaled;
            prefs.ImgHeightSize = QStringLiteral("100");
            shoppingcart.WATERMARKBox = m.marked;
            WaterVars.BorderTop = true;
            WaterVars.BorderTopHeight = 4;
            addProduct(QStringLiteral("colour"), path, QLatin1String(m.rotation));
            QString description;
            ASSERT_TRUE(imgCreate(siteRun, 0, description));
            QImageReader reader(out(QStringLiteral("thumbnails/colour.jpg")));
            const QImage thumb = reader.read();
            ASSERT_EQ(thumb.size(), QSize(400, 100));
            EXPECT_FALSE(thumb.colorSpace().isValid());
            for (int k = 0; k < 4; ++k) {
                const int x = m.rotation == QLatin1String("2") ? 350 - 100 * k : 50 + 100 * k;
                const QRgb want = p.seen(patches[k]);
                const QRgb got = thumb.pixel(x, 60);
                EXPECT_LE(deltaE76(want, got), 2.0)
                    << "patch " << k << ": " << qPrintable(hex(got)) << " for " << qPrintable(hex(want));
            }
        }
    }
}

// A photo of 36 megapixels (a 36 or 45 MP camera; Qt alone refuses more than 128 MB of pixels) is marked and turned
// at full size, and scaled.
TEST_F(WriterTest, PhotoOf36MegapixelsIsMarkedAndTurned)
{
    QImage source(7360, 4912, QImage::Format_RGB32);
    source.fill(qRgb(40, 90, 160));
    const QString path = fixture(QStringLiteral("36mp.jpg"), source);
    shoppingcart.WATERMARKBox = true;
    WaterVars.W1Text = QStringLiteral("PROOF");
    WaterVars.W1Size = 400;
    WaterVars.BorderBottom = true;
    WaterVars.BorderBottomHeight = 80;
    WaterVars.BorderBottomColor = QColor(255, 0, 0);
    for (bool scaled : { false, true }) {
        SCOPED_TRACE(scaled ? "scaled" : "full size");
        siteRun = SiteRun::forOneWriter();
        prefs.ImgHeight = scaled;
        addProduct(QStringLiteral("large"), path, QStringLiteral("1"));
        QString description;
        ASSERT_TRUE(imgCreate(siteRun, 0, description));
        EXPECT_TRUE(messages().messages.isEmpty()) << qPrintable(messages().messages.join(QLatin1Char('|')));
        const QImage image(out(QStringLiteral("images/large.jpg")));
        EXPECT_EQ(image.size(), scaled ? QSize(400, 600) : QSize(4912, 7360));
        EXPECT_LT(qGreen(image.pixel(image.width() / 2, image.height() - 3)), 60); // the band at the foot
        EXPECT_EQ(QImageReader(out(QStringLiteral("thumbnails/large.jpg"))).size(), QSize(66, 100));
    }
}

// A JPEG cut off in transfer is published as far as it can be read (the decoder greys the rest), and the build names
// it, product and file, in one notice at its end; the build still counts as a success. Whole files are not named.
TEST_F(WriterTest, CutOffJpegIsNamedInTheBuildsNotice)
{
    const QString whole = fixture(QStringLiteral("whole.jpg"), quadrants(640, 480));
    QFile full(whole);
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const QByteArray bytes = full.readAll();
    const QString cut = sources() + QStringLiteral("/cut.jpg");
    QFile part(cut);
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write(bytes.left(bytes.size() / 2));
    part.close();
    for (bool scaled : { false, true }) {
        SCOPED_TRACE(scaled ? "scaled" : "full size");
        NoticeRecorder recorder;
        siteRun.products.clear();
        prefs.ImgHeight = scaled;
        addProduct(QStringLiteral("Beach"), whole);
        addProduct(QStringLiteral("Harbour"), cut);
        addProduct(QStringLiteral("Dunes"), cut, QStringLiteral("1"));
        siteRun.imageInput = startImageBuild(siteRun);
        siteRun.imageResults = {};
        siteRun.imageResults.setPictures(prepareProductImages(siteRun));
        EXPECT_TRUE(siteRun.imageResults.pictures());
        for (int i = 0; i < 3; ++i) {
            QString description;
            const ProductImages made = imgCreate(siteRun, i, description);
            EXPECT_TRUE(made);
            siteRun.imageResults.add(made); // as the row writer does
        }
        EXPECT_TRUE(recorder.notices.isEmpty());
        finishImageBuild(std::exchange(siteRun.imageResults, {}));
        EXPECT_TRUE(recorder.messages.isEmpty()) << qPrintable(recorder.messages.join(QLatin1Char('|')));
        ASSERT_EQ(recorder.notices.size(), 1);
        const QString notice = recorder.notices.first();
        EXPECT_TRUE(notice.contains(QStringLiteral("Harbour (") + cut + QLatin1Char(')'))) << qPrintable(notice);
        EXPECT_TRUE(notice.contains(QStringLiteral("Dunes (") + cut + QLatin1Char(')'))) << qPrintable(notice);
        EXPECT_FALSE(notice.contains(QStringLiteral("Beach")));
        EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("thumbnails/Harbour.jpg"))));
    }
}

// A Cancel while the pictures are being made: the picture work runs on a pool of its own, so that work handed to
// Qt's global pool (as Qt's own drawing of the progress window does) is done at once meanwhile; the cancel is seen
// without waiting for a job to finish and ends the running jobs at their next step, within a second.
TEST_F(WriterTest, CancelDuringPictureWorkStopsWithinASecondAndLeavesTheGlobalPoolFree)
{
    QImage source(3000, 2000, QImage::Format_RGB32);
    for (int y = 0; y < 2000; ++y) {
        auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
        for (int x = 0; x < 3000; ++x)
            line[x] = qRgb((x * 7 + y * 3) & 0xff, (x ^ y) & 0xff, (x * y) & 0xff);
    }
    const QString path = fixture(QStringLiteral("large.jpg"), source);
    shoppingcart.WATERMARKBox = true;
    WaterVars.W1Text = QStringLiteral("PROOF");
    WaterVars.W1Size = 300;
    WaterVars.W1Position = 4;
    WaterVars.BorderBottom = true;
    WaterVars.BorderBottomHeight = 60;
    // Four threads at work, whatever the machine: the test times steps, which many more would slow.
    const int threads = pictureThreadPool().maxThreadCount();
    pictureThreadPool().setMaxThreadCount(4);
    const int products = 24;
    for (int i = 0; i < products; ++i)
        addProduct(QStringLiteral("p%1").arg(i), path, QStringLiteral("1"));

    // Cancel turns true once the first product's pictures are done, while the other threads are in the middle of
    // theirs; how long that first product took is the yardstick below, for on a machine busy with other work every
    // step is slower (on a quiet one the bounds are a second and half a second).
    const QString firstThumbnail = out(QStringLiteral("thumbnails/p0.jpg"));
    RecordingProgress progress;
    siteRun.buildProgress = &progress;
    QElapsedTimer clock;
    qint64 cancelledAt = -1;
    // Work for the global pool, as drawing hands it out, every 50 ms: how long each waits to be done.
    qint64 longestWait = 0;
    int busyOfItsOwn = 0; // threads of the picture pool seen at work
    QTimer painter;
    painter.setInterval(50);
    QObject::connect(&painter, &QTimer::timeout, [&] {
        QElapsedTimer waited;
        waited.start();
        QtConcurrent::run(QThreadPool::globalInstance(), [] {}).waitForFinished();
        longestWait = std::max(longestWait, waited.elapsed());
        busyOfItsOwn = std::max(busyOfItsOwn, pictureThreadPool().activeThreadCount());
        if (cancelledAt < 0 && QFileInfo::exists(firstThumbnail)) {
            progress.cancelled = true;
            cancelledAt = clock.elapsed();
        }
    });
    painter.start();
    clock.start();
    siteRun.imageResults.setPictures(prepareProductImages(siteRun));
    EXPECT_TRUE(siteRun.imageResults.pictures());
    EXPECT_FALSE(finishProductImages(siteRun));
    const qint64 stoppedAt = clock.elapsed();
    painter.stop();
    siteRun.buildProgress = nullptr;
    pictureThreadPool().setMaxThreadCount(threads);

    ASSERT_GE(cancelledAt, 0);
    EXPECT_GT(busyOfItsOwn, 0);
    // A running job ends at its next step: within a second, or, on a machine so busy that a product takes longer,
    // within about two products' time.
    EXPECT_LT(stoppedAt - cancelledAt, std::max<qint64>(1000, 2 * cancelledAt))
        << "first product done after " << cancelledAt;
    EXPECT_LT(longestWait, std::max<qint64>(500, cancelledAt / 2)) << "first product done after " << cancelledAt;
    const auto& jobs = siteRun.imageResults.pictures()->jobs();
    EXPECT_TRUE(std::any_of(jobs.begin(), jobs.end(), [](const ImageJob& job) {
        return job.result.outcome == ImageJobResult::Outcome::Pending; // the work did not run to its end
    }));
}

// Pictures whose headers claim more than their files hold (a text chunk of 1.7 GB in a file of a hundred bytes, a
// picture of 20000 x 19000 pixels in a few hundred, one wider and higher than a PNG may be, one as large as a PNG may
// be, whose rows' bytes together pass what 64 bits hold) are refused before any decoder sees them, and the message
// says what is wrong; a picture with a large text chunk it really holds is still read, without that chunk.
TEST_F(WriterTest, PicturesThatClaimMoreThanTheyHoldAreRefusedAndSayWhy)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* said; // empty: the picture is read
    };
    const Case cases[] = {
        { "text chunk.png", smallPng(16, 16, pngChunk("tEXt", "Comment", 1778384933)),
            "its tEXt chunk claims 1,778,384,933 bytes, but the file holds" },
        { "text after the picture.png", smallPng(16, 16, {}, pngChunk("zTXt", "Comment", 2000000000)),
            "its zTXt chunk claims 2,000,000,000 bytes" },
        { "profile.png", smallPng(16, 16, pngChunk("iCCP", "icc", 900000000)), "its iCCP chunk claims 900,000,000" },
        { "exif.png", smallPng(16, 16, pngChunk("eXIf", "MM", 1500000000)), "its eXIf chunk claims 1,500,000,000" },
        { "pixels.png", smallPng(16, 16, {}, {}, 20000, 19000), "it claims 20,000 x 19,000 pixels, more than its" },
        { "widest.png", smallPng(16, 16, {}, {}, 0xffffffff, 0xffffffff),
            "it claims 4,294,967,295 x 4,294,967,295 pixels, more than a PNG can hold" },
        { "largest.png", smallPng(16, 16, {}, {}, 0x7fffffff, 0x7fffffff),
            "it claims 2,147,483,647 x 2,147,483,647 pixels, more than its" },
        { "pixels.jpg", claimingJpeg(12000, 12000), "it claims 12,000 x 12,000 pixels, more than its" },
        { "large text.png", smallPng(16, 16, pngChunk("tEXt", "Comment\0" + QByteArray(9000000, 'x'))), "" },
        { "plain.png", smallPng(16, 16), "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = sources() + QLatin1Char('/') + QLatin1String(c.name);
        ASSERT_TRUE(writeBytes(path, c.bytes));
        const PictureFile file = PictureFile::probe(path);
        if (!*c.said) {
            EXPECT_TRUE(file.isPicture());
            EXPECT_EQ(file.decode().size(), QSize(16, 16));
            EXPECT_EQ(file.decode(QSize(2, 2)).size(), QSize(2, 2)); // read a row at a time, without the chunk too
            continue;
        }
        EXPECT_FALSE(file.isPicture());
        EXPECT_TRUE(file.damage.contains(QLatin1String(c.said))) << qPrintable(file.damage);
        EXPECT_TRUE(file.damage.startsWith(QLatin1Char('"') + QLatin1String(c.name) + QStringLiteral("\" is damaged")))
            << qPrintable(file.damage);
        // Each image writer says so after its own message.
        for (const bool scaled : { true, false }) {
            siteRun.products.clear();
            messages().messages.clear();
            prefs.ImgHeight = scaled;
            addProduct(QStringLiteral("damaged"), path);
            QString description;
            EXPECT_FALSE(imgCreate(siteRun, 0, description));
            const QString first = scaled ? QStringLiteral("Not an image file: ")
                                         : QStringLiteral("Not a Valid BackGround image file: ");
            EXPECT_EQ(messages().messages, QStringList { first + file.damage });
        }
    }
}

// The picture of 659 bytes whose text chunk claims 1,778,384,933 bytes took 1.7 GB to import and, four in one build,
// 6 GB to build. The developer tool imports a folder of it and builds a site of four of it and a good photo, each in
// a process of its own whose peak memory GNU time measures: a few tens of megabytes, as for any small site.
TEST_F(WriterTest, ASmallPictureThatClaimsGigabytesIsImportedAndBuiltInLittleMemory)
{
    const QString devtool = QStringLiteral(KESTRIX_BINARY_DIR "/bin/kestrix-devtool");
    ASSERT_TRUE(QFileInfo(devtool).isExecutable());
    KX_REQUIRE_PEER(QFileInfo(QStringLiteral("/usr/bin/time")).isExecutable(), "GNU time (/usr/bin/time)");
    const QByteArray bomb = smallPng(16, 16, pngChunk("tEXt", "Comment\0" + QByteArray(520, 'x'), 1778384933));
    const QString home = sources() + QStringLiteral("/home");
    const QString folder = sources() + QStringLiteral("/photos");
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeBytes(folder + QStringLiteral("/bomb.png"), bomb));
    const long kLittle = 200 * 1024; // kilobytes; such a site takes about 30 MB

    const Measured import = runMeasured(
        devtool, { QStringLiteral("import"), folder, sources() + QStringLiteral("/imported.shoplet") }, home);
    EXPECT_LT(import.peakKilobytes, kLittle) << qPrintable(import.output);
    EXPECT_TRUE(import.output.contains(
        QStringLiteral("\"bomb.png\" is damaged: its tEXt chunk claims 1,778,384,933 bytes, but the file holds")))
        << qPrintable(import.output);

    // A store of four such pictures and a good photo, as the import makes it from the pictures before they are
    // damaged.
    const QString store = sources() + QStringLiteral("/store");
    ASSERT_TRUE(QDir().mkpath(store));
    const QImage photo = quadrants(640, 480);
    ASSERT_TRUE(photo.save(store + QStringLiteral("/photo.jpg")));
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(writeBytes(store + QStringLiteral("/bomb%1.png").arg(i), smallPng(16, 16)));
    const QString project = sources() + QStringLiteral("/site.shoplet");
    const Measured made = runMeasured(devtool, { QStringLiteral("import"), store, project }, home);
    ASSERT_EQ(made.exitCode, 0) << qPrintable(made.output);
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(writeBytes(store + QStringLiteral("/bomb%1.png").arg(i), bomb));
    const QString site = sources() + QStringLiteral("/built");
    const Measured build
        = runMeasured(devtool, { QStringLiteral("--yes"), QStringLiteral("build"), project, site }, home);
    EXPECT_LT(build.peakKilobytes, kLittle) << qPrintable(build.output);
    EXPECT_EQ(build.output.count(QStringLiteral("is damaged: its tEXt chunk claims 1,778,384,933 bytes")), 4)
        << qPrintable(build.output);
    EXPECT_EQ(QImageReader(site + QStringLiteral("/images/photo.jpg")).size(), photo.size());
}

// Importing a folder that holds one photo of 50 megapixels peaked at 220 MB in the developer tool (416 MB on the main
// window's road), where a build of it scaled takes under 40 MB: the import reads the photo's size from its header and
// decodes it no larger than its preview. GNU time measures the tool's peak.
TEST_F(WriterTest, AFolderOfOneLargePhotoIsImportedInLittleMemory)
{
    const QString devtool = QStringLiteral(KESTRIX_BINARY_DIR "/bin/kestrix-devtool");
    ASSERT_TRUE(QFileInfo(devtool).isExecutable());
    KX_REQUIRE_PEER(QFileInfo(QStringLiteral("/usr/bin/time")).isExecutable(), "GNU time (/usr/bin/time)");
    const QString home = sources() + QStringLiteral("/home");
    const QString folder = sources() + QStringLiteral("/camera");
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeLargePhoto(folder + QStringLiteral("/big.jpg")));
    const Measured import = runMeasured(
        devtool, { QStringLiteral("import"), folder, sources() + QStringLiteral("/imported.shoplet") }, home);
    ASSERT_EQ(import.exitCode, 0) << qPrintable(import.output);
    EXPECT_TRUE(import.output.contains(QStringLiteral("imported 1 products"))) << qPrintable(import.output);
    // The photo decoded whole takes 200 MB.
    EXPECT_LT(import.peakKilobytes, 80 * 1024) << qPrintable(import.output);
}

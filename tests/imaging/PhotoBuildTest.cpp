// The picture work of a build on photos as they come from cameras: wide-gamut colour, 36 megapixels, files cut off in
// transfer, and a user who cancels while the pictures are being made.

#include "imaging/ProductImageJob.h"
#include "imaging/ProductImageWriter.h"
#include "platform/PictureScaling.h"

#include "WriterFixture.h"
#include "support/PictureCompare.h"
#include "support/QtPrinters.h"

#include <QElapsedTimer>
#include <QImageReader>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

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
            ShoppingcartFrontEnd.products.clear();
            ImagePipeline.reset();
            prefs.ImgHeight = m.scaled;
            prefs.ImgHeightSize = QStringLiteral("100");
            shoppingcart.WATERMARKBox = m.marked;
            WaterVars.BorderTop = true;
            WaterVars.BorderTopHeight = 4;
            addProduct(QStringLiteral("colour"), path, QLatin1String(m.rotation));
            QString description;
            ASSERT_TRUE(imgCreate(0, description));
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
        ShoppingcartFrontEnd.products.clear();
        ImagePipeline.reset();
        prefs.ImgHeight = scaled;
        addProduct(QStringLiteral("large"), path, QStringLiteral("1"));
        QString description;
        ASSERT_TRUE(imgCreate(0, description));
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
        ShoppingcartFrontEnd.products.clear();
        prefs.ImgHeight = scaled;
        addProduct(QStringLiteral("Beach"), whole);
        addProduct(QStringLiteral("Harbour"), cut);
        addProduct(QStringLiteral("Dunes"), cut, QStringLiteral("1"));
        ImagePipeline.startBuild();
        EXPECT_TRUE(prepareProductImages());
        for (int i = 0; i < 3; ++i) {
            QString description;
            EXPECT_TRUE(imgCreate(i, description));
        }
        EXPECT_TRUE(recorder.notices.isEmpty());
        ImagePipeline.finishBuild();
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
    ImagePipeline.progress = &progress;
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
    EXPECT_TRUE(prepareProductImages());
    EXPECT_FALSE(finishProductImages());
    const qint64 stoppedAt = clock.elapsed();
    painter.stop();
    ImagePipeline.progress = nullptr;
    pictureThreadPool().setMaxThreadCount(threads);

    ASSERT_GE(cancelledAt, 0);
    EXPECT_GT(busyOfItsOwn, 0);
    // A running job ends at its next step: within a second, or, on a machine so busy that a product takes longer,
    // within about two products' time.
    EXPECT_LT(stoppedAt - cancelledAt, std::max<qint64>(1000, 2 * cancelledAt))
        << "first product done after " << cancelledAt;
    EXPECT_LT(longestWait, std::max<qint64>(500, cancelledAt / 2)) << "first product done after " << cancelledAt;
    const auto& jobs = ImagePipeline.pictures->jobs();
    EXPECT_TRUE(std::any_of(jobs.begin(), jobs.end(), [](const ImageJob& job) {
        return job.result.outcome == ImageJobResult::Outcome::Pending; // the work did not run to its end
    }));
}

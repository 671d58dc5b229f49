// Camera photos as cameras, phones and browsers show them: the orientation tag turns every image and thumbnail before
// the product's own rotation, the sizes handed to the pages follow, and no written file can be turned twice.

#include "imaging/DescriptionTokens.h"
#include "imaging/ProductImageWriter.h"
#include "platform/PictureScaling.h"

#include "PageProbes.h"
#include "WriterFixture.h"
#include "support/OrientedPictures.h"
#include "support/QtPrinters.h"
#include "support/RequirePeer.h"

#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <iostream>

namespace {

const QRgb kRed = qRgb(220, 0, 0);
const QRgb kGreen = qRgb(0, 200, 0);
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);

// The quadrants of a picture, upper left, upper right, lower left, lower right, each as the letter of the nearest of
// the four colours of WriterTest::quadrants ("RGYB" for the picture as drawn); "?" for a colour near none of them.
QString quadrantLetters(const QImage& picture)
{
    QString letters;
    for (int q = 0; q < 4; ++q) {
        const int x = (q % 2) ? picture.width() * 3 / 4 : picture.width() / 4;
        const int y = (q / 2) ? picture.height() * 3 / 4 : picture.height() / 4;
        const QRgb p = picture.pixel(x, y);
        QChar best = QLatin1Char('?');
        for (const auto& [colour, letter] :
            { std::pair { kRed, 'R' }, { kGreen, 'G' }, { kYellow, 'Y' }, { kBlue, 'B' } }) {
            if (qAbs(qRed(p) - qRed(colour)) < 50 && qAbs(qGreen(p) - qGreen(colour)) < 50
                && qAbs(qBlue(p) - qBlue(colour)) < 50)
                best = QLatin1Char(letter);
        }
        letters += best;
    }
    return letters;
}

// The quadrant letters after a product's rotation, as a clockwise quarter turn moves them.
QString turnedLetters(const QString& letters, const QString& rotation)
{
    const int turns = rotation.toInt();
    QString l = letters;
    for (int n = (turns >= 1 && turns <= 3) ? turns : 0; n > 0; --n)
        l = QString(l[2]) + l[0] + l[3] + l[1];
    return l;
}

// The pixels of a file as they are stored, no orientation tag applied: what a viewer that ignores tags shows.
QImage storedPixels(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    return reader.read();
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const char* extensionOf(const char* format)
{
    return QByteArray(format) == "jpeg" ? "jpg" : QByteArray(format) == "png" ? "png" : "tif";
}

// One product of the orientation table and what its build gave.
struct Built {
    QString label;
    QString source;
    QString image;
    QString thumb;
    QString rotation;
    QSize pageSize; // the image's size handed to the product page
    QSize thumbSize; // the thumbnail's size handed to the index row
    bool copied { false };
};

} // namespace

class PhotoOrientation : public WriterTest {
protected:
    enum Mode { FullSize, Scaled, FullSizeMarked, ScaledMarked };

    // Builds one product of a photo stored under `tag` in `format`, seen upright as quadrants(240, 160).
    Built build(const char* format, int tag, const QString& rotation, Mode mode)
    {
        const bool scaled = mode == Scaled || mode == ScaledMarked;
        const bool marked = mode == FullSizeMarked || mode == ScaledMarked;
        Built b;
        b.label = QStringLiteral("%1 tag %2 rotation %3 %4%5")
                      .arg(QLatin1String(format))
                      .arg(tag)
                      .arg(rotation, QLatin1String(scaled ? "scaled" : "full size"),
                          QLatin1String(marked ? " marked" : ""));
        const QString name = QStringLiteral("%1-%2-%3-%4").arg(QLatin1String(format)).arg(tag).arg(rotation).arg(mode);
        b.source = sources() + QLatin1Char('/') + name + QLatin1Char('.') + QLatin1String(extensionOf(format));
        EXPECT_TRUE(oriented::writeOriented(b.source, quadrants(240, 160), format, tag));
        siteRun = SiteRun::forOneWriter();
        prefs.ImgHeight = scaled;
        prefs.ImgHeightSize = QStringLiteral("100");
        prefs.ThumbField = QStringLiteral("50");
        shoppingcart.WATERMARKBox = marked;
        WaterVars.BorderBottom = true; // a thin band that leaves the quadrants' centres alone
        WaterVars.BorderBottomHeight = 4;
        addProduct(name, b.source, rotation);
        QString description;
        const ProductImages made = imgCreate(siteRun, 0, description);
        EXPECT_TRUE(made);
        EXPECT_TRUE(messages().messages.isEmpty()) << qPrintable(messages().messages.join(QLatin1Char('|')));
        b.image = out(QStringLiteral("images/") + name + QStringLiteral(".jpg"));
        b.thumb = out(QStringLiteral("thumbnails/") + name + QStringLiteral(".jpg"));
        b.rotation = rotation;
        b.pageSize = QSize(made.sizes.fullWidth, made.sizes.fullHeight);
        b.thumbSize = QSize(made.sizes.tmbwidth, made.sizes.tmbheight);
        b.copied = QByteArray(format) == "jpeg" && rotation == QLatin1String("0") && mode == FullSize;
        return b;
    }
};

// Every orientation, with and without the product's own rotation, in each kind of file that carries the tag, at
// full size and scaled, plain and marked: the image and thumbnail show the photo as it was taken, turned further by
// the product's rotation; the sizes handed to the pages are those of the pictures as seen; a written file carries no
// orientation tag, and a byte-for-byte copy keeps the source's, which browsers honour.
TEST_F(PhotoOrientation, TagTurnsEveryImageAndThumbnailBeforeTheProductsRotation)
{
    for (const char* format : { "jpeg", "png", "tiff" })
        for (int tag = 1; tag <= 8; ++tag)
            for (const char* rotationText : { "0", "1", "2" })
                for (Mode mode : { FullSize, Scaled, FullSizeMarked, ScaledMarked }) {
                    const QString rotation = QLatin1String(rotationText);
                    const Built b = build(format, tag, rotation, mode);
                    SCOPED_TRACE(qPrintable(b.label));
                    const QString expected = turnedLetters(QStringLiteral("RGYB"), rotation);
                    const QSize seen = rotatedSize(QSize(240, 160), rotation);
                    const bool scaled = mode == Scaled || mode == ScaledMarked;
                    const QSize imageSize = scaled ? scaledImageSize(seen, QStringLiteral("100")) : seen;
                    const QSize thumbSize = thumbnailSize(imageSize, QStringLiteral("50"));

                    if (b.copied) {
                        EXPECT_EQ(bytesOf(b.image), bytesOf(b.source));
                        EXPECT_EQ(quadrantLetters(readPicture(b.image)), expected);
                    } else {
                        // No tag: what is stored is what every viewer shows.
                        EXPECT_FALSE(bytesOf(b.image).contains(QByteArray("Exif\0\0", 6)));
                        EXPECT_TRUE(PictureFile::probe(b.image).orientation.isNone());
                        EXPECT_EQ(storedPixels(b.image).size(), imageSize);
                        EXPECT_EQ(quadrantLetters(storedPixels(b.image)), expected);
                    }
                    EXPECT_FALSE(bytesOf(b.thumb).contains(QByteArray("Exif\0\0", 6)));
                    EXPECT_EQ(storedPixels(b.thumb).size(), thumbSize);
                    EXPECT_EQ(quadrantLetters(storedPixels(b.thumb)), expected);
                    EXPECT_EQ(b.pageSize, imageSize);
                    EXPECT_EQ(b.thumbSize, thumbSize);
                }
}

// The add-products window, the product window and the watermark editor show a picture through readPicture, upright
// as it was taken; the import gives the product no rotation of its own, so that nothing turns it twice. The picture's
// size tokens in the texts are the size as seen.
TEST_F(PhotoOrientation, PreviewsAndSizeTokensShowThePhotoUpright)
{
    const QString path = sources() + QStringLiteral("/portrait.jpg");
    ASSERT_TRUE(oriented::writeOriented(path, quadrants(160, 240), "jpeg", 6));
    const QImage shown = readPicture(path);
    EXPECT_EQ(shown.size(), QSize(160, 240));
    EXPECT_EQ(quadrantLetters(shown), QStringLiteral("RGYB"));
    EXPECT_EQ(CreateNewDesc(path, QStringLiteral("<!--ZippetImgWidth-->x<!--ZippetImgHeight-->"), TokenTarget::Page),
        QStringLiteral("160x240"));
}

// The same table in Chromium: each source as the browser shows it, turned by the product's rotation, is what the
// browser shows of the image and the thumbnail the build wrote (TIFF, which browsers do not show, is compared with
// ImageMagick in the next test). Prints the table of sizes.
TEST_F(PhotoOrientation, OutputsLookInChromiumAsTheSourcesDo)
{
    KX_REQUIRE_PEER(installed("node"), "node");
    KX_REQUIRE_PEER(installed("chromium"), "Chromium");
    QList<Built> built;
    for (const char* format : { "jpeg", "png" })
        for (int tag = 1; tag <= 8; ++tag)
            for (const char* rotation : { "0", "1" })
                for (Mode mode : { FullSize, Scaled })
                    built << build(format, tag, QLatin1String(rotation), mode);
    QJsonArray files;
    for (const Built& b : built)
        files << b.source << b.image << b.thumb;
    const QString list = sources() + QStringLiteral("/files.json");
    {
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(files).toJson());
    }
    QProcess node;
    node.start(QStringLiteral("node"),
        { QStringLiteral(KESTRIX_SOURCE_DIR "/tests/imaging/node/shown-in-chromium.mjs"), list });
    ASSERT_TRUE(node.waitForFinished(300000)) << "node did not finish: " << node.errorString().toStdString();
    ASSERT_EQ(node.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    const QJsonObject shown = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    auto view = [&](const QString& path) {
        const QJsonObject o = shown.value(path).toObject();
        return std::make_pair(
            QSize(o.value(QStringLiteral("width")).toInt(), o.value(QStringLiteral("height")).toInt()),
            o.value(QStringLiteral("quadrants")).toString());
    };
    std::cout
        << "source                            | stored   | Chromium shows  | image   | thumbnail  | page sizes    "
           "| as the source\n";
    for (const Built& b : built) {
        SCOPED_TRACE(qPrintable(b.label));
        const auto [sourceSize, sourceLetters] = view(b.source);
        const auto [imageSize, imageLetters] = view(b.image);
        const auto [thumbSize, thumbLetters] = view(b.thumb);
        ASSERT_EQ(sourceSize, QSize(240, 160)); // the fixture as the browser turns it: upright
        const QString expected = turnedLetters(sourceLetters, b.rotation);
        EXPECT_EQ(imageLetters, expected);
        EXPECT_EQ(thumbLetters, expected);
        // The sizes the pages give are those the browser shows.
        EXPECT_EQ(imageSize, b.pageSize);
        EXPECT_EQ(thumbSize, b.thumbSize);
        const bool same = imageLetters == expected && thumbLetters == expected && imageSize == b.pageSize
            && thumbSize == b.thumbSize;
        std::cout << qPrintable(b.label.leftJustified(33)) << " | "
                  << qPrintable(QStringLiteral("%1x%2")
                                    .arg(PictureFile::probe(b.source).stored.width())
                                    .arg(PictureFile::probe(b.source).stored.height())
                                    .leftJustified(8))
                  << " | "
                  << qPrintable(QStringLiteral("%1x%2 %3")
                                    .arg(sourceSize.width())
                                    .arg(sourceSize.height())
                                    .arg(sourceLetters)
                                    .leftJustified(15))
                  << " | "
                  << qPrintable(QStringLiteral("%1x%2").arg(imageSize.width()).arg(imageSize.height()).leftJustified(7))
                  << " | "
                  << qPrintable(QStringLiteral("%1x%2 %3")
                                    .arg(thumbSize.width())
                                    .arg(thumbSize.height())
                                    .arg(thumbLetters)
                                    .leftJustified(10))
                  << " | "
                  << qPrintable(QStringLiteral("%1x%2 %3x%4")
                                    .arg(b.pageSize.width())
                                    .arg(b.pageSize.height())
                                    .arg(b.thumbSize.width())
                                    .arg(b.thumbSize.height())
                                    .leftJustified(13))
                  << " | " << (same ? "yes" : "NO") << "\n";
    }
}

// JPEG and TIFF sources against ImageMagick's -auto-orient: the written image and thumbnail show what it shows,
// turned further by the product's rotation.
TEST_F(PhotoOrientation, OutputsMatchImageMagicksAutoOrient)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"), { QStringLiteral("/usr/bin") });
    KX_REQUIRE_PEER(!convert.isEmpty(), "ImageMagick (convert)");
    for (const char* format : { "jpeg", "tiff" })
        for (int tag = 1; tag <= 8; ++tag)
            for (const char* rotation : { "0", "3" }) {
                const Built b = build(format, tag, QLatin1String(rotation), Scaled);
                SCOPED_TRACE(qPrintable(b.label));
                const QString upright = sources() + QStringLiteral("/upright.png");
                ASSERT_EQ(QProcess::execute(
                              convert, { b.source + QStringLiteral("[0]"), QStringLiteral("-auto-orient"), upright }),
                    0);
                const QImage reference = storedPixels(upright);
                ASSERT_EQ(reference.size(), QSize(240, 160));
                const QString expected = turnedLetters(quadrantLetters(reference), b.rotation);
                EXPECT_EQ(quadrantLetters(storedPixels(b.image)), expected);
                EXPECT_EQ(quadrantLetters(storedPixels(b.thumb)), expected);
                EXPECT_EQ(b.pageSize, storedPixels(b.image).size());
            }
}

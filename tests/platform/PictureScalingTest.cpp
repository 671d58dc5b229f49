/*
 * Checks the whole way of a picture: its file is probed for format, stored size and orientation,
 * decoded at full or reduced size, turned upright, and scaled to the image and thumbnail sizes
 * that the settings ask for. The size functions work on plain numbers, so tables cover them, and
 * the pictures made from them are compared with the same numbers. Pixel tests use small pictures
 * whose colours tell positions apart, so a wrong turn or mirroring shows. File tests write their
 * own JPEG, PNG and TIFF files into a temporary folder, including damaged ones.
 */
#include "platform/PictureScaling.h"

#include "support/OrientedPictures.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/RequirePeer.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // A new QImage of a given size has undefined pixels until it is filled.
    image.fill(Qt::gray);
    return image;
}

// Each pixel a colour of its own, from its position.
QImage numbered(int w, int h)
{
    // Red comes from the column and green from the row; blue is 100 throughout. qRgb keeps the low
    // 8 bits of each value, so column 7 gives 280 - 256 = 24, which still differs from the columns
    // before it. Much wider pictures would need another step to keep the colours apart.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 40, y * 40, 100));
    return image;
}

} // namespace

TEST(PictureScaling, ScaleImgFitsBySideKeepingProportions)
{
    struct Case {
        QSize source;
        int size;
        int mode;
        QSize expected;
    };
    // In mode 0 the longer side becomes the size: 800 x 600 at 120 gives 600 * 120 / 800 = 90 for
    // the other. For the same source mode 1 makes the height 120, so the width is 800 * 120 / 600
    // = 160, and mode 2 makes the width 120.
    const Case cases[] = {
        { { 800, 600 }, 120, 0, { 120, 90 } }, { { 600, 800 }, 120, 0, { 90, 120 } },
        { { 500, 500 }, 120, 0, { 120, 120 } }, { { 1000, 333 }, 120, 0, { 120, 39 } }, // 39.96, fraction dropped
        { { 800, 600 }, 120, 1, { 160, 120 } }, { { 800, 600 }, 120, 2, { 120, 90 } },
        { { 60, 40 }, 120, 0, { 120, 80 } }, // this one enlarges: the editor's preview asks for it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width() << "x" << c.source.height() << " mode " << c.mode);
        QString error;
        // scaleImg hands its error text back through the pointer, while ScaleImg in the next test
        // shows it through the notifier. The names differ only in the case of the first letter.
        const QImage scaled = scaleImg(picture(c.source.width(), c.source.height()), c.size, c.mode, &error);
        EXPECT_EQ(scaled.size(), c.expected);
        EXPECT_TRUE(error.isEmpty());
    }
}

TEST(PictureScaling, ScaleImgFailuresAreReportedNotDividedByZero)
{
    struct Case {
        QImage source;
        int size;
        int mode;
        const char* message;
    };
    // Mode 3 is not a known mode. For 1000 x 1 the short side is 1 * 120 / 1000 = 0.12, which
    // drops to 0, and a picture cannot have an empty side. A size of 0 fails in the same way.
    const Case cases[] = {
        { QImage(), 120, 0, "unable to open picture" },
        { picture(800, 600), 120, 3, "Problems making image in ScaleImg" },
        { picture(1000, 1), 120, 0, "Problems making image in ScaleImg" }, // the short side comes out as 0
        { picture(800, 600), 0, 1, "Problems making image in ScaleImg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The recorder is shared by the whole process, so messages of earlier cases would
        // otherwise be in the list compared below.
        testNotifier().clear();
        EXPECT_TRUE(ScaleImg(c.source, c.size, c.mode).isNull());
        EXPECT_EQ(testNotifier().messages, QStringList { QString::fromLatin1(c.message) });
    }
}

TEST(PictureScaling, ImageAndThumbnailSizesForWideTallSmallAndTurnedSources)
{
    struct Case {
        QSize source;
        const char* rotation;
        const char* height;
        const char* thumb;
        QSize image;
        QSize thumbnail;
    };
    // Heights are the limit and widths follow, with fractions dropped: 1600 * 600 / 1200 = 800,
    // then 800 * 100 / 600 = 133. The wide picture shows that width has no limit: 6000 * 100 / 150
    // = 4000. For the tall one 10 * 600 / 4000 = 1.5 gives 1, and its thumbnail's 1 * 100 / 600
    // would be 0 but is raised to 1. In the last row "600.9" counts as 600 and "100x" as 100.
    const Case cases[] = {
        { { 1600, 1200 }, "0", "600", "100", { 800, 600 }, { 133, 100 } },
        { { 1600, 1200 }, "1", "600", "100", { 450, 600 }, { 75, 100 } }, // turned: 1200 x 1600
        { { 1600, 1200 }, "2", "600", "100", { 800, 600 }, { 133, 100 } },
        { { 1600, 1200 }, "3", "600", "100", { 450, 600 }, { 75, 100 } },
        { { 500, 400 }, "0", "600", "100", { 500, 400 }, { 125, 100 } }, // lower than 600: never enlarged
        { { 80, 60 }, "0", "600", "100", { 80, 60 }, { 80, 60 } }, // lower than the thumbnail: own size
        { { 6000, 150 }, "0", "600", "100", { 6000, 150 }, { 4000, 100 } }, // wide
        { { 10, 4000 }, "0", "600", "100", { 1, 600 }, { 1, 100 } }, // tall: a side never comes out as 0
        { { 1601, 1201 }, "0", "600.9", "100x", { 799, 600 }, { 133, 100 } }, // the numbers at the start of the texts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width() << "x" << c.source.height() << " turn " << c.rotation);
        // The turn comes first, because the height setting applies to the picture as it is seen.
        // The thumbnail is then worked out from the scaled image and not from the source, so
        // rounding carries over from one to the other.
        const QSize turned = rotatedSize(c.source, QString::fromLatin1(c.rotation));
        const QSize image = scaledImageSize(turned, QString::fromLatin1(c.height));
        EXPECT_EQ(image, c.image);
        EXPECT_EQ(thumbnailSize(image, QString::fromLatin1(c.thumb)), c.thumbnail);
        // The pictures made to those sizes really have them.
        const QImage made = smoothScaled(
            rotatedImage(picture(c.source.width(), c.source.height()), QString::fromLatin1(c.rotation)), image);
        EXPECT_EQ(made.size(), c.image);
    }
}

TEST(PictureScaling, SizesFromUnreadableSettingsAreEmpty)
{
    // Zero, no text, no number and a negative number all end in an empty size, so callers have one
    // thing to test for before they scale.
    for (const char* text : { "0", "", "abc", "-5" }) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(scaledImageSize({ 1600, 1200 }, QString::fromLatin1(text)).isEmpty());
        EXPECT_TRUE(thumbnailSize({ 1600, 1200 }, QString::fromLatin1(text)).isEmpty());
    }
    EXPECT_TRUE(scaledImageSize({ 0, 0 }, QStringLiteral("600")).isEmpty());
    EXPECT_TRUE(thumbnailSize({ 0, 0 }, QStringLiteral("100")).isEmpty());
    // One side of 0 is enough for a null image.
    EXPECT_TRUE(smoothScaled(picture(10, 10), QSize(0, 5)).isNull());
}

TEST(PictureScaling, TurnsMovePixelsAndKeepTheColourSpace)
{
    // The sides differ, so a turn that forgets to swap them fails. The colour space is one other
    // than the usual sRGB, so losing it on the way cannot go unnoticed.
    QImage source = numbered(4, 2);
    source.setColorSpace(QColorSpace::DisplayP3);
    struct Case {
        const char* rotation;
        QSize size;
        // where source pixel (x, y) lands
        QPoint (*map)(int x, int y);
    };
    // For "1", source pixel (0, 0) lands at (1, 0), the top right corner, and (3, 1) at (0, 3),
    // the bottom left. An empty text and the out-of-range "4" leave the picture unturned.
    const Case cases[] = {
        { "1", { 2, 4 }, [](int x, int y) { return QPoint(1 - y, x); } }, // quarter turn clockwise
        { "2", { 4, 2 }, [](int x, int y) { return QPoint(3 - x, 1 - y); } },
        { "3", { 2, 4 }, [](int x, int y) { return QPoint(y, 3 - x); } }, // quarter turn counter-clockwise
        { "0", { 4, 2 }, [](int x, int y) { return QPoint(x, y); } },
        { "", { 4, 2 }, [](int x, int y) { return QPoint(x, y); } },
        { "4", { 4, 2 }, [](int x, int y) { return QPoint(x, y); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        const QImage turned = rotatedImage(source, QString::fromLatin1(c.rotation));
        // Has to stop the test on failure, since the loop below reads pixels at places that exist
        // only in a picture of this size.
        ASSERT_EQ(turned.size(), c.size);
        EXPECT_EQ(turned.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
        EXPECT_EQ(rotatedSize(source.size(), QString::fromLatin1(c.rotation)), c.size);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                const QPoint p = c.map(x, y);
                EXPECT_EQ(turned.pixel(p), source.pixel(x, y)) << "source pixel " << x << "," << y;
            }
    }
    // Scaling keeps it too.
    EXPECT_EQ(smoothScaled(source, { 2, 1 }).colorSpace(), QColorSpace(QColorSpace::DisplayP3));
}

// A picture of a palette, of one bit a pixel or of 16 bits a channel with transparency is scaled smoothly too, its
// colours mixed by their alpha: the framework's own scaling takes the nearest pixel of the first two and mixes the
// third into wrong colours.
TEST(PictureScaling, EveryFormatIsScaledSmoothlyWithItsColoursMixedByTheirAlpha)
{
    // Columns of half-transparent red and of opaque blue, side by side: halved, each pixel is two thirds blue.
    const QRgb red = qRgba(255, 0, 0, 128);
    const QRgb blue = qRgba(0, 0, 255, 255);
    QImage stripes(8, 4, QImage::Format_ARGB32);
    // The colours alternate with every column, so taking the nearest pixel would give pure red or
    // pure blue and never the mixture.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            stripes.setPixel(x, y, x % 2 ? blue : red);
    QImage palette(8, 4, QImage::Format_Indexed8);
    palette.setColorTable({ red, blue });
    // In an indexed picture setPixel takes a place in the colour table, not a colour. Odd columns
    // get entry 1, blue, so the picture looks the same as the stripes.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            palette.setPixel(x, y, x % 2);
    // One-bit pixels have no alpha, so it is dropped before the colours are reduced to two.
    const QImage opaque = QImage(stripes).convertToFormat(QImage::Format_RGB32);
    QImage bits = opaque.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    struct Case {
        const char* label;
        QImage picture;
        QRgb expected;
    };
    // Each halved pixel mixes red of alpha 128 with blue of alpha 255. Alpha becomes (128 + 255) /
    // 2 = 191.5, about 192; red's share is 128 / 383 of 255 = 85 and blue's 255 / 383 of 255 =
    // 170. Mixing without regard to alpha would give about 128 for both. The one-bit row takes its
    // expected value from the converted pixels themselves, as the conversion decides which of the
    // two colours each column gets.
    const Case cases[] = {
        { "8-bit", stripes, qRgba(85, 0, 170, 192) },
        { "a palette", palette, qRgba(85, 0, 170, 192) },
        { "16 bits a channel", stripes.convertToFormat(QImage::Format_RGBA64), qRgba(85, 0, 170, 192) },
        { "16 bits a channel, premultiplied", stripes.convertToFormat(QImage::Format_RGBA64_Premultiplied),
            qRgba(85, 0, 170, 192) },
        { "one bit a pixel", bits,
            qRgb(qRed(bits.pixel(0, 0)) / 2 + qRed(bits.pixel(1, 0)) / 2,
                qGreen(bits.pixel(0, 0)) / 2 + qGreen(bits.pixel(1, 0)) / 2,
                qBlue(bits.pixel(0, 0)) / 2 + qBlue(bits.pixel(1, 0)) / 2) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QImage halved = smoothScaled(c.picture, QSize(4, 2));
        ASSERT_EQ(halved.size(), QSize(4, 2));
        // This pixel covers columns 2 and 3 of the source, one of each colour.
        const QRgb got = halved.pixel(1, 1);
        // The tolerance of 2 leaves room for rounding when formats are converted and alpha is
        // divided out again.
        EXPECT_NEAR(qRed(got), qRed(c.expected), 2);
        EXPECT_NEAR(qGreen(got), qGreen(c.expected), 2);
        EXPECT_NEAR(qBlue(got), qBlue(c.expected), 2);
        EXPECT_NEAR(qAlpha(got), qAlpha(c.expected), 2);
    }
}

TEST(PictureScaling, ReducedDecodeSizeNeverGoesBelowWhatIsNeeded)
{
    struct Case {
        QSize full, atLeast, expected;
    };
    // The choice is between the full size, a half, a quarter and an eighth, and the smallest that
    // still covers both sides wins. For 800 x 600 out of 6000 x 4000 that is the quarter. Half of
    // 1601 x 1201 is 800.5 x 600.5, taken as 800 x 600, which is just enough. Half of 1600 is too
    // small for 900, so the full size stays. A default QSize asks for no reduction.
    const Case cases[] = {
        { { 6000, 4000 }, { 800, 600 }, { 1500, 1000 } }, // an eighth would be 750 wide
        { { 6000, 4000 }, { 600, 400 }, { 750, 500 } },
        { { 1600, 1200 }, { 800, 600 }, { 800, 600 } },
        { { 1601, 1201 }, { 800, 600 }, { 800, 600 } },
        { { 1600, 1200 }, { 900, 600 }, { 1600, 1200 } },
        { { 1600, 1200 }, {}, { 1600, 1200 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.full.width() << " for " << c.atLeast.width());
        EXPECT_EQ(reducedDecodeSize(c.full, c.atLeast), c.expected);
    }
}

TEST(PictureScaling, ReadsReducedJpegsByContentWithTheirColourSpaceUprightAsExiv2Tags)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Scaling without smoothing gives flat blocks of 400 pixels.
    QImage source = numbered(4, 2).scaled(1600, 800);
    source.setColorSpace(QColorSpace::DisplayP3);
    const QString jpeg = dir.filePath(QStringLiteral("photo.jpg"));
    QImageWriter writer(jpeg, "jpeg");
    writer.setQuality(85);
    ASSERT_TRUE(writer.write(source));

    // A quarter of 1600 x 800 is 400 x 200 and covers the request; an eighth, 200 x 100, would
    // not. The reader returns that step and leaves the exact size to a later scaling.
    const QImage reduced = readPicture(jpeg, QSize(380, 190));
    EXPECT_EQ(reduced.size(), QSize(400, 200));
    EXPECT_EQ(reduced.colorSpace(), QColorSpace(QColorSpace::DisplayP3));
    EXPECT_EQ(readPicture(jpeg).size(), QSize(1600, 800));

    // A PNG under a JPEG name is read by its content, reduced as PNGs are.
    const QString png = dir.filePath(QStringLiteral("really-png.jpg"));
    // The explicit format overrides the one that the file's extension suggests.
    ASSERT_TRUE(numbered(4, 2).save(png, "png"));
    EXPECT_EQ(PictureFile::probe(png).format, "png");
    EXPECT_EQ(readPicture(png, QSize(2, 1)).size(), QSize(2, 1));
    EXPECT_EQ(readPicture(png).size(), QSize(4, 2));

    // An orientation tag as exiv2 writes it turns the picture, as browsers turn it; a reduced decode is asked for in
    // the sides of the picture as seen.
    const QString exiv2 = QStandardPaths::findExecutable(QStringLiteral("exiv2"));
    // The checks above need no outside program; those below depend on exiv2 being installed.
    KX_REQUIRE_PEER(!exiv2.isEmpty(), "exiv2");
    ASSERT_EQ(
        QProcess::execute(exiv2, { QStringLiteral("-M"), QStringLiteral("set Exif.Image.Orientation 6"), jpeg }), 0);
    // Tag 6 calls for a quarter turn clockwise, so the stored 1600 x 800 is seen as 800 x 1600.
    EXPECT_EQ(readPicture(jpeg).size(), QSize(800, 1600));
    // 190 x 380 as seen is 380 x 190 as stored. That decodes at 400 x 200, and the turn makes it
    // 200 x 400.
    EXPECT_EQ(readPicture(jpeg, QSize(190, 380)).size(), QSize(200, 400));
    // The user's turn comes on top of the tag's. Two quarter turns make a half turn, so the sides
    // are back at 1600 x 800.
    EXPECT_EQ(readPicture(jpeg, QSize(), PictureTurn::fromRotation(QStringLiteral("1"))).size(), QSize(1600, 800));
    EXPECT_EQ(PictureFile::probe(jpeg).upright(), QSize(800, 1600));
}

// The eight orientations of the EXIF standard, as the picture files define them, and turns made of several.
TEST(PictureScaling, TurnsOfTheEightOrientationsAndTheirSequences)
{
    const QImage upright = numbered(5, 3);
    for (int tag = 1; tag <= 8; ++tag) {
        SCOPED_TRACE(tag);
        // storedPixels goes the opposite way, from the upright picture to what a file with this
        // tag holds. Applying the tag's turn must therefore give back exactly the picture it
        // started from.
        const QImage stored = oriented::storedPixels(upright, tag);
        EXPECT_EQ(PictureTurn::fromOrientationTag(tag).applied(stored), upright);
        // The overload for sizes has to agree with the one for pictures, as sizes are worked out
        // before any pixels exist.
        EXPECT_EQ(PictureTurn::fromOrientationTag(tag).applied(stored.size()), upright.size());
    }
    // Tags run from 1 to 8. The values just outside count as no turn, so a picture with a bad tag
    // is shown as stored.
    EXPECT_TRUE(PictureTurn::fromOrientationTag(0).isNone());
    EXPECT_TRUE(PictureTurn::fromOrientationTag(9).isNone());
    // One turn made of two moves the pixels as the two one after the other.
    for (int first = 1; first <= 8; ++first)
        for (int second = 1; second <= 8; ++second) {
            SCOPED_TRACE(testing::Message() << first << " then " << second);
            const PictureTurn a = PictureTurn::fromOrientationTag(first);
            const PictureTurn b = PictureTurn::fromOrientationTag(second);
            // The order matters, because a mirroring and a quarter turn give different results
            // when swapped. All 64 pairs are tried, and the combined turn must match the two steps
            // pixel for pixel.
            EXPECT_EQ(a.then(b).applied(upright), b.applied(a.applied(upright)));
        }
}

// Files as phones and cameras write them, in each kind that carries the tag: read upright, at full size and reduced.
TEST(PictureScaling, PicturesAreReadUprightAsTheirOrientationTagSays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage upright = numbered(6, 4).scaled(600, 400); // blocks of 100 pixels
    for (const char* format : { "jpeg", "png", "tiff" }) {
        for (int tag = 1; tag <= 8; ++tag) {
            SCOPED_TRACE(testing::Message() << format << " " << tag);
            // The name has no extension, so the format can only be found from the content.
            const QString path = dir.filePath(QStringLiteral("%1-%2").arg(QLatin1String(format)).arg(tag));
            ASSERT_TRUE(oriented::writeOriented(path, upright, format, tag));
            const PictureFile file = PictureFile::probe(path);
            // Tags 5 to 8 swap the sides, so those files hold 400 x 600 pixels, while upright()
            // gives 600 x 400 for all eight.
            EXPECT_EQ(file.stored, oriented::storedPixels(upright, tag).size());
            EXPECT_EQ(file.upright(), QSize(600, 400));
            const QImage read = readPicture(path);
            ASSERT_EQ(read.size(), QSize(600, 400));
            for (int by = 0; by < 4; ++by)
                for (int bx = 0; bx < 6; ++bx) {
                    // The middle of a block is compared because JPEG blurs colours along the block
                    // edges. The tolerance of 12 allows for its losses inside the block.
                    const QRgb want = upright.pixel(bx * 100 + 50, by * 100 + 50);
                    const QRgb got = read.pixel(bx * 100 + 50, by * 100 + 50);
                    EXPECT_NEAR(qRed(got), qRed(want), 12) << "block " << bx << "," << by;
                    // Blue is left out, as it is the same in all blocks and says nothing about
                    // position.
                    EXPECT_NEAR(qGreen(got), qGreen(want), 12) << "block " << bx << "," << by;
                }
            // A quarter of 600 x 400 is 150 x 100, and an eighth would be too small for 140 x 90.
            // PNG and TIFF are expected to follow the same steps as JPEG.
            EXPECT_EQ(readPicture(path, QSize(140, 90)).size(), QSize(150, 100));
        }
    }
}

// A picture that claims more pixels than any camera makes is refused before anything is allocated; one of 36
// megapixels (more than Qt's own limit allows) is read.
TEST(PictureScaling, LargePhotosAreReadAndPixelBombsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A PNG whose header claims 40000 x 40000 pixels (6.4 GB) and whose data stops after a few bytes.
    QByteArray bomb("\x89PNG\r\n\x1a\n", 8);
    QByteArray header("IHDR");
    // The length is given because the data contains zero bytes, at which a plain C string would
    // end. 0x9c40 is 40000, once for the width and once for the height; 8 bits a channel in colour
    // type 6, RGBA, makes 4 bytes a pixel.
    header += QByteArray("\0\0\x9c\x40\0\0\x9c\x40\x08\x06\0\0\0", 13);
    // Builds a PNG chunk from its type and data: length, body, checksum, with both numbers in
    // big-endian order. The length leaves out the 4 bytes of the type, while the checksum covers
    // them. The checksum has to be right, or the file could be refused for that and not for its
    // size.
    auto chunk = [](const QByteArray& body) {
        QByteArray c;
        const quint32 length = quint32(body.size() - 4);
        const quint32 crc = oriented::pngCrc(body);
        for (int shift : { 24, 16, 8, 0 })
            c += char((length >> shift) & 0xff);
        c += body;
        for (int shift : { 24, 16, 8, 0 })
            c += char((crc >> shift) & 0xff);
        return c;
    };
    // qCompress puts a 4-byte length of its own in front of the zlib stream. PNG wants the bare
    // stream, so mid(4) cuts it off.
    bomb += chunk(header) + chunk(QByteArray("IDAT") + qCompress(QByteArray(64, '\0')).mid(4))
        + chunk(QByteArray("IEND"));
    const QString bombPath = dir.filePath(QStringLiteral("bomb.png"));
    QFile f(bombPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bomb);
    f.close();
    // Probing still reports the claimed size, so the refusal below comes from reading the picture
    // and not from an unreadable header.
    EXPECT_EQ(PictureFile::probe(bombPath).stored, QSize(40000, 40000));
    EXPECT_TRUE(readPicture(bombPath).isNull());

    // 7360 x 4912 is about 36.2 million pixels, or some 145 million bytes at 4 bytes a pixel.
    QImage wide(7360, 4912, QImage::Format_RGB32);
    wide.fill(Qt::gray);
    const QString jpeg = dir.filePath(QStringLiteral("36mp.jpg"));
    ASSERT_TRUE(wide.save(jpeg, "jpeg", 50));
    EXPECT_EQ(readPicture(jpeg).size(), QSize(7360, 4912));
}

TEST(PictureScaling, CutOffJpegsAreToldFromWholeOnes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage picture = numbered(8, 6).scaled(400, 300, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Returns the picture as JPEG bytes in memory, so the cases below can cut them or add to them.
    // Both kinds are needed because a progressive JPEG holds several scans, and the end of the
    // first is not yet the end of the picture.
    auto encoded = [&](bool progressive) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.setProgressiveScanWrite(progressive);
        EXPECT_TRUE(writer.write(picture));
        return bytes;
    };
    const QByteArray plain = encoded(false);
    const QByteArray progressive = encoded(true);
    QImage png(40, 30, QImage::Format_RGB32);
    png.fill(Qt::red);
    QByteArray pngBytes;
    QBuffer pngBuffer(&pngBytes);
    pngBuffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(png.save(&pngBuffer, "png"));
    struct Case {
        const char* label;
        QByteArray bytes;
        bool cutOff;
    };
    // The end marker of a JPEG is its last two bytes, so leaving off 2 removes just that. Looking
    // only at the end of the file would not do: a trailer or padding may follow the marker, and
    // this trailer even contains a start marker again. A PNG has no such marker and must not be
    // reported for lacking it.
    const Case cases[] = {
        { "whole", plain, false },
        { "whole, progressive", progressive, false },
        { "whole, a camera's trailer after the end", plain + QByteArray(5000, '\x5a') + QByteArray("\xff\xd8\x00", 3),
            false },
        { "whole, padded with zeros", plain + QByteArray(64, '\0'), false },
        { "cut in its data", plain.left(plain.size() * 6 / 10), true },
        { "cut in its data, progressive", progressive.left(progressive.size() * 6 / 10), true },
        { "cut just before the end marker", plain.left(plain.size() - 2), true },
        { "whole PNG", pngBytes, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = dir.filePath(QStringLiteral("picture"));
        QFile file(path);
        // All cases use the same path, so the longer content of an earlier case must not remain
        // behind a shorter one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        // Closing writes out what is still buffered; probing before that could find a whole
        // picture cut off.
        file.close();
        const PictureFile probed = PictureFile::probe(path);
        // A cut file must still be recognised as a picture. Otherwise a false from isCutOff()
        // could merely mean that nothing was read.
        ASSERT_TRUE(probed.isPicture());
        EXPECT_EQ(probed.isCutOff(), c.cutOff);
    }
}

TEST(PictureScaling, AveragedPictureCoversPixelsByTheShareOfThemItCovers)
{
    // A white column 4 pixels wide at x 40..43 on clear ground, averaged onto a grid four times coarser.
    QImage column(100, 4, QImage::Format_ARGB32_Premultiplied);
    column.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y)
        for (int x = 40; x < 44; ++x)
            column.setPixel(x, y, qRgba(255, 255, 255, 255));
    struct Case {
        const char* label;
        double x0; // where the result's first pixel begins, in the column's pixels
        int cell; // the result's pixel that the column covers first
        int first; // its alpha
        int second; // the alpha of the next one
    };
    // Pixel i of the result covers the source from x0 + 4i to x0 + 4i + 4. With x0 = 1, pixel 9
    // covers 37 to 41 and holds one of the column's four pixels, 255 / 4 = 64; pixel 10 covers 41
    // to 45 and holds three, 191. With x0 = 2 they hold two each, 128. With x0 = -8, pixels 0 and
    // 1 lie before the picture, and the column falls wholly in pixel 12.
    const Case cases[] = {
        { "on the grid", 0.0, 10, 255, 0 },
        { "a quarter of a coarse pixel off", 1.0, 9, 64, 191 },
        { "half off", 2.0, 9, 128, 128 },
        { "beyond the picture counts as clear", -8.0, 12, 255, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The factor 0.25 applies in both directions, so the 4 rows become one.
        const QImage out = averagedPicture(column, QSize(25, 1), c.x0, 0.0, 0.25, 0.25);
        ASSERT_EQ(out.size(), QSize(25, 1));
        // The pixel before the column must stay entirely clear, which shows that nothing is
        // smeared past the area a pixel covers.
        EXPECT_EQ(qAlpha(out.pixel(c.cell - 1, 0)), 0);
        EXPECT_NEAR(qAlpha(out.pixel(c.cell, 0)), c.first, 1);
        EXPECT_NEAR(qAlpha(out.pixel(c.cell + 1, 0)), c.second, 1);
        // In premultiplied form white has each colour equal to its alpha. Without premultiplying,
        // red would stay at 255 even where alpha is 64.
        EXPECT_EQ(qRed(out.pixel(c.cell, 0)), qAlpha(out.pixel(c.cell, 0))); // premultiplied white
    }
    EXPECT_TRUE(averagedPicture(QImage(), QSize(4, 4), 0, 0, 0.5, 0.5).isNull());
}

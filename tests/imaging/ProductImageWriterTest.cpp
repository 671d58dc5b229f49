/*
 * Runs imgCreate on real picture files and reads back what it wrote to the images, thumbnails and
 * pages folders, along with the sizes, messages and progress it reported. A test sets the
 * fixture's shared settings (prefs, shoppingcart, WaterVars), adds products to siteRun and then
 * calls imgCreate with a product's index; settings and products must be in place before that call.
 * Tests that loop over a table renew the run or clear its products for each case, so that index 0
 * is that case's product. The later tests cover the steps around imgCreate: preparing pictures on
 * a thread pool, collecting a build's messages, and stamping written files.
 */
#include "imaging/ProductImageJob.h"
#include "imaging/ProductImageWriter.h"
#include "imaging/WatermarkRenderer.h"
#include "platform/PictureScaling.h"

#include "WriterFixture.h"
#include "support/FileBytes.h"
#include "support/PictureCompare.h"
#include "support/QtPrinters.h"
#include "support/RequirePeer.h"

#include "platform/FileMeta.h"
#include "platform/OutputFolder.h"
#include "sitekit/SiteRun.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QSize sizeOf(const QString& path)
{
    // The size comes from the file as stored, with no orientation tag applied, so it can be
    // compared directly with the size the writer meant to store.
    QImageReader reader(path);
    reader.setAutoTransform(false);
    return reader.size();
}

QByteArray formatOf(const QString& path)
{
    QImageReader reader(path);
    // The format is judged by the file's content and not by its suffix: a PNG stored under a name
    // ending in .jpg reports "png" here.
    reader.setDecideFormatFromContent(true);
    return reader.format();
}

QByteArray bytesOf(const QString& path)
{
    // A file that cannot be opened gives an empty array rather than an error.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The colour at the centre of one quadrant of a picture (0 upper left, 1 upper right, 2 lower left, 3 lower right).
QRgb quadrant(const QImage& image, int q)
{
    // The remainder of q picks the column and its half the row: for q = 1 in a 400 x 200 picture
    // the point is (300, 50). The centres lie far from the seams between quadrants, where scaling
    // and JPEG compression blend neighbouring colours.
    const int x = (q % 2) ? image.width() * 3 / 4 : image.width() / 4;
    const int y = (q / 2) ? image.height() * 3 / 4 : image.height() / 4;
    return image.pixel(x, y);
}

// What exiv2 lists among the file's segments.
bool hasIccSegment(const QString& path)
{
    // If exiv2 cannot start or gives no output within 30 seconds the answer is false, the same as
    // for a file without a profile. A caller must therefore first require exiv2 and see a true
    // answer for a file known to carry one.
    QProcess p;
    p.start(QStringLiteral("exiv2"), { QStringLiteral("-pS"), path });
    p.waitForFinished(30000);
    return p.readAllStandardOutput().contains("ICC_PROFILE");
}

bool near(QRgb a, QRgb b)
{
    // Each channel may be off by up to 39, which leaves room for JPEG loss. The colours compared
    // in these tests differ by far more in at least one channel: red (220, 0, 0) and yellow (255,
    // 255, 0) are 255 apart in green. Alpha is not compared.
    return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 && qAbs(qBlue(a) - qBlue(b)) < 40;
}

} // namespace

TEST_F(WriterTest, ImageAndThumbnailSizesAreNeverEnlarged)
{
    // The image size is worked out from the turned picture, and the thumbnail size from the image.
    // For 1600 x 1200 with rotation 3 the turned picture is 1200 x 1600, the scaled height of 600
    // gives 450 x 600, and the thumbnail height of 100 gives 75 x 100.
    struct Case {
        const char* label;
        QSize source;
        const char* rotation;
        bool scaled;
        QSize image;
        QSize thumb;
    };
    // Fractions are cut off: 800 x 600 at a height of 100 is 133.3 wide and becomes 133. A picture
    // already lower than a height setting keeps its size, as 80 x 60 does for both files, and a
    // rotation text that is no known turn counts as no turn.
    const Case cases[] = {
        { "wide, scaled", { 1600, 1200 }, "0", true, { 800, 600 }, { 133, 100 } },
        { "wide, full size", { 1600, 1200 }, "0", false, { 1600, 1200 }, { 133, 100 } },
        { "wide turned, full size", { 1600, 1200 }, "1", false, { 1200, 1600 }, { 75, 100 } },
        { "wide turned, scaled", { 1600, 1200 }, "3", true, { 450, 600 }, { 75, 100 } },
        { "tall, scaled", { 1200, 1600 }, "0", true, { 450, 600 }, { 75, 100 } },
        { "half turn, scaled", { 1200, 1600 }, "2", true, { 450, 600 }, { 75, 100 } },
        { "lower than the scaled height", { 500, 400 }, "0", true, { 500, 400 }, { 125, 100 } },
        { "lower than the thumbnail", { 80, 60 }, "0", true, { 80, 60 }, { 80, 60 } },
        { "small, full size", { 80, 60 }, "0", false, { 80, 60 }, { 80, 60 } },
        { "large, decoded reduced", { 4000, 3000 }, "0", true, { 800, 600 }, { 133, 100 } },
        { "unknown rotation text", { 1600, 1200 }, "x", false, { 1600, 1200 }, { 133, 100 } },
    };
    // Each case has its own product name, so an image or thumbnail left by an earlier case cannot
    // stand in for one that this case failed to write.
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        siteRun = SiteRun::forOneWriter();
        prefs.ImgHeight = c.scaled;
        const QString name = QStringLiteral("p%1").arg(k++);
        addProduct(name, fixture(name + QStringLiteral(".jpg"), quadrants(c.source.width(), c.source.height())),
            QLatin1String(c.rotation));
        QString description;
        const ProductImages made = imgCreate(siteRun, 0, description);
        ASSERT_TRUE(made);
        EXPECT_EQ(sizeOf(out(QStringLiteral("images/") + name + QStringLiteral(".jpg"))), c.image);
        EXPECT_EQ(sizeOf(out(QStringLiteral("thumbnails/") + name + QStringLiteral(".jpg"))), c.thumb);
        // The sizes handed to the pages must be those of the files just measured; otherwise a
        // browser would stretch the picture to the size the page gives.
        EXPECT_EQ(QSize(made.sizes.tmbwidth, made.sizes.tmbheight), c.thumb);
        EXPECT_EQ(QSize(made.sizes.fullWidth, made.sizes.fullHeight), c.image);
        EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("pages/p001.html"))));
        EXPECT_TRUE(messages().messages.isEmpty()) << qPrintable(messages().messages.join(QLatin1Char('|')));
    }
}

TEST_F(WriterTest, UnturnedJpegIsCopiedByteForByte)
{
    const QString source = fixture(QStringLiteral("a.jpg"), quadrants(320, 200));
    addProduct(QStringLiteral("Blue shirt"), source);
    QString description;
    ASSERT_TRUE(imgCreate(siteRun, 0, description));
    // Comparing bytes instead of pixels shows that the JPEG was not decoded and encoded again,
    // which would change the file even where the picture looks the same.
    EXPECT_EQ(bytesOf(out(QStringLiteral("images/Blue shirt.jpg"))), bytesOf(source));
}

TEST_F(WriterTest, RotationMovesPixelsClockwiseForAQuarterTurn)
{
    // Upper left red, upper right green, lower left yellow, lower right blue.
    const QImage source = quadrants(400, 200);
    const QRgb red = qRgb(220, 0, 0), green = qRgb(0, 200, 0), yellow = qRgb(255, 255, 0), blue = qRgb(0, 0, 255);
    struct Case {
        const char* rotation;
        QRgb expected[4]; // upper left, upper right, lower left, lower right of the written image
    };
    // A clockwise quarter turn brings the lower left quadrant to the upper left and the upper left
    // to the upper right, so red, green, yellow, blue becomes yellow, red, blue, green. Rotation 3
    // is the same turn the other way, which tells the two directions apart.
    const Case cases[] = {
        { "0", { red, green, yellow, blue } },
        { "1", { yellow, red, blue, green } },
        { "2", { blue, yellow, green, red } },
        { "3", { green, blue, red, yellow } },
    };
    for (bool scaled : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << (scaled ? " scaled" : " full size"));
            siteRun.products.clear();
            prefs.ImgHeight = scaled;
            prefs.ImgHeightSize = QStringLiteral("100");
            // The source is a PNG, so even rotation 0 at full size has to be decoded and written
            // as a JPEG instead of being copied.
            addProduct(
                QStringLiteral("turn"), fixture(QStringLiteral("turn.png"), source, "png"), QLatin1String(c.rotation));
            QString description;
            ASSERT_TRUE(imgCreate(siteRun, 0, description));
            const QImage written(out(QStringLiteral("images/turn.jpg")));
            ASSERT_FALSE(written.isNull());
            const bool across
                = QLatin1String(c.rotation) == QLatin1String("1") || QLatin1String(c.rotation) == QLatin1String("3");
            // The scaled height applies after the turn: 400 x 200 turned is 200 x 400, and at a
            // height of 100 it becomes 50 x 100. Scaling before the turn would give 200 x 100 and
            // then 100 x 200.
            EXPECT_EQ(written.size(),
                scaled ? (across ? QSize(50, 100) : QSize(200, 100)) : (across ? QSize(200, 400) : QSize(400, 200)));
            for (int q = 0; q < 4; ++q)
                EXPECT_TRUE(near(quadrant(written, q), c.expected[q])) << "quadrant " << q;
            const QImage thumb(out(QStringLiteral("thumbnails/turn.jpg")));
            for (int q = 0; q < 4; ++q)
                EXPECT_TRUE(near(quadrant(thumb, q), c.expected[q])) << "thumbnail quadrant " << q;
        }
    }
}

TEST_F(WriterTest, ColourProfileIsCarriedIntoWrittenImagesButNotThumbnails)
{
    KX_REQUIRE_PEER(installed("exiv2"), "exiv2");
    QImage source = quadrants(600, 400);
    source.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    const QString path = fixture(QStringLiteral("wide gamut.jpg"), source);
    // This shows that the source really carries a profile and that exiv2 reports it. Without it,
    // the check below that the thumbnail has none could pass simply because exiv2 found nothing.
    ASSERT_TRUE(hasIccSegment(path));
    struct Case {
        const char* label;
        bool scaled;
        const char* rotation;
        bool watermark;
    };
    // Every case makes the writer encode the image anew, by a turn, scaling or a mark. A plain
    // copy would keep the profile without the writer doing anything for it.
    const Case cases[] = {
        { "full size turned", false, "1", false },
        { "scaled turned", true, "3", false },
        { "full size watermarked", false, "0", true },
        { "scaled watermarked", true, "2", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        siteRun = SiteRun::forOneWriter();
        prefs.ImgHeight = c.scaled;
        prefs.ImgHeightSize = QStringLiteral("200");
        shoppingcart.WATERMARKBox = c.watermark;
        // The border is set in every case but is drawn only where WATERMARKBox is on; it gives the
        // marked cases something to draw.
        WaterVars.BorderTop = true;
        WaterVars.BorderTopHeight = 5;
        addProduct(QStringLiteral("wide gamut"), path, QLatin1String(c.rotation));
        QString description;
        ASSERT_TRUE(imgCreate(siteRun, 0, description));
        const QString image = out(QStringLiteral("images/wide gamut.jpg"));
        EXPECT_TRUE(hasIccSegment(image));
        QImageReader reader(image);
        // The segment alone does not show which profile it holds, so the colour space is read back
        // and compared with the one given to the source.
        EXPECT_EQ(reader.read().colorSpace(), QColorSpace(QColorSpace::AdobeRgb));
        const QString thumb = out(QStringLiteral("thumbnails/wide gamut.jpg"));
        EXPECT_FALSE(hasIccSegment(thumb));
    }
}

// A scaled image is marked at the source's resolution and then scaled with its mark: a band keeps its share of the
// picture, and a frame's extra size counts in the scaled size. With the mark only on the full image, the thumbnail
// comes from the unmarked picture at the scaled image's size.
TEST_F(WriterTest, ScaledImageKeepsTheMarksShareOfThePicture)
{
    const QString path = fixture(QStringLiteral("big.jpg"), quadrants(1600, 1200));
    struct Case {
        const char* label;
        bool frame;
        bool fullsizeOnly;
        QSize image;
        QSize thumb;
        int bandRows; // rows of the red band at the foot of the scaled image
    };
    // A band of 40 rows in 1200 is 20 rows in 600. The frame adds 7 on every side, making 1614 x
    // 1214, which at a height of 600 is 797.7 wide and is cut to 797; its thumbnail is 132.8 wide
    // and is cut to 132. Framed cases give 0 rows, since the frame moves the band off the foot of
    // the image.
    const Case cases[] = {
        { "band", false, false, { 800, 600 }, { 133, 100 }, 20 },
        { "band and frame", true, false, { 797, 600 }, { 132, 100 }, 0 },
        { "frame, mark on the full image only", true, true, { 797, 600 }, { 132, 100 }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        siteRun = SiteRun::forOneWriter();
        prefs.ImgHeight = true;
        prefs.ImgHeightSize = QStringLiteral("600");
        shoppingcart.WATERMARKBox = true;
        shoppingcart.WatermarkFullsize = c.fullsizeOnly;
        WaterVars.BorderBottom = true;
        WaterVars.BorderBottomHeight = 40;
        WaterVars.BorderBottomColor = QColor(255, 0, 0);
        WaterVars.ShowFrame = c.frame; // the default frame: 5 of matte and 2 of border on every side
        addProduct(QStringLiteral("big"), path);
        QString description;
        const ProductImages made = imgCreate(siteRun, 0, description);
        ASSERT_TRUE(made);
        EXPECT_TRUE(messages().messages.isEmpty()) << qPrintable(messages().messages.join(QLatin1Char('|')));
        const QImage image(out(QStringLiteral("images/big.jpg")));
        EXPECT_EQ(image.size(), c.image);
        EXPECT_EQ(sizeOf(out(QStringLiteral("thumbnails/big.jpg"))), c.thumb);
        EXPECT_EQ(QSize(made.sizes.fullWidth, made.sizes.fullHeight), c.image);
        if (c.bandRows > 0) {
            const int x = image.width() / 4;
            // With a height of 600 and 20 band rows the two points are rows 582 and 577, one
            // inside the band and one above it. They keep clear of row 580, where scaling blends
            // the edge. At a quarter of the width the picture behind is yellow, which differs from
            // the red band in green.
            EXPECT_TRUE(near(image.pixel(x, image.height() - c.bandRows + 2), qRgb(255, 0, 0)));
            EXPECT_FALSE(near(image.pixel(x, image.height() - c.bandRows - 3), qRgb(255, 0, 0)));
        }
        const QImage thumb(out(QStringLiteral("thumbnails/big.jpg")));
        // In a thumbnail 100 rows high the band takes up only about 3.3 rows, from 96.7 to the
        // foot, so row 97 is the first that lies wholly inside it. A point further up would miss
        // the band.
        const bool thumbMarked = near(thumb.pixel(thumb.width() / 4, thumb.height() - 3), qRgb(255, 0, 0));
        EXPECT_EQ(thumbMarked, !c.fullsizeOnly);
    }
    WaterVars.reset();
}

// Full-size images are marked at full size: the image is the renderer's work on the whole turned picture, and the
// thumbnail is made from it, or from the unmarked picture when only the full image carries the mark.
TEST_F(WriterTest, FullSizeImageIsMarkedAtFullSize)
{
    const QString path = fixture(QStringLiteral("whole.jpg"), quadrants(900, 700));
    struct Case {
        const char* label;
        bool frame;
        bool fullsizeOnly;
        const char* rotation;
    };
    const Case cases[] = {
        { "marked image and thumbnail", false, false, "0" },
        { "turned and framed", true, false, "1" },
        { "mark on the full image only, framed", true, true, "3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        siteRun = SiteRun::forOneWriter();
        prefs.ImgHeight = false;
        shoppingcart.WATERMARKBox = true;
        shoppingcart.WatermarkFullsize = c.fullsizeOnly;
        // Each case starts from the default mark, so that nothing set for the case before, or left
        // by other code, gets into both the written image and the reference.
        WaterVars.reset();
        WaterVars.W1Text = QStringLiteral("PROOF");
        WaterVars.W1Size = 90;
        WaterVars.W1Position = 4;
        WaterVars.W1Color = QColor(255, 0, 0);
        WaterVars.ShowFrame = c.frame;
        addProduct(QStringLiteral("whole"), path, QString::fromLatin1(c.rotation));
        QString description;
        const ProductImages made = imgCreate(siteRun, 0, description);
        ASSERT_TRUE(made);
        EXPECT_TRUE(messages().messages.isEmpty()) << qPrintable(messages().messages.join(QLatin1Char('|')));

        // The reference follows the writer's order: turn first, then mark. Marking first would
        // turn the text along with the picture and put the mark in another place.
        const QImage turned = rotatedImage(readPicture(path), QString::fromLatin1(c.rotation));
        const QImage reference = watermarking::WaterMarkImg(turned, WaterVars, FrameVars).image;
        // Both as the writer encodes them.
        auto encoded = [this](const QImage& picture) {
            // The reference passes through the same encoder at the same quality before it is
            // compared. Both sides then carry the same JPEG loss, which is what allows a limit as
            // strict as 60 dB.
            const QString file = out(QStringLiteral("reference.jpg"));
            EXPECT_TRUE(writeJpeg(file, picture, kProductJpegQuality));
            return QImage(file);
        };
        const QImage image(out(QStringLiteral("images/whole.jpg")));
        // The comparison goes pixel by pixel, so differing sizes end the test here before psnr is
        // asked about them.
        ASSERT_EQ(image.size(), reference.size());
        EXPECT_GE(psnr(encoded(reference), image), 60.0);
        // When only the full image is marked, the thumbnail is made from the turned picture
        // without mark or frame. The full size handed to the pages is then also that of the
        // unframed picture: 700 x 900 for the third case, although the written image includes the
        // frame.
        const QImage thumbSource = c.fullsizeOnly ? turned : reference;
        EXPECT_EQ(QSize(made.sizes.fullWidth, made.sizes.fullHeight), thumbSource.size());
        const QImage thumb(out(QStringLiteral("thumbnails/whole.jpg")));
        EXPECT_GE(psnr(encoded(smoothScaled(thumbSource, thumb.size())), thumb), 60.0);
    }
    WaterVars.reset();
}

TEST_F(WriterTest, NonJpegSourcesAreWrittenAsRealJpegs)
{
    QImage withAlpha(200, 100, QImage::Format_ARGB32);
    // Qt::transparent is black with no opacity. JPEG stores no opacity, so simply dropping it
    // would leave a black picture; the white pixel expected below shows that the picture was laid
    // on white first.
    withAlpha.fill(Qt::transparent);
    const QString png = fixture(QStringLiteral("pic.png"), withAlpha, "png");
    for (const char* format : { "png", "tiff" }) {
        SCOPED_TRACE(format);
        // TIFF needs Qt's extra image format plugins; without them a TIFF source is not a picture at all.
        if (!QImageWriter::supportedImageFormats().contains(format))
            continue;
        siteRun.products.clear();
        const QString source
            = qstrcmp(format, "png") == 0 ? png : fixture(QStringLiteral("pic.tiff"), withAlpha, format);
        // The product's name ends in the source's suffix, yet the file is expected as pic.jpg: the
        // suffix is replaced, not kept in front of .jpg.
        addProduct(QStringLiteral("pic.") + QLatin1String(format), source);
        QString description;
        ASSERT_TRUE(imgCreate(siteRun, 0, description));
        const QString image = out(QStringLiteral("images/pic.jpg"));
        EXPECT_EQ(formatOf(image), QByteArray("jpeg"));
        EXPECT_EQ(sizeOf(image), QSize(200, 100));
        // Transparent pixels come out white, not black.
        EXPECT_TRUE(near(QImage(image).pixel(100, 50), qRgb(255, 255, 255)));
        EXPECT_EQ(formatOf(out(QStringLiteral("thumbnails/pic.jpg"))), QByteArray("jpeg"));
    }
}

TEST_F(WriterTest, RebuildingReplacesOldImages)
{
    QImage first(300, 200, QImage::Format_RGB32);
    first.fill(qRgb(255, 0, 0));
    QImage second(300, 200, QImage::Format_RGB32);
    second.fill(qRgb(0, 0, 255));
    struct Case {
        const char* label;
        bool scaled;
        const char* rotation;
    };
    // The three cases take the writer's different routes to the image file: copying the source,
    // encoding it at full size and encoding it scaled. Each route has to replace a file that is
    // already there.
    const Case cases[] = { { "copied", false, "0" }, { "re-encoded", false, "1" }, { "scaled", true, "0" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        siteRun.products.clear();
        prefs.ImgHeight = c.scaled;
        const QString path = fixture(QStringLiteral("same.jpg"), first);
        addProduct(QStringLiteral("same"), path, QLatin1String(c.rotation));
        QString description;
        ASSERT_TRUE(imgCreate(siteRun, 0, description));
        ASSERT_TRUE(near(QImage(out(QStringLiteral("images/same.jpg"))).pixel(10, 10), qRgb(255, 0, 0)));
        // The second picture goes under the same source path, and the new run keeps the product
        // list, so the second build writes to exactly the names the first one used. An output left
        // in place would still be red.
        fixture(QStringLiteral("same.jpg"), second);
        newRunOfTheSameProducts();
        ASSERT_TRUE(imgCreate(siteRun, 0, description));
        EXPECT_TRUE(near(QImage(out(QStringLiteral("images/same.jpg"))).pixel(10, 10), qRgb(0, 0, 255)));
        EXPECT_TRUE(near(QImage(out(QStringLiteral("thumbnails/same.jpg"))).pixel(10, 10), qRgb(0, 0, 255)));
    }
}

TEST_F(WriterTest, ZeroAndEmptySizesDoNotDivideByZero)
{
    struct Case {
        const char* thumb;
        const char* scaledHeight;
        bool scaled;
        QStringList expected;
    };
    // A thumbnail height of 0 or an empty one gives two messages, a scaled height of 0 or one that
    // is no number gives one. The messages are compared as a whole list, so their order and number
    // count too.
    const Case cases[] = {
        { "0", "600", true, { "Unable to create thumbnail for z.jpg", "Problems making image z" } },
        { "", "600", false, { "Unable to create thumbnail for z.jpg", "Problems making image z" } },
        { "100", "0", true, { "Unable to create the JPEG images for scaled image z.jpg" } },
        { "100", "abc", true, { "Unable to create the JPEG images for scaled image z.jpg" } },
    };
    const QString path = fixture(QStringLiteral("z.jpg"), quadrants(160, 120));
    addProduct(QStringLiteral("z"), path);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "thumb '" << c.thumb << "' scaled '" << c.scaledHeight << "'");
        newRunOfTheSameProducts();
        messages().clear();
        prefs.ThumbField = QLatin1String(c.thumb);
        prefs.ImgHeightSize = QLatin1String(c.scaledHeight);
        prefs.ImgHeight = c.scaled;
        QString description;
        // A size that cannot be used costs the product its picture but not its page: imgCreate
        // still reports success.
        EXPECT_TRUE(imgCreate(siteRun, 0, description));
        EXPECT_EQ(messages().messages, c.expected);
        EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("pages/p001.html"))));
    }
    // The thumbnail of a height setting of 0 is not left over from the build before.
    EXPECT_EQ(progressPercent(0, 0), 100);
    // The percentage is the share done of the total, so 1 of 2 is 50. A total of 0 counts as
    // finished instead of being divided by.
    EXPECT_EQ(progressPercent(1, 2), 50);
    EXPECT_EQ(progressPercent(2, 2), 100);
}

TEST_F(WriterTest, TextProductGetsOnlyItsPageAndKeepsTheSizes)
{
    // A source path of nothing but spaces counts as no picture, the same as an empty one.
    addProduct(QStringLiteral("Gift card"), QStringLiteral("  "));
    // Four different numbers, so that two sizes swapped on the way through would show. A product
    // without a picture hands back the sizes it was given.
    const PictureSizes earlier { 11, 22, 33, 44 };
    // The description is changed in place. The carriage return and the line feed each become a
    // break, which is why one Windows line end yields two.
    QString description = QStringLiteral("one\r\ntwo");
    const ProductImages made = imgCreate(siteRun, 0, description, earlier);
    EXPECT_TRUE(made);
    EXPECT_FALSE(made.thumbnail);
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("images/Gift card.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("thumbnails/Gift card.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("pages/p001.html"))));
    EXPECT_EQ(made.sizes, earlier);
    EXPECT_EQ(description, QStringLiteral("one<br><br>two"));
}

TEST_F(WriterTest, SourceThatIsNoPictureGetsNoPage)
{
    QFile bad(sources() + QStringLiteral("/bad.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture at all");
    bad.close();
    struct Case {
        bool scaled;
        bool htmlOnly;
        const char* message;
        bool page;
    };
    // The wording depends on whether the image is scaled. Only a build of pages alone still writes
    // the page for a source that cannot be read, since it needs no picture file.
    const Case cases[] = {
        { false, false, "Not a Valid BackGround image file", false },
        { true, false, "Not an image file", false },
        { true, true, "Not an image file", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        siteRun = SiteRun::forOneWriter();
        messages().clear();
        // The page has the same name in every case, so an earlier one is removed; otherwise the
        // check that no page was written could find an old file.
        QFile::remove(out(QStringLiteral("pages/p001.html")));
        prefs.ImgHeight = c.scaled;
        shoppingcart.CreateHTMLOnly = c.htmlOnly;
        addProduct(QStringLiteral("bad"), bad.fileName());
        QString description;
        EXPECT_EQ(imgCreate(siteRun, 0, description).page, c.page);
        EXPECT_EQ(messages().messages, QStringList { QLatin1String(c.message) });
        EXPECT_EQ(QFileInfo::exists(out(QStringLiteral("pages/p001.html"))), c.page);
    }
}

// In a build the picture messages are for the one message at its end: imgCreate returns them with the product's name
// and shows none, and the build's results hold them once the row writer adds what imgCreate returned.
TEST_F(WriterTest, BuildReturnsThePictureMessagesForTheResults)
{
    QFile bad(sources() + QStringLiteral("/bad.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture at all");
    bad.close();
    // Full size is set because the wording of the failure depends on it: a scaled image would
    // report "Not an image file" instead.
    prefs.ImgHeight = false;
    addProduct(QStringLiteral("bad"), bad.fileName());
    addProduct(QStringLiteral("good"), fixture(QStringLiteral("g.jpg"), quadrants(40, 30)));
    // The build is started after both products are added and before the first imgCreate. From here
    // on failures are returned in the result rather than shown.
    siteRun.imageInput = startImageBuild(siteRun);
    messages().clear();
    const QString failure = QStringLiteral("bad: Not a Valid BackGround image file");

    QString description;
    const ProductImages failed = imgCreate(siteRun, 0, description);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.pictureFailures, QStringList { failure });
    EXPECT_TRUE(failed.progressTop.isNull()); // it got no further than the failure
    EXPECT_TRUE(messages().messages.isEmpty());
    // imgCreate leaves the run's results alone; they change only when the caller adds what it
    // returned. Forgetting that step would lose the failure from the message at the end.
    EXPECT_TRUE(siteRun.imageResults.pictureFailures().isEmpty());
    siteRun.imageResults.add(failed);

    const ProductImages made = imgCreate(siteRun, 1, description);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made.pictureFailures.isEmpty());
    EXPECT_TRUE(made.cutOffPicture.isEmpty());
    // The text counts from 1, so index 1 is file 2, and the failed product still counts in the
    // total.
    EXPECT_EQ(made.progressTop, QStringLiteral("File #2 of 2"));
    siteRun.imageResults.add(made);
    EXPECT_EQ(siteRun.imageResults.pictureFailures(), QStringList { failure });
    EXPECT_EQ(siteRun.imageResults.lastPictureSizes(), made.sizes);
    EXPECT_EQ(siteRun.imageResults.progressTop(), QStringLiteral("File #2 of 2"));

    // The results are moved out and an empty set is left in the run, so the same failures cannot
    // be reported again from it.
    finishImageBuild(std::exchange(siteRun.imageResults, {}));
    ASSERT_EQ(messages().messages.size(), 1);
    EXPECT_TRUE(messages().messages.first().contains(failure)) << qPrintable(messages().messages.first());
}

TEST_F(WriterTest, HtmlOnlyBuildWritesNoPictures)
{
    addProduct(QStringLiteral("h"), fixture(QStringLiteral("h.jpg"), quadrants(1600, 1200)), QStringLiteral("1"));
    shoppingcart.CreateHTMLOnly = true;
    QString description;
    const ProductImages made = imgCreate(siteRun, 0, description);
    ASSERT_TRUE(made);
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("images/h.jpg"))));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("thumbnails/h.jpg"))));
    // The sizes are worked out although no picture is written, because the pages need them: 1600 x
    // 1200 turned is 1200 x 1600, and at a thumbnail height of 100 that is 75 x 100.
    EXPECT_EQ(QSize(made.sizes.fullWidth, made.sizes.fullHeight), QSize(1200, 1600));
    EXPECT_EQ(QSize(made.sizes.tmbwidth, made.sizes.tmbheight), QSize(75, 100));
}

TEST_F(WriterTest, ThreadPoolWritesTheSameFilesAsOneThread)
{
    // Watermarked, with tokens in the mark, several sizes and turns: every file must match a one-thread run.
    shoppingcart.WATERMARKBox = true;
    // The file name in the text gives every product a different mark. Text shared between threads
    // by mistake would end up on the wrong picture and change its hash.
    WaterVars.W1Text = QStringLiteral("Proof <!--ZippetFileName-->");
    WaterVars.W1SizeList = 6;
    WaterVars.W1Size = 24;
    WaterVars.W1Transparency = 200;
    WaterVars.BorderBottom = true;
    WaterVars.BorderBottomHeight = 8;
    // The sizes run from 300 x 900 to 979 x 473, so tall and wide pictures both occur, and each of
    // the four rotations is used twice.
    for (int i = 0; i < 8; ++i) {
        const QString name = QStringLiteral("item %1").arg(i);
        addProduct(name, fixture(name + QStringLiteral(".jpg"), quadrants(300 + 97 * i, 900 - 61 * i)),
            QString::number(i % 4));
    }
    addProduct(QStringLiteral("text only"), QString());
    auto build = [&](bool scaled, bool pool) {
        // Both folders are emptied before each build, so a file that one build fails to write
        // cannot be supplied by the build before it.
        QDir(out(QStringLiteral("images"))).removeRecursively();
        QDir(out(QStringLiteral("thumbnails"))).removeRecursively();
        QDir().mkpath(out(QStringLiteral("images")));
        QDir().mkpath(out(QStringLiteral("thumbnails")));
        newRunOfTheSameProducts();
        prefs.ImgHeight = scaled;
        prefs.ImgHeightSize = QStringLiteral("300");
        RecordingProgress progress;
        siteRun.buildProgress = &progress;
        if (pool) {
            QThreadPool threads;
            threads.setMaxThreadCount(4);
            // The prepared pictures must be in the run's results before finishProductImages, and
            // both steps come before the imgCreate loop. The pool has to live through them, hence
            // the block around it.
            siteRun.imageResults.setPictures(prepareProductImages(siteRun, &threads));
            EXPECT_TRUE(siteRun.imageResults.pictures());
            EXPECT_TRUE(finishProductImages(siteRun));
            EXPECT_FALSE(progress.values.isEmpty());
        }
        QStringList sizes;
        for (int i = 0; i < siteRun.products.size(); ++i) {
            QString description;
            const ProductImages made = imgCreate(siteRun, i, description);
            EXPECT_TRUE(made);
            sizes << QStringLiteral("%1x%2 %3x%4")
                         .arg(made.sizes.tmbwidth)
                         .arg(made.sizes.tmbheight)
                         .arg(made.sizes.fullWidth)
                         .arg(made.sizes.fullHeight);
        }
        // The progress object is local to this build, so the run must let go of it before it is
        // destroyed.
        siteRun.buildProgress = nullptr;
        QMap<QString, QByteArray> files;
        for (const char* folder : { "images", "thumbnails" }) {
            QDirIterator it(out(QLatin1String(folder)), QDir::Files);
            while (it.hasNext()) {
                const QString f = it.next();
                // An image and its thumbnail share a file name, so the folder is part of the key;
                // without it one would overwrite the other in the map and only 8 entries would
                // remain.
                files.insert(QLatin1String(folder) + QLatin1Char('/') + QFileInfo(f).fileName(),
                    QCryptographicHash::hash(bytesOf(f), QCryptographicHash::Sha256));
            }
        }
        return std::make_pair(files, sizes);
    };
    for (bool scaled : { true, false }) {
        SCOPED_TRACE(scaled ? "scaled" : "full size");
        const auto one = build(scaled, false);
        const auto many = build(scaled, true);
        // Eight products with a picture give an image and a thumbnail each, 16 files; the text
        // product adds none. The count keeps two equally incomplete builds from passing as equal.
        EXPECT_EQ(one.first.size(), 16);
        EXPECT_EQ(one.first, many.first);
        EXPECT_EQ(one.second, many.second);
    }
}

TEST_F(WriterTest, CancelledPreparationLeavesTheRestToImgCreate)
{
    for (int i = 0; i < 6; ++i)
        addProduct(QStringLiteral("c%1").arg(i), fixture(QStringLiteral("c%1.jpg").arg(i), quadrants(200, 150)));
    RecordingProgress progress;
    // Cancelling is set before preparation starts, so no picture is prepared. It stays set during
    // the loop below, where imgCreate must still finish every product by itself.
    progress.cancelled = true;
    siteRun.buildProgress = &progress;
    EXPECT_FALSE(prepareProductImages(siteRun)); // none: each row does its own product's work
    for (int i = 0; i < 6; ++i) {
        QString description;
        EXPECT_TRUE(imgCreate(siteRun, i, description));
        EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("thumbnails/c%1.jpg").arg(i))));
    }
    siteRun.buildProgress = nullptr;
}

TEST_F(WriterTest, StampsReachOnlyWrittenImages)
{
    WaterVars.nonvisual_modifiedbox = true;
    WaterVars.nonvisual_modified = QStringLiteral("2001-02-03 04:05:06");
    WaterVars.nonvisual_commentbox = true;
    WaterVars.nonvisual_comment = QStringLiteral("All rights reserved");
    // The half turn makes the writer encode the image instead of copying the source.
    addProduct(QStringLiteral("s"), fixture(QStringLiteral("s.jpg"), quadrants(200, 100)), QStringLiteral("2"));
    QString description;
    ASSERT_TRUE(imgCreate(siteRun, 0, description));
    const QFileInfo image(out(QStringLiteral("images/s.jpg")));
    EXPECT_EQ(image.lastModified(),
        QDateTime::fromString(QStringLiteral("2001-02-03 04:05:06"), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // The comment goes where the file system keeps one.
    const QString probe = sources() + QStringLiteral("/probe");
    ASSERT_TRUE(QFile(probe).open(QIODevice::WriteOnly));
    // Not every file system can keep a comment. A trial on a scratch file decides whether the
    // comment checks mean anything here; the time stamp is checked either way.
    if (FileMeta::setComment(probe, QStringLiteral("x"))) {
        EXPECT_EQ(FileMeta::comment(image.filePath()), QStringLiteral("All rights reserved"));
        EXPECT_TRUE(FileMeta::comment(out(QStringLiteral("thumbnails/s.jpg"))).isEmpty());
    }
    EXPECT_NE(QFileInfo(out(QStringLiteral("thumbnails/s.jpg"))).lastModified().date().year(), 2001);
}

// Someone who may write "images" puts something else under the picture's name after it is written, just before its
// stamp: a named pipe (opened for writing, it waits for a reader) or a second name of another file (the stamp would
// land on that file). The stamp passes over either, the build goes on, and the other file keeps its time and has no
// comment. Should the stamp wait on the pipe, a reader opens it after a while, so that the test fails, not hangs.
TEST_F(WriterTest, StampPassesOverAPipeOrASecondNameOfAnotherFile)
{
    WaterVars.nonvisual_modifiedbox = true;
    WaterVars.nonvisual_modified = QStringLiteral("2001-02-03 04:05:06");
    WaterVars.nonvisual_commentbox = true;
    WaterVars.nonvisual_comment = QStringLiteral("All rights reserved");
    const QString photo = fixture(QStringLiteral("s.jpg"), quadrants(200, 100));
    const QString other = sources() + QStringLiteral("/other.txt");
    writeFile(other, "not a picture");
    const QDateTime otherTime = QFileInfo(other).lastModified();
    const QString image = out(QStringLiteral("images/s.jpg"));
    const QByteArray imageName = QFile::encodeName(image);
    for (const bool pipe : { true, false }) {
        SCOPED_TRACE(pipe ? "named pipe" : "second name");
        siteRun.products.clear();
        addProduct(QStringLiteral("s"), photo, QStringLiteral("2"));
        std::atomic_bool swapped = false;
        // The hook acts only at the stamp of this image, when the picture is already written, and
        // swaps the file under its name just before the stamp reaches it. It refers to local
        // variables, so it must be removed before they go out of scope.
        setFolderChangeHook([&](FolderChange change, const QString& path) {
            if (change != FolderChange::Stamp || !path.endsWith(QLatin1String("/images/s.jpg")))
                return;
            ::unlink(imageName.constData());
            swapped = pipe ? ::mkfifo(imageName.constData(), 0600) == 0
                           : ::link(QFile::encodeName(other).constData(), imageName.constData()) == 0;
        });
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
        bool waitedOnThePipe = false;
        std::thread reader([&] {
            std::unique_lock<std::mutex> held(lock);
            // For the second name there is nothing to wait on, so the thread ends at once. For the
            // pipe it returns as soon as the build reports that it is done and steps in only after
            // 20 seconds.
            if (!pipe || ended.wait_for(held, std::chrono::seconds(20), [&] { return done; }))
                return;
            waitedOnThePipe = true;
            // Opening a pipe for reading without blocking succeeds even with no writer, and it
            // releases a writer stuck in its own open. The descriptor stays open until the build
            // ends, so that the writer does not lose its reader halfway.
            const int fd = ::open(imageName.constData(), O_RDONLY | O_NONBLOCK);
            ended.wait(held, [&] { return done; });
            if (fd >= 0)
                ::close(fd);
        });
        QString description;
        // The result is kept and checked only after the join. Leaving the test while the thread is
        // still joinable would end the whole program.
        const bool created = imgCreate(siteRun, 0, description).page;
        {
            // The flag is set under the lock the reader waits with, so the reader cannot miss the
            // change between testing it and going to sleep.
            const std::lock_guard<std::mutex> held(lock);
            done = true;
        }
        ended.notify_all();
        reader.join();
        setFolderChangeHook(nullptr);
        // Without this check the test would pass even if the hook had never run and the stamp had
        // met the ordinary picture.
        EXPECT_TRUE(swapped);
        EXPECT_FALSE(waitedOnThePipe);
        EXPECT_TRUE(created);
        EXPECT_EQ(QFileInfo(other).lastModified(), otherTime);
        EXPECT_TRUE(FileMeta::comment(other).isEmpty());
        EXPECT_EQ(bytesOf(other), QByteArray("not a picture"));
        ::unlink(imageName.constData());
    }
}

TEST_F(WriterTest, ProgressShowsEachStepAndTheThumbnail)
{
    prefs.ImgHeight = true;
    siteRun.NewRollName = QStringLiteral("Spring");
    addProduct(QStringLiteral("a"), fixture(QStringLiteral("a.jpg"), quadrants(400, 300)));
    addProduct(QStringLiteral("t"), QString());
    RecordingProgress progress;
    siteRun.buildProgress = &progress;
    for (int i = 0; i < 2; ++i) {
        QString description;
        EXPECT_TRUE(imgCreate(siteRun, i, description));
    }
    siteRun.buildProgress = nullptr;
    // Each entry is the heading and the step joined by a bar. The product with a picture reports
    // five steps in the order the work is done; the text product goes straight to its page.
    const QStringList expected = {
        QStringLiteral("File #1 of 2|Scaling and creating image"),
        QStringLiteral("File #1 of 2|Creating Image file in image Folder"),
        QStringLiteral("File #1 of 2|Copying Image to Image Folder for Roll Spring"),
        QStringLiteral("File #1 of 2|Creating Thumbnail file in Thumbnail Folder for RollSpring"),
        QStringLiteral("File #1 of 2|Creating html file for Image 1 for Roll Spring"),
        QStringLiteral("File #2 of 2|Creating html file for Image 2 for Roll Spring"),
    };
    EXPECT_EQ(progress.texts, expected);
    EXPECT_EQ(progress.values, (QList<int> { 0, 0, 100 }));
    // Only the product with a picture shows a thumbnail, 400 x 300 brought to a height of 100.
    EXPECT_EQ(progress.thumbnails, QList<QSize> { QSize(133, 100) });
}

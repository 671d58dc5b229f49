// A scaled image of a marked product is made from a reduced decode, marked with every measure reduced alike. It
// must look like the picture marked at full size and then scaled: this compares the two over a table of watermark
// settings by their peak signal-to-noise ratio, which must be at least kMinPsnr decibels.

#include "imaging/DescriptionTokens.h"
#include "imaging/ProductImageJob.h"
#include "imaging/WatermarkRenderer.h"
#include "platform/PictureScaling.h"

#include "support/PictureCompare.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// By the usual 8-bit definition, 35 dB is a root mean square error of about 4.5 levels out of 255.
// Lowering it lets larger differences in the place, size or colour of a mark pass in both tests.
constexpr double kMinPsnr = 35.0;

// A photo-like picture: soft gradients under overlapping shapes of many colours, with fine grain.
QImage photoLike(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // The fixed seed gives the same numbers on each run, so a result close to the limit does not
    // come and go.
    QRandomGenerator random(20261217);
    QPainter p(&image);
    QLinearGradient sky(0, 0, w, h);
    sky.setColorAt(0, QColor(70, 120, 190));
    sky.setColorAt(1, QColor(220, 180, 120));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 160; ++i) {
        const QColor c(random.bounded(256), random.bounded(256), random.bounded(256), 160);
        // The upper bound is exclusive: a width of 1600 gives diameters from 20 to 319. The width
        // must be at least 105, or the range is empty.
        const int d = random.bounded(20, w / 5);
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        // The height is 5 to 14 tenths of the width in whole numbers, so d = 100 gives 50 to 140.
        // The point is the corner of the bounding box, so shapes may run past the right and bottom
        // edges, where they are clipped.
        p.drawEllipse(random.bounded(w), random.bounded(h), d, d * random.bounded(5, 15) / 10);
    }
    // The rows are written directly from here on, so painting must be finished and the painter
    // must have let go of the image first.
    p.end();
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The bounds give -6 to 6. One value goes to all three channels of a pixel, so the
            // grain changes brightness rather than colour.
            const int n = random.bounded(-6, 7);
            const QRgb px = line[x];
            // qRgb keeps only the low eight bits of each channel: without the clamp, 253 + 6 = 259
            // would wrap to 3 and leave dark specks in bright areas.
            line[x] = qRgb(std::clamp(qRed(px) + n, 0, 255), std::clamp(qGreen(px) + n, 0, 255),
                std::clamp(qBlue(px) + n, 0, 255));
        }
    }
    return image;
}

// A logo: a dark disc and a red bar on white, so that transparency mode leaves its white out.
QImage logo(int w, int h)
{
    // Shapes are placed as fractions of the size, so a logo of any size has the same layout. At
    // 120 x 80 the disc spans x 12 to 72 and the bar x 66 to 114; they overlap a little and keep a
    // white margin all round.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 60));
    p.drawEllipse(QRectF(w * 0.1, h * 0.1, w * 0.5, h * 0.8));
    p.setBrush(QColor(200, 20, 20));
    p.drawRect(QRectF(w * 0.55, h * 0.35, w * 0.4, h * 0.3));
    return image;
}

// The sources: a JPEG and a PNG of 1600 x 1200, a JPEG of odd sides (1599 x 1201) and a large one (4000 x 3000).
enum class Source { Jpeg, Png, OddJpeg, LargeJpeg };

// One row of the table. The members after the setter have defaults, so a row names only what
// differs, but they are filled by position: to give a source, a row must also give the rotation
// and the height.
struct Case {
    const char* label;
    // Changes the fresh settings of one case in place. A setter that uses textAt must call it
    // first, because the assignment replaces the whole watermark object and drops whatever was set
    // before.
    std::function<void(WaterVarsModule&, FrameVarsModule&)> set;
    // Applied to the source before it is marked, so positions and borders refer to the turned
    // picture. As the labels have it, 1 is clockwise, 2 a half turn and 3 counter-clockwise.
    const char* rotation = "0";
    const char* height = "300"; // the scaled height
    Source source = Source::Jpeg;
};

// Positions run down each column before going to the next: position / 3 is the column from the
// left and position % 3 the row from the top. Position 5 is therefore column 1, row 2, the lower
// center.
WaterVarsModule textAt(int position)
{
    WaterVarsModule w;
    w.W1Text = QStringLiteral("Proof 2026");
    w.W1Size = 60;
    w.W1Color = QColor(120, 0, 20);
    w.W1Transparency = 200;
    w.W1Position = position;
    // Set again here because the returned object replaces the one on which the test loop has
    // already set this value.
    w.W2Transparency = 255;
    return w;
}

} // namespace

// Each case goes two ways from the same file: the reference is read, turned, marked and scaled,
// while markReduced gets the job and the target size worked out from that reference. Both results
// are then brought to the target and compared, so a difference comes from marking at reduced size
// or from the reduced decode itself.
TEST(ReducedMarking, LooksLikeMarkingAtFullSizeThenScaling)
{
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("proof_0412.jpg"));
    const QString png = dir.filePath(QStringLiteral("proof_0413.png"));
    const QString odd = dir.filePath(QStringLiteral("proof_0414.jpg"));
    const QString large = dir.filePath(QStringLiteral("proof_0415.jpg"));
    const QImage source = photoLike(1600, 1200);
    // Both ways read the saved file, not the picture in memory, so the JPEG loss is in both and
    // does not count against the reduced one.
    ASSERT_TRUE(source.save(jpeg, "JPEG", 92));
    ASSERT_TRUE(source.save(png, "PNG"));
    // Odd sides do not divide evenly: a quarter of 1599 x 1201 is 399.75 x 300.25. The real scale
    // of a reduced decode then differs slightly from its nominal fraction, and measures must still
    // land in place.
    ASSERT_TRUE(photoLike(1599, 1201).save(odd, "JPEG", 92));
    ASSERT_TRUE(photoLike(4000, 3000).save(large, "JPEG", 92));
    const QImage mark = logo(120, 80);

    QList<Case> cases;
    for (int position = 0; position < 9; ++position) {
        static const char* names[] = { "text upper left", "text middle left", "text lower left", "text upper center",
            "text middle center", "text lower center", "text upper right", "text middle right", "text lower right" };
        // The position is captured by value because the setter runs only after this loop has
        // ended.
        cases << Case { names[position], [position](WaterVarsModule& w, FrameVarsModule&) { w = textAt(position); } };
        static const char* markNames[] = { "image mark upper left", "image mark middle left", "image mark lower left",
            "image mark upper center", "image mark middle center", "image mark lower center", "image mark upper right",
            "image mark middle right", "image mark lower right" };
        cases << Case { markNames[position], [position, mark](WaterVarsModule& w, FrameVarsModule&) {
                           w.WIpicture = mark;
                           w.WIposition = position;
                       } };
    }
    cases << Case { "text bold italic underlined, rotated",
        [](WaterVarsModule& w, FrameVarsModule&) {
            w = textAt(4);
            w.W1Bold = w.W1Italic = w.W1Underline = true;
            w.W1Rotation = 35;
        } }
          << Case { "text scaled to a quarter",
                 [](WaterVarsModule& w, FrameVarsModule&) {
                     w = textAt(4);
                     w.W1Size = 12;
                     w.W1ScalePop = 1;
                     w.W1Scale = true;
                 } }
          << Case { "text scaled to the whole picture, shadowed",
                 [](WaterVarsModule& w, FrameVarsModule&) {
                     w = textAt(4);
                     w.W1ScalePop = 5;
                     w.W1Scale = true;
                     w.w1Shadow = true;
                 } }
          << Case { "text tiled and rotated",
                 [](WaterVarsModule& w, FrameVarsModule&) {
                     w = textAt(0);
                     w.W1Size = 36;
                     w.w1tile = true;
                     w.W1Rotation = 30;
                 } }
          << Case { "text bevelled, second text embossed at the same place",
                 [](WaterVarsModule& w, FrameVarsModule&) {
                     w = textAt(5);
                     w.W1Bevel = true;
                     w.w1BevelColor = QColor(250, 250, 0);
                     w.W2Text = QStringLiteral("second line");
                     w.W2Size = 40;
                     w.W2Position = 5;
                     w.w2emboss = true;
                 } }
          << Case { "text 1 embossed (its area becomes see-through)",
                 [](WaterVarsModule& w, FrameVarsModule&) {
                     w = textAt(4);
                     w.W1Size = 120;
                     w.W1Emboss = true;
                 } }
          << Case { "text 2 scaled by its width, at a custom point",
                 [](WaterVarsModule& w, FrameVarsModule&) {
                     w.W1Transparency = 255;
                     w.W2Text = QStringLiteral("custom place");
                     w.W2Size = 20;
                     w.W2Transparency = 120;
                     w.W2ScalePop = 2;
                     w.W2Scale = true;
                     w.W2Custom = true;
                     // At a quarter of the size this point is (175, 83.25), so its second
                     // coordinate falls between two pixels.
                     w.W2PicX = QStringLiteral("700");
                     w.W2PicY = QStringLiteral("333");
                 } }
          << Case { "file name token",
                 [](WaterVarsModule& w, FrameVarsModule&) {
                     w = textAt(8);
                     w.W1Text = QStringLiteral("PROOF <!--ZippetFileName-->");
                 } }
          << Case { "image mark scaled to half the picture",
                 [mark](WaterVarsModule& w, FrameVarsModule&) {
                     w.WIpicture = mark;
                     w.WIposition = 4;
                     w.WiScale = true;
                     w.WiScalePop = 2;
                 } }
          << Case { "image mark tiled",
                 [](WaterVarsModule& w, FrameVarsModule&) {
                     // At a quarter of the size a tile is 10 x 7.5. If tiles are laid edge to
                     // edge, rounding 7.5 to 8 would add half a pixel per row, a drift of 20
                     // pixels over the 40 rows of a 1200-pixel height.
                     w.WIpicture = logo(40, 30);
                     w.witile = true;
                 } }
          << Case { "image mark at a custom point, unscaled, odd size",
                 [](WaterVarsModule& w, FrameVarsModule&) {
                     w.WIpicture = logo(77, 53);
                     w.WICustom = true;
                     w.WIPicX = QStringLiteral("333");
                     w.WIPicY = QStringLiteral("517");
                 } }
          << Case { "borders of four thicknesses",
                 [](WaterVarsModule& w, FrameVarsModule&) {
                     // Each side has its own thickness and colour, so exchanged sides would show.
                     // At a quarter, 7, 13 and 21 become 1.75, 3.25 and 5.25, so three of the four
                     // borders have fractional thickness.
                     w.BorderTop = w.BorderRight = w.BorderLeft = w.BorderBottom = true;
                     w.BorderTopHeight = 7;
                     w.BorderRightHeight = 13;
                     w.BorderLeftHeight = 21;
                     w.BorderBottomHeight = 40;
                     w.BorderTopColor = QColor(204, 204, 204);
                     w.BorderRightColor = QColor(0, 0, 0);
                     w.BorderLeftColor = QColor(255, 255, 255);
                     w.BorderBottomColor = QColor(200, 0, 0);
                 } }
          << Case { "transparency mode: text, band and image mark",
                 [mark](WaterVarsModule& w, FrameVarsModule&) {
                     w = textAt(4);
                     w.W1Type = true;
                     w.W1Color = QColor(128, 128, 128);
                     w.BorderBottom = true;
                     w.BorderBottomHeight = 33;
                     w.BorderBottomColor = QColor(160, 160, 160);
                     w.WIpicture = mark;
                     w.WIposition = 0;
                 } }
          << Case { "transparency mode: tiled image mark",
                 [](WaterVarsModule& w, FrameVarsModule&) {
                     w.W1Type = true;
                     w.WIpicture = logo(50, 50);
                     w.witile = true;
                 } }
          << Case { "simple frame, see-through band",
                 [](WaterVarsModule& w, FrameVarsModule& f) {
                     w = textAt(4);
                     w.ShowFrame = true;
                     f.Frame_border_width = 11;
                     f.Matte_width = 18;
                     f.Frame_transparency = 60;
                     f.Frame_border_color = QColor(250, 250, 250);
                     f.Matte_color = QColor(40, 20, 10);
                 } }
          << Case { "image frame stretched",
                 [mark](WaterVarsModule& w, FrameVarsModule& f) {
                     w.ShowFrame = true;
                     f.Frame_Type = 1;
                     f.Frame_border_width = 30;
                     f.Matte_width = 10;
                     // The 3:2 shape differs from the 4:3 source, so stretching it scales the two
                     // axes unequally.
                     f.Single_image_frame = logo(300, 200);
                     f.single_image_scaleup = true;
                 } }
          << Case { "image frame assembled",
                 [](WaterVarsModule& w, FrameVarsModule& f) {
                     w.ShowFrame = true;
                     f.Frame_Type = 1;
                     f.Frame_border_width = 40;
                     f.Matte_width = 3;
                     f.Single_image_frame = logo(200, 160);
                 } }
          << Case { "quarter turn clockwise", [](WaterVarsModule& w, FrameVarsModule&) { w = textAt(2); }, "1" }
          << Case { "half turn, with a band",
                 [](WaterVarsModule& w, FrameVarsModule&) {
                     w = textAt(6);
                     w.BorderLeft = true;
                     w.BorderLeftHeight = 30;
                     w.BorderLeftColor = QColor(0, 90, 0);
                 },
                 "2" }
          << Case { "quarter turn counter-clockwise, image mark",
                 [mark](WaterVarsModule& w, FrameVarsModule&) {
                     w.WIpicture = mark;
                     w.WIposition = 8;
                 },
                 "3" }
          << Case { "an eighth of the source", [](WaterVarsModule& w, FrameVarsModule&) { w = textAt(4); }, "0", "150" }
          << Case { "a source that is no JPEG",
                 [mark](WaterVarsModule& w, FrameVarsModule&) {
                     w = textAt(4);
                     w.WIpicture = mark;
                 },
                 "0", "300", Source::Png }
          << Case { "small image mark tiled on an odd-sized source, turned, at an odd height",
                 [](WaterVarsModule& w, FrameVarsModule&) {
                     // The turned source is 1201 x 1599, and going from 1599 to 333 is a factor of
                     // about 4.8. Neither the tile, the source nor the target height fits a whole
                     // reduction, which makes drift between tiles most likely to show.
                     w.WIpicture = logo(41, 29);
                     w.witile = true;
                 },
                 "1", "333", Source::OddJpeg }
          << Case { "simple frame around a tiled image mark",
                 [mark](WaterVarsModule& w, FrameVarsModule& f) {
                     w.WIpicture = mark;
                     w.witile = true;
                     w.ShowFrame = true;
                     f.Frame_border_width = 7;
                     f.Matte_width = 9;
                     f.Frame_transparency = 100;
                     f.Frame_border_color = QColor(255, 0, 0);
                 } }
          << Case { "image frame around a small tiled mark on an odd-sized source, turned, at an odd height",
                 [](WaterVarsModule& w, FrameVarsModule& f) {
                     w.WIpicture = logo(41, 29);
                     w.witile = true;
                     w.ShowFrame = true;
                     f.Frame_Type = 1;
                     f.Frame_border_width = 12;
                     f.Matte_width = 5;
                     f.Single_image_frame = logo(90, 90);
                 },
                 "1", "333", Source::OddJpeg }
          << Case { "frame and text in transparency mode on an odd-sized source",
                 [](WaterVarsModule& w, FrameVarsModule& f) {
                     w = textAt(2);
                     w.W1Type = true;
                     w.W1Color = QColor(100, 100, 100);
                     w.ShowFrame = true;
                     f.Frame_border_width = 3;
                     f.Matte_width = 6;
                     f.Frame_transparency = 50;
                     f.Matte_color = QColor(0, 0, 90);
                 },
                 "0", "333", Source::OddJpeg }
          << Case { "large image mark tiled",
                 [](WaterVarsModule& w, FrameVarsModule&) {
                     // The tile goes into 4000 x 3000 about 1.9 times across and 2.3 times down,
                     // so copies are cut off at the edges.
                     w.WIpicture = logo(2100, 1300);
                     w.witile = true;
                 },
                 "0", "300", Source::LargeJpeg }
          << Case { "large image mark at its own size, lower right",
                 [](WaterVarsModule& w, FrameVarsModule&) {
                     w.WIpicture = logo(2500, 1700);
                     w.WIposition = 8;
                 },
                 "0", "300", Source::LargeJpeg }
          << Case { "image mark scaled to the whole of a large picture, transparency mode",
                 [mark](WaterVarsModule& w, FrameVarsModule&) {
                     w.W1Type = true;
                     w.WIpicture = mark;
                     w.WiScale = true;
                     w.WiScalePop = 5;
                     w.WIposition = 4;
                 },
                 "0", "300", Source::LargeJpeg };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new object for each case keeps settings from leaking into the next one.
        auto settings = std::make_shared<ImageBuildSettings>();
        settings->scaled = true;
        settings->scaledHeight = QString::fromLatin1(c.height);
        settings->thumbHeight = QStringLiteral("100");
        settings->watermark = true;
        settings->water.W1Transparency = 255;
        settings->water.W2Transparency = 255;
        // This must come before the job is filled, since the job's texts are made from the text
        // that the case sets here.
        c.set(settings->water, settings->frame);

        ImageJob job;
        job.sourcePath = c.source == Source::Png ? png
            : c.source == Source::OddJpeg        ? odd
            : c.source == Source::LargeJpeg      ? large
                                                 : jpeg;
        job.rotation = QString::fromLatin1(c.rotation);
        // Tokens are replaced using the path of this source. The reference below takes the
        // finished texts from the job, so both ways draw the same words.
        job.w1Text = CreateNewDesc(job.sourcePath, settings->water.W1Text, TokenTarget::Picture);
        job.w2Text = CreateNewDesc(job.sourcePath, settings->water.W2Text, TokenTarget::Picture);
        job.settings = settings;

        // The reference: the whole source marked at full size, then scaled.
        WaterVarsModule water = settings->water;
        // Only this copy gets the finished texts; the settings shared with the job keep their
        // tokens.
        water.W1Text = job.w1Text;
        water.W2Text = job.w2Text;
        const watermarking::RenderResult full = watermarking::WaterMarkImg(
            rotatedImage(readPicture(job.sourcePath), job.rotation), water, settings->frame);
        // A failed ASSERT leaves the whole test, so the remaining cases do not run, whereas a
        // failed EXPECT lets the table go on.
        ASSERT_FALSE(full.image.isNull());
        // The target comes from the marked picture, not from the source, because a frame makes the
        // picture larger and can change its proportions.
        const QSize target = scaledImageSize(full.image.size(), settings->scaledHeight);
        const QImage reference = smoothScaled(full.image, target);

        QStringList messages;
        // The flag asks for an unmarked twin as well, which only the other test needs.
        const ReducedMarking m = markReduced(job, PictureFile::probe(job.sourcePath), target, false, messages);
        EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(QLatin1Char('|')));
        ASSERT_FALSE(m.marked.isNull());
        // Although the returned picture is small, this size is in full-scale pixels and must equal
        // that of the reference, frame included.
        EXPECT_EQ(m.markedSize, full.image.size());
        // The mark was drawn on a reduced picture, not on the whole source.
        EXPECT_LE(m.marked.height(), m.markedSize.height() / 2);
        // Together with the check above, a picture 1200 high with a target of 300 must be marked
        // at a height of 300 to 600. Anything lower would have to be enlarged and would lose
        // detail.
        EXPECT_GE(m.marked.height(), target.height());
        const double db = psnr(reference, smoothScaled(m.marked, target));
        EXPECT_GE(db, kMinPsnr);
        // Stores the value in the test report under the label. Labels must stay distinct, as a
        // repeated key replaces the earlier value.
        RecordProperty(c.label, QString::number(db, 'f', 1).toStdString());
    }
}

// Checks the sizes that markReduced reports for a turned and framed job, and that the twin it
// returns for the same job shows the turned source without text or frame.
TEST(ReducedMarking, UnmarkedTwinIsTheWholeReducedSource)
{
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("twin.jpg"));
    const QImage source = photoLike(1600, 1200);
    ASSERT_TRUE(source.save(jpeg, "JPEG", 92));
    auto settings = std::make_shared<ImageBuildSettings>();
    settings->watermark = true;
    settings->water.W1Text = QStringLiteral("mark");
    settings->water.W1Size = 80;
    settings->water.W1Transparency = 255;
    settings->water.ShowFrame = true;
    ImageJob job;
    job.sourcePath = jpeg;
    job.rotation = QStringLiteral("1");
    job.w1Text = settings->water.W1Text;
    job.settings = settings;
    QStringList messages;
    const ReducedMarking m = markReduced(job, PictureFile::probe(jpeg), QSize(300, 400), true, messages);
    EXPECT_EQ(m.turnedSize, QSize(1200, 1600));
    // The default frame adds 7 pixels on each side: 1200 + 14 and 1600 + 14.
    EXPECT_EQ(m.markedSize, QSize(1214, 1614));
    // A quarter of the source is the smallest decode that still gives 300 x 400 from the framed picture.
    EXPECT_EQ(m.unmarked.size(), QSize(300, 400));
    // A quarter of 1214 x 1614 would be about 303 x 403, so the exact size shows that the frame
    // was not simply added around the quarter-size picture.
    EXPECT_EQ(m.marked.size(), QSize(300, 400)); // framed straight at the size asked for
    const QImage full = rotatedImage(readPicture(jpeg), job.rotation);
    // Both are brought down to half the twin's size, which evens out differences between the
    // decoder's reduction and the smooth scaling. A crop, a wrong turn or a leftover mark would
    // still lower the value.
    EXPECT_GE(psnr(smoothScaled(full, QSize(150, 200)), smoothScaled(m.unmarked, QSize(150, 200))), kMinPsnr);
}

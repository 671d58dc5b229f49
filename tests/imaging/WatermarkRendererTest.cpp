/*
 * Checks watermark rendering by comparing single pixels, ink bounds and returned anchors with
 * worked-out values. Most tests start from neutral settings, switch on the feature under test,
 * render onto a flat-coloured picture and treat each pixel that differs from the background as
 * ink. Cases that expect a clean run go through a helper that also demands an empty message list;
 * those that need messages or anchors call the renderer directly. Placement and text layout are
 * also tested without drawing, by passing in the previous position and seeing whether it is kept.
 * The settings are plain values, so a case can copy a base and change a few fields.
 */
#include "imaging/WatermarkRenderer.h"

#include "support/QtPrinters.h"
#include "support/Recorders.h"

#include <QColorSpace>
#include <QElapsedTimer>
#include <QLocale>
#include <QPainter>
#include <QtConcurrent>

#include <gtest/gtest.h>

using namespace watermarking;

namespace {

// The picture has no alpha channel, so an alpha channel in a result must come from the render. The
// emboss test depends on that.
QImage filled(int w, int h, QColor c)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

// Forces alpha to 255 because qRgb() builds opaque values, and a see-through pixel would otherwise
// not compare equal to the same colour. It therefore hides alpha differences; a test about
// transparency has to read qAlpha() itself.
QRgb opaque(const QImage& image, int x, int y)
{
    return image.pixel(x, y) | 0xff000000;
}

// Bounding box of the pixels that differ from the background colour.
QRect inkRect(const QImage& image, QRgb background)
{
    // Starts as a null rectangle, and uniting a null rectangle with another gives the other one. A
    // picture without ink therefore returns QRect(), which several tests compare against to prove
    // that nothing was drawn.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (opaque(image, x, y) != (background | 0xff000000))
                ink = ink.united(QRect(x, y, 1, 1));
    return ink;
}

// Settings with nothing switched on; texts black at full level, like the factory values.
WaterVarsModule plain()
{
    WaterVarsModule s;
    // Text levels below 255 lighten the colour towards white, so tests that look for exact text
    // colours need the full level in both texts.
    s.W1Transparency = 255;
    s.W2Transparency = 255;
    return s;
}

// Positions run down the columns: position / 3 is the column from left to right and position % 3
// the row from top to bottom. Position 5 is thus column 1, row 2: lower centre.
WaterVarsModule withText1(const QString& text, int size, int position)
{
    WaterVarsModule s = plain();
    s.W1Text = text;
    s.W1Size = size;
    s.W1Position = position;
    return s;
}

QImage render(const QImage& picture, const WaterVarsModule& s, const FrameVarsModule& frame = {})
{
    // The message check is an EXPECT, so a failing render is recorded and the image still goes
    // back to the caller. Tests that provoke messages must call WaterMarkImg themselves.
    const RenderResult r = WaterMarkImg(picture, s, frame);
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(QLatin1Char('|')).toStdString();
    return r.image;
}

} // namespace

// ---- whole renders ---------------------------------------------------------------------------------------------

TEST(WatermarkRender, NothingOnLeavesThePixelsInBothModes)
{
    // Each pixel gets its own colour (red up to 59 * 4 = 236, green up to 39 * 6 = 234, both
    // within a byte), so a shift, a rescale or a swapped axis would show up in the comparison.
    QImage source(60, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            source.setPixel(x, y, qRgb(x * 4, y * 6, 90));
    for (bool transparency : { false, true }) {
        SCOPED_TRACE(transparency ? "transparency" : "brightness");
        WaterVarsModule s = plain();
        // This one switch selects the mode for the whole render, image mark and borders included,
        // not just for text 1.
        s.W1Type = transparency;
        const QImage out = render(source, s);
        ASSERT_EQ(out.size(), source.size());
        // QImage equality also looks at the pixel format, and the renderer may return another one,
        // so the result is brought back to the source's format first.
        EXPECT_EQ(out.convertToFormat(QImage::Format_RGB32), source);
    }
}

TEST(WatermarkRender, BorderBandsPaintInOrderTopRightLeftBottom)
{
    // Four different thicknesses and colours make a mix-up of two sides visible at the probes.
    WaterVarsModule s = plain();
    s.BorderTop = s.BorderRight = s.BorderLeft = s.BorderBottom = true;
    s.BorderTopHeight = 5;
    s.BorderRightHeight = 6;
    s.BorderLeftHeight = 7;
    s.BorderBottomHeight = 8;
    s.BorderTopColor = Qt::red;
    s.BorderRightColor = Qt::green;
    s.BorderLeftColor = Qt::blue;
    s.BorderBottomColor = Qt::yellow;
    const QImage out = render(filled(400, 300, Qt::gray), s);
    struct Probe {
        int x, y;
        QRgb expected;
    };
    // Edge probes come in pairs, the last painted pixel and its unpainted neighbour: the right
    // band starts at 400 - 6 = 394 and the bottom one at 300 - 8 = 292. The corner probes fix the
    // paint order, since the band painted later covers the earlier one. Qt::gray is (160, 160,
    // 164).
    const Probe probes[] = {
        { 200, 4, qRgb(255, 0, 0) }, { 200, 5, qRgb(160, 160, 164) }, // top band, 5 thick
        { 394, 150, qRgb(0, 255, 0) }, { 393, 150, qRgb(160, 160, 164) }, { 6, 150, qRgb(0, 0, 255) },
        { 7, 150, qRgb(160, 160, 164) }, { 200, 292, qRgb(255, 255, 0) }, { 200, 291, qRgb(160, 160, 164) },
        { 3, 2, qRgb(0, 0, 255) }, // left over top
        { 397, 2, qRgb(0, 255, 0) }, // right over top
        { 397, 296, qRgb(255, 255, 0) }, // bottom over right
        { 3, 296, qRgb(255, 255, 0) }, // bottom over left
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(opaque(out, p.x, p.y), p.expected);
    }
}

TEST(WatermarkRender, TransparencyModeTurnsColoursIntoSeeThroughLevels)
{
    struct Case {
        QColor band;
        QRgb expected; // on a (0, 0, 200) picture, see-through parts show white
        int tolerance;
    };
    // The band's grey level says how much white replaces the picture. For 128, blue becomes 128 +
    // 200 * 127 / 255, about 228, while red and green go from 0 to 128. The ends of the scale must
    // be exact; the middle gets a tolerance of 2 for rounding in the blend.
    const Case cases[] = {
        { Qt::black, qRgb(0, 0, 200), 0 },
        { Qt::white, qRgb(255, 255, 255), 0 },
        { QColor(128, 128, 128), qRgb(128, 128, 228), 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band.name().toStdString());
        WaterVarsModule s = plain();
        s.W1Type = true;
        s.BorderTop = true;
        s.BorderTopHeight = 10;
        s.BorderTopColor = c.band;
        const QImage out = render(filled(50, 40, QColor(0, 0, 200)), s);
        const QRgb px = opaque(out, 25, 5);
        EXPECT_NEAR(qRed(px), qRed(c.expected), c.tolerance);
        EXPECT_NEAR(qGreen(px), qGreen(c.expected), c.tolerance);
        EXPECT_NEAR(qBlue(px), qBlue(c.expected), c.tolerance);
        EXPECT_EQ(opaque(out, 25, 20), qRgb(0, 0, 200)); // below the band: unchanged
    }
}

TEST(WatermarkRender, ImageMarkIsDrawnAtEachNamedPosition)
{
    struct Case {
        int position;
        QPoint topLeft;
    };
    // A 100 x 50 mark on 400 x 300 keeps a margin of 5. Across that gives 5, (400 - 100) / 2 = 150
    // and 400 - 100 - 5 = 295; down it gives 5, (300 - 50) / 2 = 125 and 300 - 50 - 5 = 245.
    const Case cases[] = {
        { 0, { 5, 5 } },
        { 1, { 5, 125 } },
        { 2, { 5, 245 } },
        { 3, { 150, 5 } },
        { 4, { 150, 125 } },
        { 5, { 150, 245 } },
        { 6, { 295, 5 } },
        { 7, { 295, 125 } },
        { 8, { 295, 245 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        WaterVarsModule s = plain();
        s.WIpicture = filled(100, 50, Qt::red);
        s.WIposition = c.position;
        const RenderResult r = WaterMarkImg(filled(400, 300, Qt::white), s, {});
        EXPECT_EQ(r.markTopLeft, c.topLeft);
        EXPECT_EQ(inkRect(r.image, qRgb(255, 255, 255)), QRect(c.topLeft, QSize(100, 50)));
    }
}

TEST(WatermarkRender, ImageMarkTilesEveryWidthAndHeightPlusFive)
{
    WaterVarsModule s = plain();
    s.WIpicture = filled(20, 10, Qt::red);
    s.witile = true;
    const QImage out = render(filled(100, 50, Qt::white), s);
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 50; ++y) {
            // Tiles start at (0, 0), without the margin of the named positions. One step is 20 + 5
            // = 25 across and 10 + 5 = 15 down, so columns 20 to 24 are a gap and column 25 opens
            // the next tile. The row starting at 45 is cut off by the picture's edge after 5 of
            // its 10 lines.
            const bool inTile = x % 25 < 20 && y % 15 < 10;
            ASSERT_EQ(opaque(out, x, y), inTile ? qRgb(255, 0, 0) : qRgb(255, 255, 255)) << x << "," << y;
        }
}

TEST(WatermarkRender, ImageMarkInTransparencyModeLeavesItsWhiteOut)
{
    QImage mark = filled(20, 10, Qt::white);
    // The temporary painter is destroyed at the end of this statement, which finishes painting
    // before the mark is copied into the settings.
    QPainter(&mark).fillRect(0, 0, 10, 10, QColor(128, 128, 128));
    WaterVarsModule s = plain();
    s.W1Type = true;
    s.WIpicture = mark;
    s.WICustom = true;
    // The custom corner (10, 10) puts the grey half at x 10 to 19 and the white half at x 20 to
    // 29, which is why the probes below sit at x 15 and 25.
    s.WIPicX = QStringLiteral("10");
    s.WIPicY = QStringLiteral("10");
    const QImage out = render(filled(50, 40, QColor(0, 0, 200)), s);
    EXPECT_NEAR(qRed(opaque(out, 15, 15)), 128, 2); // grey part: half see-through
    EXPECT_EQ(opaque(out, 25, 15), qRgb(0, 0, 200)); // white part: not drawn
    // The settings' own mark is untouched: a later render in brightness mode draws its white again.
    EXPECT_EQ(s.WIpicture, mark);
    s.W1Type = false;
    EXPECT_EQ(opaque(render(filled(50, 40, QColor(0, 0, 200)), s), 25, 15), qRgb(255, 255, 255));
}

TEST(WatermarkRender, ImageMarkIsScaledFromTheOriginalForEveryPicture)
{
    // A gradient is needed here: a flat mark would look the same however often it was rescaled.
    QImage mark(40, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            mark.setPixel(x, y, qRgb(x * 6, y * 12, 255 - x * 6));
    WaterVarsModule s = plain();
    s.WIpicture = mark;
    s.WiScale = true;
    s.WiScalePop = 1;
    const QImage big = filled(2000, 1000, Qt::white);
    const QImage small = filled(200, 100, Qt::white);
    const QImage first = render(small, s);
    // The large render scales the mark to 500 x 250 and the small ones to 50 x 25. If a scaled
    // copy were kept in the settings or between calls, the next small render would start from that
    // copy and differ from the first.
    render(big, s);
    const QImage again = render(small, s);
    EXPECT_EQ(first, again);
    EXPECT_EQ(s.WIpicture, mark);
}

TEST(WatermarkRender, ImageMarkPlacementTable)
{
    struct Case {
        const char* name;
        QSize target;
        bool scale;
        int pop;
        int position;
        bool custom;
        const char* x;
        const char* y;
        QSize markSize;
        QPoint topLeft;
        // A failed placement still carries a position, the previous one, together with an empty
        // mark.
        bool failed;
    };
    // Arithmetic behind the less obvious rows: centring a 100 x 75 mark on 400 x 300 gives y = 225
    // / 2, cut to 112. A mark larger than its target gets negative corners, 60 - 100 - 5 = -45 and
    // 40 - 50 - 5 = -15, and is not clamped. A quarter of 3 pixels is below 1 and leaves a zero
    // size, which counts as failure.
    const Case cases[] = {
        { "25% takes the target's proportions", { 400, 300 }, true, 1, 4, false, "", "", { 100, 75 }, { 150, 112 },
            false },
        { "index 5 is 95%", { 1000, 800 }, true, 5, 0, false, "", "", { 950, 760 }, { 5, 5 }, false },
        { "unknown index is 50%", { 1000, 800 }, true, 9, 0, false, "", "", { 500, 400 }, { 5, 5 }, false },
        { "index 0 keeps the size", { 400, 300 }, true, 0, 0, false, "", "", { 100, 50 }, { 5, 5 }, false },
        { "scaling off keeps the size", { 400, 300 }, false, 3, 8, false, "", "", { 100, 50 }, { 295, 245 }, false },
        { "custom overrides", { 400, 300 }, false, 0, 8, true, "40", "abc", { 100, 50 }, { 40, 0 }, false },
        { "custom reads leading numbers", { 400, 300 }, false, 0, 0, true, "12.9px", "-3", { 100, 50 }, { 12, -3 },
            false },
        { "unknown position keeps the previous one", { 400, 300 }, false, 0, 12, false, "", "", { 100, 50 }, { 77, 88 },
            false },
        { "larger than the target", { 60, 40 }, false, 0, 8, false, "", "", { 100, 50 }, { -45, -15 }, false },
        { "zero size is a failure", { 3, 3 }, true, 1, 0, false, "", "", { 0, 0 }, { 77, 88 }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaterVarsModule s = plain();
        s.WIpicture = filled(100, 50, Qt::red);
        s.WiScale = c.scale;
        s.WiScalePop = c.pop;
        s.WIposition = c.position;
        s.WICustom = c.custom;
        s.WIPicX = QString::fromLatin1(c.x);
        s.WIPicY = QString::fromLatin1(c.y);
        // Height comes before width in this call; the targets that aren't square would expose a
        // swap. The point (77, 88) stands for the previous position and matches no computed
        // corner, so seeing it in a result means that it was kept.
        const ImageMarkPlacement p = WaterMarkImgSubImg(s, c.target.height(), c.target.width(), QPoint(77, 88));
        EXPECT_EQ(p.failed, c.failed);
        EXPECT_EQ(p.mark.size(), c.markSize);
        EXPECT_EQ(p.topLeft, c.topLeft);
    }
}

TEST(WatermarkRender, FailedMarkScalingIsReportedAndTheRenderGoesOn)
{
    WaterVarsModule s = plain();
    s.WIpicture = filled(10, 10, Qt::red);
    s.WiScale = true;
    s.WiScalePop = 1;
    // A quarter of a 3 x 3 picture rounds down to no pixels at all, so the mark is dropped with
    // one message while the picture itself must still come back, unmarked.
    const RenderResult r = WaterMarkImg(filled(3, 3, Qt::white), s, {});
    EXPECT_EQ(r.messages, QStringList { QStringLiteral("Error in watermarkImgSubImg") });
    ASSERT_FALSE(r.image.isNull());
    EXPECT_EQ(inkRect(r.image, qRgb(255, 255, 255)), QRect());
}

TEST(WatermarkRender, MissingPictureIsAFailure)
{
    // Unlike a failed mark, a null picture leaves nothing to return, so the image is null as well.
    const RenderResult r = WaterMarkImg(QImage(), plain(), {});
    EXPECT_TRUE(r.image.isNull());
    EXPECT_EQ(r.messages, QStringList { QStringLiteral("Error in watermarkImg") });
}

// A frame of 1,000,000 pixels said only "error in drawbox" and "Error in watermarkImg": each says, after its own
// words, why the picture cannot be framed and what to change, at full size and reduced alike; a width as large as an
// int adds up without overflow.
TEST(WatermarkRender, AFrameTooLargeToDrawSaysWhyAndWhatToChange)
{
    struct Case {
        int border;
        int matte;
        const char* framed; // the framed picture of 200 x 150
    };
    // Each side grows by twice the sum of border and matte: 200 + 2 * (1,000,000 + 5) = 2,000,210.
    // The last row needs more than 32 bits even before the original size is added.
    const Case cases[] = {
        { 1000000, 5, "2,000,210 x 2,000,160" },
        { 40000, 0, "80,200 x 80,150" },
        { 2147483647, 2147483647, "8,589,934,788 x 8,589,934,738" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.border);
        WaterVarsModule s = plain();
        s.ShowFrame = true;
        FrameVarsModule f;
        f.Frame_border_width = c.border;
        f.Matte_width = c.matte;
        // The numbers are formatted with the English locale by name, so the expected digit
        // grouping does not depend on the machine's settings. The order of the list matters: the
        // inner step reports first, then the whole render.
        const QStringList said = { QStringLiteral("error in drawbox: a frame border of %1 and a matte of %2 pixels on "
                                                  "each side would make the framed picture %3 pixels, more than the "
                                                  "65,535 pixels a side a framed picture may have. Please make the "
                                                  "frame's border or matte narrower in the watermark settings.")
                                       .arg(QLocale(QLocale::English).toString(c.border),
                                           QLocale(QLocale::English).toString(c.matte), QLatin1String(c.framed)),
            QStringLiteral("Error in watermarkImg: the picture could not be framed") };
        const RenderResult full = WaterMarkImg(filled(200, 150, Qt::white), s, f);
        EXPECT_TRUE(full.image.isNull());
        EXPECT_EQ(full.messages, said);
        // A picture reduced to a quarter, framed at a small size.
        const RenderResult reduced = WaterMarkImg(filled(50, 38, Qt::white), s, f, QSize(200, 150), QSize(60, 45));
        EXPECT_TRUE(reduced.image.isNull());
        // The reduced picture must give the same text, with sizes worked out from the 200 x 150
        // original passed as an extra argument and not from the 50 x 38 pixels being drawn.
        EXPECT_EQ(reduced.messages, said);
        // For the largest row, 8,589,934,788 wrapped to 32 bits would be 196. That is positive and
        // looks harmless, so the check compares with the original width and not with zero.
        EXPECT_GE(f.framedSize(QSize(200, 150)).width(), 200) << "no side wraps around";
    }
}

TEST(WatermarkRender, FrameIsAddedInBothModesAndTheMatteDoesNotShowThroughTheWatermark)
{
    for (bool transparency : { false, true }) {
        SCOPED_TRACE(transparency ? "transparency" : "brightness");
        WaterVarsModule s = plain();
        s.W1Type = transparency;
        s.ShowFrame = true;
        s.BorderTop = true;
        s.BorderTopHeight = 10;
        // In transparency mode white is the fully see-through level, so this band is where a black
        // matte lying underneath would become visible.
        s.BorderTopColor = Qt::white;
        const QImage out = render(filled(400, 300, Qt::blue), s);
        // The default frame settings add 7 pixels on each side. The band therefore covers rows 7
        // to 16 of the framed picture, and the probe at row 10 falls inside it.
        ASSERT_EQ(out.size(), QSize(414, 314));
        EXPECT_EQ(opaque(out, 3, 3), qRgb(0, 0, 0)); // matte
        EXPECT_EQ(opaque(out, 200, 10), qRgb(255, 255, 255)); // the white band, not the black matte
        EXPECT_EQ(opaque(out, 200, 200), qRgb(0, 0, 255)); // the picture at (7, 7)
    }
}

TEST(WatermarkRender, ColourSpaceIsKept)
{
    QImage source = filled(80, 60, Qt::gray);
    // Only tags the image; the pixel values stay as they are. The tag is easily lost whenever a
    // render step creates a new image, hence the loop over both modes, with and without a frame.
    source.setColorSpace(QColorSpace::DisplayP3);
    for (bool transparency : { false, true })
        for (bool frame : { false, true }) {
            SCOPED_TRACE(testing::Message() << transparency << frame);
            WaterVarsModule s = withText1(QStringLiteral("Proof"), 20, 4);
            s.W1Type = transparency;
            // Emboss adds the alpha step in brightness mode, one more place where the colour space
            // has to be carried over.
            s.W1Emboss = true;
            s.ShowFrame = frame;
            EXPECT_EQ(render(source, s).colorSpace(), QColorSpace(QColorSpace::DisplayP3));
        }
}

// ---- text marks ------------------------------------------------------------------------------------------------

TEST(WatermarkText, NamedPositionsPlaceTheInkByTheBaselineCentre)
{
    // Capitals without descenders: the ink ends on the baseline.
    struct Case {
        int position;
        const char* name;
    };
    const Case cases[] = {
        { 0, "Upper Left" },
        { 1, "Middle Left" },
        { 2, "Lower Left" },
        { 3, "Upper Center" },
        { 4, "Middle Center" },
        { 5, "Lower Center" },
        { 6, "Upper Right" },
        { 7, "Middle Right" },
        { 8, "Lower Right" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WaterVarsModule s = withText1(QStringLiteral("HEH"), 40, c.position);
        const RenderResult r = WaterMarkImg(filled(400, 300, Qt::white), s, {});
        const QRect ink = inkRect(r.image, qRgb(255, 255, 255));
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_NEAR(ink.center().x(), r.anchor1.x(), 3);
        // QRect::bottom() is the last inked row, so one is added to get the baseline just below
        // it.
        EXPECT_NEAR(ink.bottom() + 1, r.anchor1.y(), 2);
        const int column = c.position / 3;
        // Margins of 10 and 5 pixels, plus the glyphs' own side bearings.
        if (column == 0)
            EXPECT_NEAR(ink.left(), 10, 6);
        else if (column == 1)
            EXPECT_NEAR(ink.center().x(), 200, 2);
        else
            EXPECT_NEAR(ink.right(), 395, 6);
        // The baseline comes from the point size and the picture height, not from font metrics, so
        // a tolerance of 0 is right here while the ink checks above need some slack.
        const int row = c.position % 3;
        if (row == 0)
            EXPECT_NEAR(r.anchor1.y(), 30, 0); // 40 - 40/4
        else if (row == 1)
            EXPECT_NEAR(r.anchor1.y(), 160, 0); // (300 + 20) / 2
        else
            EXPECT_NEAR(r.anchor1.y(), 280, 0); // 290 - 10
    }
}

TEST(WatermarkText, LayoutRulesForSharedPositionsCustomPointsAndUnknownIndexes)
{
    struct Case {
        const char* name;
        const char* text1;
        int position1;
        bool custom1;
        const char* text2;
        int position2;
        bool custom2;
        QPoint anchor1; // {-1, -1}: not checked
        QPoint anchor2;
    };
    // A 300 x 300 picture; text 1 size 20, text 2 size 24; previous anchors (11, 12) and (21, 22).
    const Case cases[] = {
        { "both lower center: text 1 above text 2", "One", 5, false, "Two", 5, false, { 150, 266 }, { 150, 284 } },
        { "both upper center: text 2 below by its size", "One", 3, false, "Two", 3, false, { 150, 15 }, { 150, 48 } },
        { "both middle left", "One", 1, false, "Two", 1, false, { -1, 145 }, { -1, 168 } },
        { "sharing compares indexes even for a custom text 2", "One", 1, false, "Two", 1, true, { -1, 145 }, { 0, 0 } },
        { "empty text 1: text 2 alone, text 1 kept", "", 5, false, "Two", 5, false, { 11, 12 }, { 150, 284 } },
        { "empty text 1 with a custom point", "", 5, true, "Two", 5, false, { 0, 0 }, { 150, 284 } },
        { "index 9 and -1 keep the previous anchors", "One", 9, false, "Two", -1, false, { 11, 12 }, { 21, 22 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaterVarsModule s = plain();
        s.W1Text = QString::fromLatin1(c.text1);
        s.W1Size = 20;
        s.W1Position = c.position1;
        s.W1Custom = c.custom1;
        s.W2Text = QString::fromLatin1(c.text2);
        s.W2Size = 24;
        s.W2Position = c.position2;
        s.W2Custom = c.custom2;
        const TextLayout layout = WaterMarkTextLayout(s, 300, 300, { 11, 12 }, { 21, 22 });
        // The marker -1 skips only x, which in the left column depends on the measured text width.
        // The y value is compared in each row.
        if (c.anchor1.x() != -1) {
            EXPECT_EQ(layout.anchor1.x(), c.anchor1.x());
        }
        EXPECT_EQ(layout.anchor1.y(), c.anchor1.y());
        if (c.anchor2.x() != -1) {
            EXPECT_EQ(layout.anchor2.x(), c.anchor2.x());
        }
        EXPECT_EQ(layout.anchor2.y(), c.anchor2.y());
    }
}

TEST(WatermarkText, ColourAndBrightnessLevelInAKnownSpot)
{
    const QImage white = filled(300, 120, Qt::white);
    // Where solid black text covers a pixel completely, a coloured text shows its colour exactly.
    WaterVarsModule s = withText1(QStringLiteral("IIII"), 90, 4);
    s.W1Bold = true;
    const QImage black = render(white, s);
    // Stays negative until a spot is found. The outer loop tests it too, because the break leaves
    // only the inner loop.
    QPoint solid(-1, -1);
    for (int y = 0; y < black.height() && solid.x() < 0; ++y)
        for (int x = 0; x < black.width(); ++x)
            if (opaque(black, x, y) == qRgb(0, 0, 0) && opaque(black, x + 1, y) == qRgb(0, 0, 0)) {
                solid = QPoint(x, y);
                break;
            }
    // Has to be fatal: without a valid spot the cases below would read outside the image.
    ASSERT_GE(solid.x(), 0);

    struct Case {
        const char* name;
        QColor colour;
        int level;
        bool transparency;
        QColor picture;
        QRgb expected;
        int tolerance;
    };
    // A brightness level adds 255 - level to each channel, capped at 255. Level 155 adds 100, so
    // (200, 0, 0) becomes (255, 100, 100); level 0 adds 255 and turns any colour white, which is
    // tested on black to make it visible.
    const Case cases[] = {
        { "level 255 keeps the colour", QColor(200, 0, 0), 255, false, Qt::white, qRgb(200, 0, 0), 0 },
        { "lower levels lighten", QColor(200, 0, 0), 155, false, Qt::white, qRgb(255, 100, 100), 0 },
        { "level 0 gives white", QColor(10, 20, 30), 0, false, Qt::black, qRgb(255, 255, 255), 0 },
        { "transparency: black changes nothing", Qt::black, 255, true, QColor(0, 0, 200), qRgb(0, 0, 200), 0 },
        { "transparency: white shows white", Qt::white, 255, true, QColor(0, 0, 200), qRgb(255, 255, 255), 0 },
        { "transparency: grey lets half through", QColor(128, 128, 128), 255, true, QColor(0, 0, 200),
            qRgb(128, 128, 228), 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only colour, level and mode change in the copy. The glyphs must stay where the black
        // render put them, or the solid spot would no longer be covered.
        WaterVarsModule t = s;
        t.W1Color = c.colour;
        t.W1Transparency = c.level;
        t.W1Type = c.transparency;
        const QRgb px = opaque(render(filled(300, 120, c.picture), t), solid.x(), solid.y());
        EXPECT_NEAR(qRed(px), qRed(c.expected), c.tolerance);
        EXPECT_NEAR(qGreen(px), qGreen(c.expected), c.tolerance);
        EXPECT_NEAR(qBlue(px), qBlue(c.expected), c.tolerance);
    }
}

TEST(WatermarkText, EffectsAndTheirOrder)
{
    const QImage white = filled(300, 150, Qt::white);
    WaterVarsModule base = withText1(QStringLiteral("HH"), 60, 4); // effect offset 60/30 + 2 = 4
    const QRect plainInk = inkRect(render(white, base), qRgb(255, 255, 255));

    auto countColour = [](const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += opaque(image, x, y) == colour;
        // The comparison counts as 0 or 1. Only exact matches count, so softened glyph edges are
        // left out and the thresholds below ask for solid areas of the colour.
        return n;
    };

    WaterVarsModule shadow = base;
    shadow.w1Shadow = true;
    shadow.W1Bevel = true; // the shadow wins
    shadow.w1BevelColor = Qt::green;
    const QImage shadowed = render(white, shadow);
    const QRect shadowInk = inkRect(shadowed, qRgb(255, 255, 255));
    // The shadow reaches below the text by the effect offset and leaves the left edge alone,
    // whereas a bevel widens all four sides. The absence of green then confirms that the bevel was
    // skipped, not merely covered.
    EXPECT_EQ(shadowInk.bottom(), plainInk.bottom() + 4);
    EXPECT_EQ(shadowInk.left(), plainInk.left());
    EXPECT_GT(countColour(shadowed, qRgb(107, 107, 107)), 20);
    EXPECT_EQ(countColour(shadowed, qRgb(0, 255, 0)), 0);

    WaterVarsModule bevel = base;
    bevel.W1Bevel = true;
    bevel.w1BevelColor = Qt::green;
    const QImage bevelled = render(white, bevel);
    EXPECT_EQ(inkRect(bevelled, qRgb(255, 255, 255)), plainInk.adjusted(-4, -4, 4, 4));
    EXPECT_GT(countColour(bevelled, qRgb(0, 255, 0)), 20);

    // Text 1's emboss in brightness mode makes the text area partly see-through; text 2's does not.
    WaterVarsModule emboss = base;
    emboss.W1Emboss = true;
    const QImage embossed = render(white, emboss);
    EXPECT_TRUE(embossed.hasAlphaChannel());
    // Starts at the largest possible alpha so that the scan finds the minimum.
    int lowest = 255;
    for (int y = 0; y < embossed.height(); ++y)
        for (int x = 0; x < embossed.width(); ++x)
            lowest = std::min(lowest, qAlpha(embossed.pixel(x, y)));
    // The mask's grey is taken away from full opacity: 255 - 107 = 148. The corner pixel, far from
    // the text, must keep 255.
    EXPECT_EQ(lowest, 148); // grey 107 in the mask
    EXPECT_EQ(qAlpha(embossed.pixel(0, 0)), 255);

    WaterVarsModule emboss2 = plain();
    emboss2.W2Text = QStringLiteral("HH");
    emboss2.W2Size = 60;
    emboss2.W2Position = 4;
    emboss2.w2emboss = true;
    EXPECT_FALSE(render(white, emboss2).hasAlphaChannel());
}

TEST(WatermarkText, RotationIsCounterClockwiseAndScalingFollowsThePicture)
{
    const QImage white = filled(400, 400, Qt::white);
    WaterVarsModule s = withText1(QStringLiteral("HHHHHH"), 30, 4);
    const QRect flat = inkRect(render(white, s), qRgb(255, 255, 255));
    EXPECT_GT(flat.width(), 2 * flat.height());
    // Seen from the anchor at x = 200, a counter-clockwise quarter turn points the letters' tops
    // to the left, so the ink ends at the anchor. Turned the other way it would begin there and
    // extend to the right.
    s.W1Rotation = 90;
    const QImage turned = render(white, s);
    const QRect upright = inkRect(turned, qRgb(255, 255, 255));
    EXPECT_GT(upright.height(), 2 * upright.width());
    // Counter-clockwise: the text now stands left of its anchor and reads upwards from it.
    EXPECT_LE(upright.right(), 200 + 2);

    // Text 2 scales by the width alone: 90% of the share, as measured in the default font.
    WaterVarsModule scaled = plain();
    scaled.W2Text = QStringLiteral("Scaled text");
    scaled.W2Size = watermarking::kDefaultFontSize;
    scaled.W2Position = 4;
    scaled.W2ScalePop = 2;
    const QRect ink = inkRect(render(filled(800, 200, Qt::white), scaled), qRgb(255, 255, 255));
    // Scale index 2 stands for half the width: 800 * 0.5 * 0.9 = 360 pixels. The picture is only
    // 200 high, so a rule that also used the height would give another width. The slack of 12
    // covers rounding to a font size and side bearings.
    EXPECT_NEAR(ink.width(), 800 * 0.5 * 0.9, 12);
}

TEST(WatermarkText, TilingCoversThePictureAndIsBounded)
{
    WaterVarsModule s = withText1(QStringLiteral("X"), 20, 0);
    s.w1tile = true;
    const RenderResult r = WaterMarkImg(filled(300, 200, Qt::white), s, {});
    ASSERT_TRUE(r.messages.isEmpty());
    // Ink in each quarter shows that the tiling runs in both directions, without fixing the exact
    // step, which depends on the measured text.
    for (const QRect& quarter :
        { QRect(0, 0, 150, 100), QRect(150, 0, 150, 100), QRect(0, 100, 150, 100), QRect(150, 100, 150, 100) }) {
        SCOPED_TRACE(testing::Message() << quarter.x() << "," << quarter.y());
        EXPECT_FALSE(inkRect(r.image.copy(quarter), qRgb(255, 255, 255)).isEmpty());
    }
    // The anchor is left where the loops ended: past the picture's width.
    EXPECT_GT(r.anchor1.x(), 300);
    EXPECT_GT(r.anchor1.y(), 200);

    // A text that measures nothing would be drawn at every pixel; it finishes quickly.
    WaterVarsModule empty = withText1(QString(QChar(0x200B)), 20, 0);
    empty.w1tile = true;
    // The picture has 3000 * 2000 = 6 million pixels, so one text draw for each would far exceed
    // the limit; ten seconds leaves plenty of room for a slow machine.
    QElapsedTimer timer;
    timer.start();
    const RenderResult big = WaterMarkImg(filled(3000, 2000, Qt::white), empty, {});
    EXPECT_FALSE(big.image.isNull());
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST(WatermarkText, MissingFontsFallBackToTheSameFont)
{
    const QImage white = filled(300, 100, Qt::white);
    WaterVarsModule s = withText1(QStringLiteral("Proof copy"), 30, 4);
    // The reference names the fallback family outright. An unknown name and an empty one must then
    // match it pixel for pixel, which makes the output independent of how the system would
    // substitute fonts.
    s.W1FontName = QString::fromLatin1(kFallbackFamily);
    const QImage reference = render(white, s);
    for (const char* name : { "No Such Font Anywhere", "" }) {
        SCOPED_TRACE(name);
        s.W1FontName = QString::fromLatin1(name);
        EXPECT_EQ(render(white, s), reference);
    }
}

TEST(WatermarkText, TextRowsComeBackAsTheMarksAnchors)
{
    WaterVarsModule s = withText1(QStringLiteral("a.jpg"), 20, 0);
    s.W2Text = QStringLiteral("plain");
    s.W2Size = 20;
    s.W2Position = 8;
    const RenderResult r = WaterMarkImg(filled(200, 100, Qt::white), s, {});
    EXPECT_FALSE(r.image.isNull());
    EXPECT_EQ(r.anchor1.y(), 15); // upper row: h - h/4 with h = 20
    EXPECT_EQ(r.anchor2.y(), 85); // lower row: (100 - 10) - 20/4
}

TEST(WatermarkText, RendersAreTheSameOnManyThreadsAtOnce)
{
    // Switches on tiling, rotation, bevel, a scaled mark, a border and a frame together, so that
    // state shared between renders in one of these steps has a chance to show up as a differing
    // image.
    WaterVarsModule s = withText1(QStringLiteral("Proof"), 24, 4);
    s.w1tile = true;
    s.W1Rotation = 30;
    s.W1Bevel = true;
    s.w1BevelColor = Qt::red;
    s.W2Text = QStringLiteral("Second");
    s.W2Size = 18;
    s.W2Position = 8;
    s.WIpicture = filled(30, 20, Qt::blue);
    s.WiScale = true;
    s.WiScalePop = 1;
    s.BorderTop = true;
    s.BorderTopHeight = 4;
    s.BorderTopColor = Qt::green;
    s.ShowFrame = true;
    const QImage source = filled(320, 240, Qt::gray);
    const QImage single = render(source, s);
    // Sixteen placeholder items; their values are ignored and only the number of runs counts.
    QList<int> runs(16);
    const QList<QImage> images
        = QtConcurrent::blockingMapped(runs, [&](int) { return WaterMarkImg(source, s, FrameVarsModule()).image; });
    // The blocking call returns after all runs are done, so the settings and source captured by
    // reference outlive the workers. Each result is compared with the render made alone
    // beforehand.
    for (const QImage& image : images)
        EXPECT_EQ(image, single);
}

TEST(WatermarkText, EffectOffsetGrowsWithThePointSize)
{
    struct Case {
        int size;
        int offset;
    };
    // The offset is size / 30 + 2 in whole numbers: 29 gives 0 + 2, 30 gives 1 + 2 and 60 gives 2
    // + 2. The pair 29 and 30 pins the step. A bevel is used to measure it because it grows the
    // ink by the offset on all four sides.
    const Case cases[] = { { 29, 2 }, { 30, 3 }, { 60, 4 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        WaterVarsModule s = withText1(QStringLiteral("HH"), c.size, 4);
        const QImage white = filled(300, 200, Qt::white);
        const QRect plainInk = inkRect(render(white, s), qRgb(255, 255, 255));
        s.W1Bevel = true;
        s.w1BevelColor = Qt::red;
        const QRect bevelInk = inkRect(render(white, s), qRgb(255, 255, 255));
        EXPECT_EQ(bevelInk, plainInk.adjusted(-c.offset, -c.offset, c.offset, c.offset));
    }
}

TEST(WatermarkText, TileBasesFromTheMeasuredWidth)
{
    // Unscaled: the horizontal base is the width itself and the vertical one the point size.
    WaterVarsModule s = withText1(QStringLiteral("Proof"), 20, 0);
    const TextLayout unscaled = WaterMarkTextLayout(s, 300, 200, {}, {});
    EXPECT_EQ(unscaled.text1.referenceWidth, 0);
    EXPECT_GT(unscaled.text1.width, 0);
    EXPECT_EQ(unscaled.text1.tileBaseX, unscaled.text1.width);
    EXPECT_EQ(unscaled.text1.tileBaseY, 20);

    // Scaled so small that it measures nothing: a negative base, and tiled it draws no tiles at all.
    s = withText1(QStringLiteral("Hello"), 1, 0);
    s.W1ScalePop = 1;
    s.w1tile = true;
    const TextLayout tiny = WaterMarkTextLayout(s, 20, 20, {}, {});
    // A width of zero alone does not stop the tiling; the negative base does. The render below
    // confirms that the loop then ends without drawing, while the layout call by itself only
    // computes.
    EXPECT_EQ(tiny.text1.width, 0);
    EXPECT_LT(tiny.text1.tileBaseX, 0);
    const RenderResult r = WaterMarkImg(filled(20, 20, Qt::white), s, {});
    EXPECT_EQ(inkRect(r.image, qRgb(255, 255, 255)), QRect());
    EXPECT_LT(r.anchor1.x(), 20); // the loop ended where it started
}

TEST(WatermarkRender, PictureHandedOverIsMarkedInPlaceAndAKeptOneStaysUnmarked)
{
    // A site build hands over a 24-megapixel picture so that it is held once; a caller that keeps its picture
    // must still get it back untouched.
    WaterVarsModule s = withText1(QStringLiteral("PROOF"), 20, 4);
    s.BorderBottom = true;
    s.BorderBottomHeight = 5;
    s.BorderBottomColor = QColor(204, 204, 204);
    for (const bool handOver : { true, false }) {
        SCOPED_TRACE(handOver ? "handed over" : "kept");
        QImage picture = filled(200, 100, Qt::white);
        // The address is only compared later, not read through. constBits() is used because it
        // does not detach a shared image, so taking the address cannot itself cause a copy.
        const uchar* pixels = picture.constBits();
        const RenderResult r = handOver ? WaterMarkImg(std::move(picture), s, {}) : WaterMarkImg(picture, s, {});
        ASSERT_FALSE(r.image.isNull());
        // A handed-over picture has a single owner, so painting can reuse its buffer. A kept one
        // is still shared with the caller, and the first write must detach into a new buffer. An
        // extra copy of the picture held during the render would break the first case.
        EXPECT_EQ(r.image.constBits() == pixels, handOver);
        EXPECT_EQ(opaque(r.image, 100, 97), qRgb(204, 204, 204));
        // The crop stops at row 90, above the band in rows 95 to 99, so ink found here can only
        // come from the text.
        EXPECT_FALSE(inkRect(r.image.copy(0, 0, 200, 90), qRgb(255, 255, 255)).isEmpty());
        // After a move the picture's contents may no longer be relied on, so only the kept one is
        // examined.
        if (!handOver) {
            EXPECT_EQ(inkRect(picture, qRgb(255, 255, 255)), QRect());
        }
    }
}

#include "model/FrameVars.h"

#include <QColorSpace>
#include <QPainter>

#include <gtest/gtest.h>

#include "support/PictureCompare.h"

namespace {

QImage filled(int w, int h, QColor c)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

QRgb rgb(int r, int g, int b)
{
    return qRgb(r, g, b);
}

// Colour of a pixel without its alpha, so that formats compare alike.
QRgb at(const QImage& image, int x, int y)
{
    return image.pixel(x, y) | 0xff000000;
}

struct Probe {
    int x, y;
    QRgb expected;
};

void expectProbes(const QImage& image, std::initializer_list<Probe> probes)
{
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << "pixel (" << p.x << ", " << p.y << ")");
        EXPECT_EQ(at(image, p.x, p.y), p.expected);
    }
}

// A 100 x 100 frame image with a colour for each corner and each edge sample (2 pixels past the corners).
QImage cornerFrame()
{
    QImage frame = filled(100, 100, Qt::gray);
    QPainter p(&frame);
    p.fillRect(0, 0, 20, 20, Qt::red); // top-left corner
    p.fillRect(80, 0, 20, 20, Qt::green); // top-right corner
    p.fillRect(0, 80, 20, 20, Qt::blue); // bottom-left corner
    p.fillRect(80, 80, 20, 20, Qt::yellow); // bottom-right corner
    p.fillRect(22, 0, 20, 20, Qt::magenta); // top edge sample
    p.fillRect(0, 22, 20, 20, Qt::cyan); // left edge sample
    p.fillRect(80, 22, 20, 20, Qt::darkRed); // right edge sample
    p.fillRect(22, 80, 20, 20, Qt::darkBlue); // bottom edge sample
    return frame;
}

} // namespace

TEST(FrameVars, DefaultsGiveAnInvisibleBandAroundABlackMatte)
{
    FrameVarsModule frame;
    const QImage framed = frame.DrawFrame(filled(400, 300, Qt::red));
    ASSERT_EQ(framed.size(), QSize(414, 314));
    const QRgb red = rgb(255, 0, 0), black = rgb(0, 0, 0), white = rgb(255, 255, 255);
    expectProbes(framed,
        {
            { 7, 7, red }, { 406, 306, red }, { 200, 150, red }, // the picture at (m + b, m + b), own size
            { 6, 6, black }, { 3, 150, black }, { 407, 150, black }, // the matte
            { 1, 1, black }, // inner half of the band: the matte shows through
            { 0, 0, white }, { 413, 313, white }, { 200, 0, white }, // outer half of the band: nothing drawn
        });
}

TEST(FrameVars, SolidBandCoversTheOutermostPixels)
{
    FrameVarsModule frame;
    frame.Frame_border_width = 10;
    frame.Matte_width = 0;
    frame.Frame_transparency = 100;
    frame.Frame_border_color = QColor(255, 0, 0);
    const QImage framed = frame.DrawFrame(filled(400, 300, Qt::blue));
    ASSERT_EQ(framed.size(), QSize(420, 320));
    const QRgb red = rgb(255, 0, 0), blue = rgb(0, 0, 255);
    expectProbes(framed,
        {
            { 0, 0, red },
            { 9, 9, red },
            { 5, 160, red },
            { 414, 160, red },
            { 210, 5, red },
            { 210, 315, red },
            { 419, 319, red },
            { 10, 10, blue },
            { 409, 309, blue },
        });
}

TEST(FrameVars, HalfOpaqueBandBlendsOverWhiteOutsideAndMatteInside)
{
    FrameVarsModule frame;
    frame.Frame_border_width = 10;
    frame.Matte_width = 0;
    frame.Frame_transparency = 50;
    frame.Frame_border_color = QColor(255, 0, 0);
    const QImage framed = frame.DrawFrame(filled(40, 30, Qt::blue));
    const QColor outside = framed.pixelColor(1, 20); // white below the band
    const QColor inside = framed.pixelColor(8, 20); // black matte below the band
    EXPECT_EQ(outside.red(), 255);
    EXPECT_NEAR(outside.green(), 127, 2);
    EXPECT_NEAR(inside.red(), 128, 2);
    EXPECT_EQ(inside.green(), 0);
}

TEST(FrameVars, NoFrameDrawnForImageFrameWithoutImageOrUnknownType)
{
    for (int type : { 1, 2, -1 }) {
        SCOPED_TRACE(type);
        FrameVarsModule frame;
        frame.Frame_Type = type;
        const QImage framed = frame.DrawFrame(filled(40, 30, Qt::blue));
        ASSERT_EQ(framed.size(), QSize(54, 44));
        expectProbes(framed, { { 0, 0, rgb(255, 255, 255) }, { 6, 6, rgb(255, 255, 255) }, { 7, 7, rgb(0, 0, 255) } });
    }
}

TEST(FrameVars, AssembledFrameCopiesCornersAndStretchesEdgeSamples)
{
    FrameVarsModule frame;
    frame.Frame_border_width = 20;
    const QImage tiled = frame.tileSingleImage(cornerFrame(), 300, 500); // height first
    ASSERT_EQ(tiled.size(), QSize(500, 300));
    const QRgb white = rgb(255, 255, 255);
    expectProbes(tiled,
        {
            { 0, 0, rgb(255, 0, 0) }, { 19, 19, rgb(255, 0, 0) }, // corners pixel for pixel
            { 480, 0, rgb(0, 255, 0) }, { 499, 19, rgb(0, 255, 0) }, { 0, 280, rgb(0, 0, 255) },
            { 19, 299, rgb(0, 0, 255) }, { 480, 280, rgb(255, 255, 0) }, { 499, 299, rgb(255, 255, 0) },
            { 20, 10, rgb(255, 0, 255) }, { 250, 10, rgb(255, 0, 255) },
            { 479, 10, rgb(255, 0, 255) }, // top edge, exact
            { 250, 290, rgb(0, 0, 128) }, // bottom edge
            { 10, 20, rgb(0, 255, 255) }, { 10, 279, rgb(0, 255, 255) }, // left edge
            { 490, 150, rgb(128, 0, 0) }, // right edge
            { 10, 285, rgb(0, 0, 255) }, // the left edge runs on under the bottom-left corner, which covers it
            { 250, 150, white }, { 20, 20, white }, // the centre is not drawn
        });
}

TEST(FrameVars, SmallFrameImageGivesThinnerPieces)
{
    QImage small = filled(30, 30, Qt::magenta);
    QPainter(&small).fillRect(0, 0, 10, 10, Qt::red);
    FrameVarsModule frame;
    frame.Frame_border_width = 20; // 30 < 40: the pieces become 10 thick
    frame.Frame_Type = 1;
    frame.Matte_width = 3;
    frame.Single_image_frame = small;
    const QImage tiled = frame.tileSingleImage(small, 100, 100);
    expectProbes(tiled, { { 5, 5, rgb(255, 0, 0) }, { 15, 5, rgb(255, 0, 255) }, { 15, 15, rgb(255, 255, 255) } });
    // The picture still sits at m + b.
    const QImage framed = frame.DrawFrame(filled(50, 40, Qt::blue));
    ASSERT_EQ(framed.size(), QSize(96, 86));
    expectProbes(framed, { { 23, 23, rgb(0, 0, 255) }, { 22, 22, rgb(255, 255, 255) }, { 5, 5, rgb(255, 0, 0) } });
}

TEST(FrameVars, ZeroBorderDrawsNoPiecesAndTinyFramesStayInside)
{
    FrameVarsModule frame;
    frame.Frame_border_width = 0;
    const QImage none = frame.tileSingleImage(cornerFrame(), 50, 60);
    ASSERT_EQ(none.size(), QSize(60, 50));
    EXPECT_EQ(none.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(none.pixel(59, 49), qRgb(255, 255, 255));

    // A frame image too small for the 2-pixel step past the corner still gives pieces of its own colours.
    frame.Frame_border_width = 2;
    const QImage tiled = frame.tileSingleImage(filled(5, 5, Qt::green), 40, 40);
    EXPECT_EQ(tiled.pixel(20, 0), qRgb(0, 255, 0));
}

TEST(FrameVars, StretchedFrameImageCoversTheWholeResult)
{
    QImage halves = filled(50, 50, Qt::red);
    QPainter(&halves).fillRect(25, 0, 25, 50, Qt::blue);
    FrameVarsModule frame;
    frame.Frame_Type = 1;
    frame.single_image_scaleup = true;
    frame.Single_image_frame = halves;
    const QImage framed = frame.DrawFrame(filled(400, 300, Qt::green));
    ASSERT_EQ(framed.size(), QSize(414, 314));
    expectProbes(framed, { { 2, 157, rgb(255, 0, 0) }, { 411, 157, rgb(0, 0, 255) }, { 207, 157, rgb(0, 255, 0) } });
}

TEST(FrameVars, NullPictureGivesNoResultAndColourSpaceIsKept)
{
    FrameVarsModule frame;
    EXPECT_TRUE(frame.DrawFrame(QImage()).isNull());
    QImage p3 = filled(20, 10, Qt::red);
    p3.setColorSpace(QColorSpace::DisplayP3);
    EXPECT_EQ(frame.DrawFrame(p3).colorSpace(), QColorSpace(QColorSpace::DisplayP3));
}

TEST(FrameVars, FrameMadeAtAReducedSizeIsTheFullSizeFrameScaledDown)
{
    // A quarter-size copy of a 400 x 300 picture, framed straight at the size of the full-size framed picture
    // scaled to a quarter: each kind of frame looks like the full-size one scaled down (a peak signal-to-noise
    // ratio of at least 35 dB), also where the frame's edges fall between pixels (13 + 10 = 23 is no multiple of 4).
    const QImage full = filled(400, 300, Qt::blue);
    const QImage reduced = filled(100, 75, Qt::blue);
    struct Case {
        const char* label;
        int type;
        bool stretched;
    };
    const Case cases[]
        = { { "simple frame", 0, false }, { "image frame stretched", 1, true }, { "image frame assembled", 1, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FrameVarsModule frame;
        frame.Frame_Type = c.type;
        frame.Frame_border_width = 13;
        frame.Matte_width = 10;
        frame.Frame_transparency = 70;
        frame.Frame_border_color = Qt::red;
        frame.Matte_color = Qt::yellow;
        frame.Single_image_frame = cornerFrame();
        frame.single_image_scaleup = c.stretched;
        const QSize out(111, 86); // 446 x 346 at a quarter
        const QImage expected = frame.DrawFrame(full).scaled(out, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage made = frame.DrawFrame(reduced, full.size(), out);
        ASSERT_EQ(made.size(), out);
        EXPECT_GE(psnr(expected, made), 35.0);
    }
}

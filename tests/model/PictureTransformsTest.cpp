#include "model/Prefs.h"

#include <QImage>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/Recorders.h"

namespace {

// A 3 x 2 picture (W x H) with a different colour in every pixel:
//   a b c
//   d e f
QImage asymmetric()
{
    QImage p(3, 2, QImage::Format_RGB32);
    const QRgb colours[2][3] = { { 0xff110000, 0xff220000, 0xff330000 }, { 0xff004400, 0xff005500, 0xff006600 } };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            p.setPixel(x, y, colours[y][x]);
    return p;
}

// The picture as rows of colour codes, to compare positions at a glance.
std::vector<std::vector<QRgb>> pixels(const QImage& q)
{
    std::vector<std::vector<QRgb>> rows(size_t(q.height()), std::vector<QRgb>(size_t(q.width())));
    for (int y = 0; y < q.height(); ++y)
        for (int x = 0; x < q.width(); ++x)
            rows[size_t(y)][size_t(x)] = q.pixel(x, y);
    return rows;
}

class PictureTransformsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs.reset();
        prefs.ThumbField = "100";
    }
    void TearDown() override { prefs.reset(); }
};

TEST_F(PictureTransformsTest, TurnsMovePixelsWhereTheyBelong)
{
    const QRgb a = 0xff110000, b = 0xff220000, c = 0xff330000, d = 0xff004400, e = 0xff005500, f = 0xff006600;
    const QImage p = asymmetric();
    const QImage original = p.copy();

    // Clockwise: the left column (a d) becomes the top row read from the bottom: d a.
    EXPECT_EQ(pixels(prefs.RotateCW(p)), (std::vector<std::vector<QRgb>> { { d, a }, { e, b }, { f, c } }));
    // Counter-clockwise: the right column (c f) becomes the top row.
    EXPECT_EQ(pixels(prefs.rotateCCW(p)), (std::vector<std::vector<QRgb>> { { c, f }, { b, e }, { a, d } }));
    // Half turn, not a mirror.
    EXPECT_EQ(pixels(prefs.FlipVert(p)), (std::vector<std::vector<QRgb>> { { f, e, d }, { c, b, a } }));

    EXPECT_EQ(p, original); // the picture given is never changed
    EXPECT_EQ(pixels(prefs.rotateCCW(prefs.RotateCW(p))), pixels(p));
    EXPECT_EQ(pixels(prefs.FlipVert(prefs.FlipVert(p))), pixels(p));
    EXPECT_EQ(prefs.RotateCW(p).depth(), 32);

    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(0xff123456);
    for (const QImage& q : { prefs.RotateCW(one), prefs.rotateCCW(one), prefs.FlipVert(one) }) {
        EXPECT_EQ(q.size(), QSize(1, 1));
        EXPECT_EQ(q.pixel(0, 0), 0xff123456u);
    }
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

TEST_F(PictureTransformsTest, FitonscreenSizes)
{
    struct Case {
        const char* thumb;
        QSize in;
        QSize out;
    };
    const Case cases[] = {
        { "100", { 150, 100 }, { 150, 100 } }, // smaller than the preview: unchanged
        { "100", { 214, 179 }, { 214, 179 } },
        { "400", { 214, 179 }, { 214, 179 } }, // whatever the thumbnail height
        { "100", { 400, 300 }, { 133, 100 } },
        { "100", { 1000, 200 }, { 215, 43 } },
        { "100", { 215, 100 }, { 215, 100 } }, // exactly 215 wide is scaled (here to its own size)
        { "100", { 100, 180 }, { 55, 100 } }, // exactly 180 high is scaled
        { "250", { 400, 300 }, { 240, 180 } },
        { "250", { 1000, 200 }, { 900, 180 } }, // above 180 the width is not limited
        { "100", { 200, 300 }, { 66, 100 } }, // the fraction is dropped
        { "100.9", { 400, 300 }, { 133, 100 } },
        { "100px", { 400, 300 }, { 133, 100 } },
        // Left open: a thumbnail height of 0 or not a number fits the preview's height.
        { "0", { 400, 300 }, { 215, 161 } },
        { "", { 400, 300 }, { 215, 161 } },
        { "abc", { 300, 400 }, { 135, 180 } },
        { "-20", { 300, 400 }, { 135, 180 } },
        // A very thin picture keeps at least one pixel.
        { "100", { 10000, 2 }, { 215, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.thumb) + " " + std::to_string(c.in.width()) + "x" + std::to_string(c.in.height()));
        prefs.ThumbField = c.thumb;
        EXPECT_EQ(prefs.fitonscreenSize(c.in), c.out);
        QImage p(c.in, QImage::Format_RGB32);
        p.fill(Qt::gray);
        EXPECT_EQ(prefs.fitonscreen(p).size(), c.out);
    }
}

TEST_F(PictureTransformsTest, TurnThenFit)
{
    QImage p(300, 200, QImage::Format_RGB32);
    p.fill(Qt::red);
    EXPECT_EQ(prefs.RotateCW(p).size(), QSize(66, 100));
    EXPECT_EQ(prefs.FlipVert(p).size(), QSize(150, 100));
}

TEST_F(PictureTransformsTest, NoPicture)
{
    EXPECT_TRUE(prefs.RotateCW(QImage()).isNull());
    EXPECT_TRUE(prefs.rotateCCW(QImage()).isNull());
    EXPECT_TRUE(prefs.FlipVert(QImage()).isNull());
    EXPECT_TRUE(prefs.fitonscreen(QImage()).isNull());
    EXPECT_EQ(testNotifier().messages,
        (QStringList {
            "Error in RotateCW", "Error in RotateCCW", "Error in flip vertical", "An error occurred GetInfo" }));
}

} // namespace

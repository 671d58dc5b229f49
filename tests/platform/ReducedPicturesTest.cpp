// PNGs and TIFFs of every layout, decoded small for a window that shows them small or a build that scales them down:
// the size read from the header is the size the whole decode has, and the small decode is the whole decode scaled
// down, in its colour space, without the picture ever being decoded whole.

#include "platform/PictureScaling.h"
#include "platform/RowAverager.h"

#include "support/LargePhoto.h"
#include "support/PictureCompare.h"
#include "support/PictureWriters.h"

#include <QColorSpace>
#include <QTemporaryDir>

#include <variant>

#include <gtest/gtest.h>

namespace {

// Gives the ICC bytes that a case embeds in its file, so the readers meet the colour space as a
// profile inside the picture.
QByteArray iccOf(QColorSpace::NamedColorSpace space)
{
    return QColorSpace(space).iccProfile();
}

} // namespace

TEST(ReducedPictures, EveryKindOfPngAndTiffReadsSmallAsTheWholeDecodeScaledDown)
{
    using pictures::PngKind;
    using pictures::TiffKind;
    // The alternative held in kind picks the writer further down: a PngKind goes to writePng, a
    // TiffKind to writeTiff.
    struct Case {
        const char* label;
        std::variant<PngKind, TiffKind> kind;
    };
    // Fields are filled by position, so only trailing ones can be left out. A PngKind takes colour
    // type, bits, transparency, interlacing, gamma and profile. A TiffKind takes photometric kind,
    // bits, samples a pixel, kind of extra sample (-1 for none), separate planes, tile side (0 for
    // strips), rows a strip (0 for one strip), compression, orientation and profile. So {
    // PHOTOMETRIC_RGB, 8, 3, -1, false, 0, 8, COMPRESSION_LZW } is three 8-bit samples in strips
    // of 8 rows.
    const Case cases[] = {
        { "PNG, 8-bit RGB", PngKind { PNG_COLOR_TYPE_RGB, 8 } },
        { "PNG, 8-bit RGBA", PngKind { PNG_COLOR_TYPE_RGBA, 8 } },
        { "PNG, 16-bit RGB", PngKind { PNG_COLOR_TYPE_RGB, 16 } },
        { "PNG, 16-bit RGBA", PngKind { PNG_COLOR_TYPE_RGBA, 16 } },
        { "PNG, 8-bit grey", PngKind { PNG_COLOR_TYPE_GRAY, 8 } },
        { "PNG, 16-bit grey", PngKind { PNG_COLOR_TYPE_GRAY, 16 } },
        { "PNG, 1-bit grey", PngKind { PNG_COLOR_TYPE_GRAY, 1 } },
        { "PNG, 4-bit grey", PngKind { PNG_COLOR_TYPE_GRAY, 4 } },
        { "PNG, 8-bit grey and alpha", PngKind { PNG_COLOR_TYPE_GRAY_ALPHA, 8 } },
        { "PNG, 16-bit grey and alpha", PngKind { PNG_COLOR_TYPE_GRAY_ALPHA, 16 } },
        { "PNG, 8-bit palette with alphas", PngKind { PNG_COLOR_TYPE_PALETTE, 8, true } },
        { "PNG, 4-bit palette", PngKind { PNG_COLOR_TYPE_PALETTE, 4 } },
        { "PNG, 1-bit palette", PngKind { PNG_COLOR_TYPE_PALETTE, 1 } },
        { "PNG, RGB with a transparent colour", PngKind { PNG_COLOR_TYPE_RGB, 8, true } },
        { "PNG, grey with a transparent grey", PngKind { PNG_COLOR_TYPE_GRAY, 8, true } },
        { "PNG, 2-bit grey with a transparent grey", PngKind { PNG_COLOR_TYPE_GRAY, 2, true } },
        { "PNG, 16-bit grey with a transparent grey", PngKind { PNG_COLOR_TYPE_GRAY, 16, true } },
        { "PNG, interlaced 8-bit RGBA", PngKind { PNG_COLOR_TYPE_RGBA, 8, false, true } },
        { "PNG, interlaced 16-bit grey", PngKind { PNG_COLOR_TYPE_GRAY, 16, false, true } },
        { "PNG, interlaced palette", PngKind { PNG_COLOR_TYPE_PALETTE, 8, true, true } },
        { "PNG, gamma 1.8", PngKind { PNG_COLOR_TYPE_RGB, 8, false, false, 1.8 } },
        { "PNG, Adobe RGB profile", PngKind { PNG_COLOR_TYPE_RGB, 8, false, false, 0, iccOf(QColorSpace::AdobeRgb) } },
        { "PNG, 16-bit RGBA, Display P3 profile",
            PngKind { PNG_COLOR_TYPE_RGBA, 16, false, false, 0, iccOf(QColorSpace::DisplayP3) } },
        { "TIFF, 8-bit RGB, strips of 8 rows, LZW",
            TiffKind { PHOTOMETRIC_RGB, 8, 3, -1, false, 0, 8, COMPRESSION_LZW } },
        { "TIFF, 8-bit RGB in one strip, deflated",
            TiffKind { PHOTOMETRIC_RGB, 8, 3, -1, false, 0, 0, COMPRESSION_ADOBE_DEFLATE } },
        { "TIFF, 8-bit RGB in tiles", TiffKind { PHOTOMETRIC_RGB, 8, 3, -1, false, 64 } },
        { "TIFF, 8-bit RGB, one plane a sample", TiffKind { PHOTOMETRIC_RGB, 8, 3, -1, true } },
        { "TIFF, 8-bit RGB, JPEG-compressed YCbCr",
            TiffKind { PHOTOMETRIC_YCBCR, 8, 3, -1, false, 0, 16, COMPRESSION_JPEG } },
        { "TIFF, 8-bit RGBA", TiffKind { PHOTOMETRIC_RGB, 8, 4, EXTRASAMPLE_UNASSALPHA } },
        { "TIFF, 8-bit premultiplied RGBA in tiles",
            TiffKind { PHOTOMETRIC_RGB, 8, 4, EXTRASAMPLE_ASSOCALPHA, false, 32 } },
        { "TIFF, 8-bit RGB and a sample of no named kind",
            TiffKind { PHOTOMETRIC_RGB, 8, 4, EXTRASAMPLE_UNSPECIFIED } },
        { "TIFF, 16-bit RGB", TiffKind { PHOTOMETRIC_RGB, 16, 3, -1, false, 0, 8, COMPRESSION_LZW } },
        { "TIFF, 16-bit RGB in tiles", TiffKind { PHOTOMETRIC_RGB, 16, 3, -1, false, 48 } },
        { "TIFF, 16-bit RGBA", TiffKind { PHOTOMETRIC_RGB, 16, 4, EXTRASAMPLE_UNASSALPHA } },
        { "TIFF, 16-bit premultiplied RGBA", TiffKind { PHOTOMETRIC_RGB, 16, 4, EXTRASAMPLE_ASSOCALPHA } },
        { "TIFF, 8-bit grey", TiffKind { PHOTOMETRIC_MINISBLACK, 8, 1 } },
        { "TIFF, 8-bit grey, white at 0", TiffKind { PHOTOMETRIC_MINISWHITE, 8, 1 } },
        { "TIFF, 16-bit grey in tiles", TiffKind { PHOTOMETRIC_MINISBLACK, 16, 1, -1, false, 32 } },
        { "TIFF, black and white", TiffKind { PHOTOMETRIC_MINISBLACK, 1, 1 } },
        { "TIFF, black and white, white at 0", TiffKind { PHOTOMETRIC_MINISWHITE, 1, 1, -1, false, 0, 0 } },
        { "TIFF, 4-bit grey", TiffKind { PHOTOMETRIC_MINISBLACK, 4, 1 } },
        { "TIFF, 8-bit grey and alpha", TiffKind { PHOTOMETRIC_MINISBLACK, 8, 2, EXTRASAMPLE_UNASSALPHA } },
        { "TIFF, 8-bit palette", TiffKind { PHOTOMETRIC_PALETTE, 8, 1 } },
        { "TIFF, 4-bit palette", TiffKind { PHOTOMETRIC_PALETTE, 4, 1 } },
        { "TIFF, 8-bit CMYK", TiffKind { PHOTOMETRIC_SEPARATED, 8, 4, -1, false, 0, 8, COMPRESSION_LZW } },
        { "TIFF, 8-bit CMYK in one strip, one plane an ink", TiffKind { PHOTOMETRIC_SEPARATED, 8, 4, -1, true, 0, 0 } },
        { "TIFF, 8-bit CMYK and alpha in tiles",
            TiffKind { PHOTOMETRIC_SEPARATED, 8, 5, EXTRASAMPLE_UNASSALPHA, false, 32 } },
        { "TIFF, 8-bit RGB, Adobe RGB profile",
            TiffKind { PHOTOMETRIC_RGB, 8, 3, -1, false, 0, 8, COMPRESSION_NONE, 0, iccOf(QColorSpace::AdobeRgb) } },
        { "TIFF, 8-bit RGB turned by its tag",
            TiffKind { PHOTOMETRIC_RGB, 8, 3, -1, false, 0, 8, COMPRESSION_NONE, ORIENTATION_RIGHTTOP } },
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Larger than the readers may decode whole below, in every format the framework gives them.
    const QSize size(1203, 911);
    // Numbers the files, so each case has a path of its own. The names carry no extension, so
    // nothing in them tells a reader which format it meets.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = dir.filePath(QStringLiteral("picture%1").arg(++n));
        if (const auto* png = std::get_if<PngKind>(&c.kind)) {
            ASSERT_TRUE(pictures::writePng(path, size, *png));
        } else {
            ASSERT_TRUE(pictures::writeTiff(path, size, std::get<TiffKind>(c.kind)));
        }
        // The probe and the whole decode run before any memory limit is set, since the whole
        // picture is what the small ones are measured against.
        const PictureFile file = PictureFile::probe(path);
        ASSERT_TRUE(file.isPicture());
        const QImage whole = file.decode();
        ASSERT_FALSE(whole.isNull());
        // decode() leaves the picture as it is stored and does not turn it; only upright() takes
        // the orientation tag into account, and is therefore held against readPicture(). With a
        // quarter turn, a stored 1203 x 911 stands upright as 911 x 1203.
        EXPECT_EQ(file.stored, whole.size());
        EXPECT_EQ(file.upright(), readPicture(path).size());
        // An eighth of each side, and a half.
        for (const QSize atLeast : { QSize(150, 113), QSize(601, 455) }) {
            SCOPED_TRACE(atLeast.width());
            // The size is worked out from the stored size alone, before anything is decoded, and
            // the decode has to arrive at the same one.
            const QSize reduced = reducedDecodeSize(file.stored, atLeast);
            // If the reduced size were the stored one, the small decode would be a whole decode
            // and the checks below would prove nothing.
            ASSERT_NE(reduced, file.stored);
            QImage small;
            {
                // The limit has to end with this block: the next case needs its whole decode to
                // succeed again. The picture is only just large enough, at 1203 x 911 = 1,095,933
                // pixels, so a smaller test size could let the whole decode through.
                const PictureMemoryLimit limit(1);
                // Shows that the limit bites. A small picture that still comes out on the next
                // line cannot have been made from a whole decode.
                EXPECT_TRUE(file.decode().isNull()) << "the picture would be decoded whole";
                small = file.decode(atLeast);
            }
            // Fatal on a mismatch, because the pixel comparison below sets the two pictures side
            // by side at one size.
            ASSERT_EQ(small.size(), reduced);
            EXPECT_EQ(small.colorSpace(), whole.colorSpace());
            // The two ways of scaling need not round alike, so a difference of 2 passes and 3
            // fails.
            EXPECT_LE(largestDifferenceAsShown(small, smoothScaled(whole, reduced)), 2);
        }
    }
}

// Each pixel of an averaged picture is the mean of the source pixels it covers, parts of pixels by the share it covers,
// and colours by their alpha; rows that stop short, or come out of order, give no picture.
TEST(RowAverager, EachPixelIsTheMeanOfTheSourcePixelsItCoversInPart)
{
    // 3 x 3 greys to 2 x 2: each result pixel covers one source pixel whole, two by half and one by a quarter.
    const uchar greys[3][3] = { { 0, 30, 90 }, { 60, 120, 150 }, { 180, 210, 240 } };
    // Going from 3 to 2 makes each result pixel 1.5 source pixels wide and high, an area of 2.25.
    // The weights are 1, 1/2, 1/2 and 1/4, which add up to that 2.25.
    RowAverager grey(QSize(3, 3), QSize(2, 2), RowAverager::Samples::Grey8);
    for (int y = 0; y < 3; ++y)
        grey.addRow(y, greys[y]);
    const QImage g = grey.take();
    ASSERT_EQ(g.size(), QSize(2, 2));
    EXPECT_EQ(g.format(), QImage::Format_Grayscale8);
    // Goes through constScanLine because QImage pads its rows to 4 bytes: these rows of 2 pixels
    // do not lie 2 bytes apart. It refers to g, which must stay alive until the last comparison of
    // the test.
    auto at = [&g](int x, int y) { return int(g.constScanLine(y)[x]); };
    // 0 + 15 + 30 + 30 = 75, and 75 / 2.25 = 33.3. This and the next two end in a third, so they
    // do not tell rounding from cutting off; the halved alphas below do.
    EXPECT_EQ(at(0, 0), 33); // (0 + 30 / 2 + 60 / 2 + 120 / 4) / 2.25
    EXPECT_EQ(at(1, 0), 93); // (90 + 30 / 2 + 150 / 2 + 120 / 4) / 2.25
    EXPECT_EQ(at(0, 1), 153); // (180 + 60 / 2 + 210 / 2 + 120 / 4) / 2.25
    EXPECT_EQ(at(1, 1), 200); // (240 + 150 / 2 + 210 / 2 + 120 / 4) / 2.25

    // Opaque red beside clear blue, halved: red at half its alpha, none of the blue, whether the alpha is given
    // premultiplied or not, in 8 or 16 bits.
    const QRgb pair[2] = { qRgba(255, 0, 0, 255), qRgba(0, 0, 255, 0) };
    // Premultiplying turns the clear blue into 0 in every channel, while the opaque red stays as
    // it is.
    const QRgb premultiplied[2] = { qPremultiply(pair[0]), qPremultiply(pair[1]) };
    for (const auto samples : { RowAverager::Samples::Argb32, RowAverager::Samples::Argb32Premultiplied }) {
        RowAverager colours(QSize(2, 1), QSize(1, 1), samples);
        colours.addRow(0, samples == RowAverager::Samples::Argb32 ? pair : premultiplied);
        // The alpha is 255 / 2 = 127.5, rounded up to 128. A plain mean of each channel would give
        // a dim red with blue in it; weighted by alpha, the blue counts for nothing and red stays
        // 255. pixel() returns colours that are not premultiplied, so one expected value serves
        // both kinds of samples.
        EXPECT_EQ(colours.take().pixel(0, 0), qRgba(255, 0, 0, 128));
    }
    // Two pixels of four samples each, in the order red, green, blue, alpha: opaque red, then
    // clear blue.
    const quint16 deep[8] = { 65535, 0, 0, 65535, 0, 0, 65535, 0 };
    RowAverager wide(QSize(2, 1), QSize(1, 1), RowAverager::Samples::Rgba64);
    wide.addRow(0, deep);
    const QImage w = wide.take();
    EXPECT_EQ(w.format(), QImage::Format_RGBA64);
    // Here the alpha is 65535 / 2 = 32767.5, rounded up to 32768, a value that 8 bits a channel
    // could not hold.
    EXPECT_EQ(w.pixelColor(0, 0).rgba64(), qRgba64(65535, 0, 0, 32768));

    // Two of three rows: the lower result row reaches from 1.5 to 3 in the source and is still
    // without its last part.
    RowAverager shortOfRows(QSize(3, 3), QSize(2, 2), RowAverager::Samples::Grey8);
    shortOfRows.addRow(0, greys[0]);
    shortOfRows.addRow(1, greys[1]);
    EXPECT_TRUE(shortOfRows.take().isNull());
    // All three rows arrive here, so a check on their number alone would let this picture through.
    RowAverager outOfOrder(QSize(3, 3), QSize(2, 2), RowAverager::Samples::Grey8);
    for (const int y : { 0, 2, 1 })
        outOfOrder.addRow(y, greys[y]);
    EXPECT_TRUE(outOfOrder.take().isNull());
    // Rows of passes, in any order, when asked for.
    RowAverager passes(QSize(3, 3), QSize(2, 2), RowAverager::Samples::Grey8, false);
    // The last constructor argument, false, lifts the demand for order. Each row comes in two
    // parts, as an interlaced picture delivers it, and the rows themselves come as 2, 0, 1.
    for (const int y : { 2, 0, 1 }) {
        // The samples of a pass lie packed together; the count, first column and step given to
        // addRow say where they belong. Both buffers end with each turn of the loop, so addRow
        // must be done with them when it returns.
        const uchar sides[2] = { greys[y][0], greys[y][2] };
        passes.addRow(y, sides, 2, 0, 2); // columns 0 and 2
        const uchar middle = greys[y][1];
        passes.addRow(y, &middle, 1, 1, 1);
    }
    const QImage p = passes.take();
    ASSERT_EQ(p.size(), QSize(2, 2));
    // The same greys must give the same means as the rows added whole and in order.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(int(p.constScanLine(y)[x]), at(x, y)) << x << "," << y;
}

#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class QPainter;

/**
 * Picture sizes, scaling and quarter turns for the image writer and the watermark editor. Every function here is
 * pure: it reads its arguments only, so several pictures can be made at once on a thread pool. Colour spaces
 * travel with the pictures (Qt drops them on a turn; these functions put them back). Pictures are read as they are
 * meant to be seen: a camera's orientation tag turns them, as it does in browsers.
 */

/// The picture scaled to fit a size: mode 0 by its longest side, 1 by its height, 2 by its width; the other side
/// follows the picture's proportions (whole numbers, fraction dropped). A size above the picture's enlarges it.
/// Null on failure, with the message for the user in *error: "unable to open picture" for a null picture,
/// "Problems making image in ScaleImg" for any other failure (unknown mode, a side that comes out as 0).
QImage scaleImg(const QImage& picture, int size, int mode, QString* error);

/// The same for a caller on the GUI thread (the watermark editor's preview): failures are shown to the user.
QImage ScaleImg(const QImage& picture, int size, int mode);

/// Size of the scaled image of a product: the height read from heightText (the number at its start, fraction
/// dropped), the width following the proportions in whole numbers. Never enlarged: a picture lower than that
/// height keeps its size. An empty size when the picture is empty or the height reads as 0 or less.
QSize scaledImageSize(const QSize& picture, const QString& heightText);

/// Size of a product's thumbnail: the height read from thumbText, the width following the proportions. Never
/// enlarged: a picture lower than that height keeps its size. A side never comes out as 0. An empty size when the
/// picture is empty or the height reads as 0 or less.
QSize thumbnailSize(const QSize& picture, const QString& thumbText);

/// A turn of a picture in quarter turns, with or without a mirror: what an orientation tag asks for, a product's
/// rotation, or one after the other. The mirror (left and right swapped) comes first, then the quarter turns
/// clockwise. Quarter turns and mirrors are exact pixel moves.
class PictureTurn {
public:
    PictureTurn() = default;
    /// The turn that shows a picture stored with this orientation tag (1 to 8) upright, as browsers show it; no turn
    /// for any other value.
    static PictureTurn fromOrientationTag(int tag);
    /// A product's rotation text: "1" a quarter turn clockwise, "2" a half turn, "3" a quarter turn counter-clockwise;
    /// any other text no turn.
    static PictureTurn fromRotation(const QString& rotation);
    /// This turn, and then `next`.
    PictureTurn then(const PictureTurn& next) const;
    bool isNone() const { return m_quarters == 0 && !m_mirrored; }
    /// Width and height trade places.
    bool swapsSides() const { return m_quarters % 2 != 0; }
    QSize applied(const QSize& size) const { return swapsSides() ? size.transposed() : size; }
    /// The picture turned; the colour space is kept.
    QImage applied(const QImage& picture) const;
    bool operator==(const PictureTurn& other) const = default;

private:
    int m_quarters { 0 }; // clockwise, 0 to 3
    bool m_mirrored { false };
};

/// The picture turned by a product's rotation text (see PictureTurn::fromRotation). The colour space is kept.
QImage rotatedImage(const QImage& picture, const QString& rotation);

/// The size a picture has after the turn of its rotation text.
QSize rotatedSize(const QSize& picture, const QString& rotation);

/// The picture resampled smoothly to exactly that size, colour space kept; null for an empty size. A picture of a
/// palette, of one bit a pixel, or of 16 bits a channel with alpha comes out in 8-bit RGB, which the framework scales
/// right.
QImage smoothScaled(const QImage& picture, const QSize& size);

/// The size at which to decode a picture so that it is still at least atLeast in both sides: the full size divided
/// by the largest of 8, 4 and 2 that allows it (the decoder then skips most of the work), else the full size.
QSize reducedDecodeSize(const QSize& full, const QSize& atLeast);

/// The largest picture decoded, in megabytes of pixels: 384 megapixels at four bytes a pixel, what the build lets
/// its pictures at full resolution hold at once. Cameras of 36, 45 and 100 megapixels fit; a file that claims more
/// (a picture made to exhaust memory) is refused before anything is allocated.
inline constexpr int kLargestPictureMegabytes = 1536;

/// The largest metadata chunk of a PNG (text, profile, EXIF) that the decoder is given, libpng's own bound for a
/// chunk it keeps; a larger one is left out of what the decoder reads, so that it is never held (several times over).
inline constexpr qint64 kLargestPictureMetadata = 8000000;

/// What a picture file's header says, read by its content whatever its name. The header is checked against the file
/// before any decoder sees it: a file whose chunks claim more bytes than it holds, or whose picture data cannot hold
/// the pixels it claims, is no picture (`damage` says why), so that no small file can make a decoder allocate more
/// than the pixels it really holds need.
struct PictureFile {
    QString path;
    QByteArray format; // "jpeg", "png", "tiff"...; empty when the file is no picture
    QSize stored; // the pixels as the file stores them
    PictureTurn orientation; // what its orientation tag asks for: the EXIF tag of a JPEG, TIFF or PNG (eXIf)
    int components { 0 }; // colour components of a JPEG's frame (4: CMYK or YCCK); 0 for other kinds
    QByteArray cicp; // a PNG's cICP chunk before its picture data (colour primaries, transfer, matrix, full range),
                     // which names its colours ahead of any profile; empty for none
    QString damage; // for the user: what is wrong with a file refused before decoding; empty for any other
    struct Range {
        qint64 at;
        qint64 length;
    };
    std::vector<Range> leftOut; // metadata chunks over kLargestPictureMetadata, in file order, never decoded

    static PictureFile probe(const QString& path);
    bool isPicture() const { return !format.isEmpty() && stored.isValid() && damage.isEmpty(); }
    /// The size as it is meant to be seen, its orientation applied.
    QSize upright() const { return orientation.applied(stored); }
    /// The stored pixels, no turn applied. With atLeast given (in stored sides), a JPEG, PNG or TIFF is decoded at a
    /// reduced size no smaller than that in either side (see reducedDecodeSize), a PNG or TIFF a row at a time, never
    /// held whole; the caller scales the result to its final size. Null when the file cannot be decoded or is larger
    /// than kLargestPictureMegabytes.
    QImage decode(const QSize& atLeast = QSize()) const;
    /// A JPEG whose data stops before its end marker: the decoder fills the missing part with grey.
    bool isCutOff() const;
    /// The file's bytes as a decoder is to read them: the file without the chunks left out. Null when it cannot be
    /// opened.
    std::unique_ptr<QIODevice> open() const;
};

/// The text for the user of a picture that could not be read: `message` alone, or followed by what is wrong with the
/// file when it was refused before decoding.
QString pictureFailure(const QString& message, const PictureFile& file);

/// A picture file decoded, by its content whatever its name, as it is meant to be seen (its orientation tag
/// applied, as browsers do) and then turned by `then`. With atLeast given (in the sides of the result), a JPEG, PNG
/// or TIFF is decoded at a reduced size no smaller than that; the caller scales the result to its final size.
QImage readPicture(const QString& path, const QSize& atLeast = QSize(), const PictureTurn& then = PictureTurn());
/// The same for a file whose header was read already: a window that shows a picture small reads its size from the
/// header (file.upright()) and has it decoded no larger than it needs (atLeast).
QImage readPicture(const PictureFile& file, const QSize& atLeast = QSize(), const PictureTurn& then = PictureTurn());

/// The picture's colours in sRGB, with no colour space attached: for a file that carries no profile, which every
/// viewer then shows as sRGB. A picture without a colour space is taken as sRGB already.
QImage inSrgbWithoutProfile(QImage picture);

/// A picture averaged over the pixels of a reduced grid, as an area-averaging scale-down of the picture would be:
/// pixel (i, j) of the result (of size out) covers the picture's own pixels from x0 + i / sx to x0 + (i + 1) / sx
/// and from y0 + j / sy to y0 + (j + 1) / sy, parts of pixels in part; outside the picture counts as clear. The
/// result is premultiplied ARGB. It lets a piece drawn at full size be put onto a reduced picture between its
/// pixels, as the piece would lie on the full-size picture scaled down.
QImage averagedPicture(const QImage& picture, QSize out, double x0, double y0, double sx, double sy);

/// Draws `piece`, given at full size with its top-left corner at `at` (full-size pixels), onto a picture reduced by
/// sx, sy, averaged over the reduced pixels it covers in whole or in part.
void drawAveraged(QPainter& painter, const QImage& piece, QPointF at, double sx, double sy);

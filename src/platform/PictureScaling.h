#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

class QPainter;

/**
 * Picture sizes, scaling and quarter turns for the image writer and the watermark editor. Every function here is
 * pure: it reads its arguments only, so several pictures can be made at once on a thread pool. Colour spaces
 * travel with the pictures (Qt drops them on a turn; these functions put them back).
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

/// The picture turned by a product's rotation text: "1" a quarter turn clockwise, "2" a half turn, "3" a quarter
/// turn counter-clockwise; any other text leaves it as it is. The colour space is kept.
QImage rotatedImage(const QImage& picture, const QString& rotation);

/// The size a picture has after the turn of its rotation text.
QSize rotatedSize(const QSize& picture, const QString& rotation);

/// The picture resampled smoothly to exactly that size, colour space kept; null for an empty size.
QImage smoothScaled(const QImage& picture, const QSize& size);

/// The size at which to decode a JPEG so that it is still at least atLeast in both sides: the full size divided
/// by the largest of 8, 4 and 2 that allows it (the decoder then skips most of the work), else the full size.
QSize reducedDecodeSize(const QSize& full, const QSize& atLeast);

/// A picture file decoded, by its content whatever its name, without applying any orientation tag. With atLeast
/// given, a JPEG is decoded at a reduced size no smaller than atLeast in either side (see reducedDecodeSize);
/// the caller scales the result to its final size. fullSize receives the size of the stored picture.
QImage readPicture(const QString& path, const QSize& atLeast = QSize(), QSize* fullSize = nullptr);

/// A picture averaged over the pixels of a reduced grid, as an area-averaging scale-down of the picture would be:
/// pixel (i, j) of the result (of size out) covers the picture's own pixels from x0 + i / sx to x0 + (i + 1) / sx
/// and from y0 + j / sy to y0 + (j + 1) / sy, parts of pixels in part; outside the picture counts as clear. The
/// result is premultiplied ARGB. It lets a piece drawn at full size be put onto a reduced picture between its
/// pixels, as the piece would lie on the full-size picture scaled down.
QImage averagedPicture(const QImage& picture, QSize out, double x0, double y0, double sx, double sy);

/// Draws `piece`, given at full size with its top-left corner at `at` (full-size pixels), onto a picture reduced by
/// sx, sy, averaged over the reduced pixels it covers in whole or in part.
void drawAveraged(QPainter& painter, const QImage& piece, QPointF at, double sx, double sy);

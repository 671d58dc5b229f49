#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

/**
 * PNGs and TIFFs decoded straight to a reduced size, a row at a time, so that a window that shows a large picture
 * small, or a build that scales it down, never holds it whole: the pixels are the framework reader's own (its formats,
 * its colour space, its reading of palettes, greys, 16 bits and alpha), averaged over the area of each pixel of the
 * result as they come (see RowAverager). Each gives a null picture for a file it does not read so, and the caller then
 * decodes the file whole as before: a file whose data is damaged, and the rare kinds read no other way than whole
 * (TIFFs of floating-point samples or of several planes in tiles, and the 16-bit TIFFs the framework does not read as
 * RGB).
 */

/// A PNG, read from the device's start, reduced to `reduced` (no larger than the picture in either side). An
/// interlaced PNG is read pass by pass into sums of the whole result: up to 16 bytes a pixel of the result, which has
/// at most a quarter of the picture's pixels, so no more than the picture decoded whole at 8 bits a channel takes.
QImage readReducedPng(QIODevice& device, QSize reduced);

/// A TIFF's first picture reduced to `reduced`, when it has the size `stored`; nothing read here is held beyond
/// largestBytes.
QImage readReducedTiff(const QString& path, QSize stored, QSize reduced, qint64 largestBytes);

#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

struct tiff;

/**
 * The first picture of a TIFF file, read with libtiff a row at a time: what a reader makes of it (a reduced picture,
 * the colours of its inks) is made as the rows come, and its samples are never held whole. libtiff is loaded when the
 * first TIFF is read so: linked to the program, it and the libraries it needs would be loaded and bound at every
 * start, also by builds and windows that never meet a TIFF. Each file is read on one thread; several files may be read
 * at once.
 */
class TiffFile {
public:
    /// Null when libtiff is not there or cannot read the file. No single allocation of the reader, and no band of rows
    /// held here, beyond largestBytes: a strip or tile that claims more is refused.
    static std::unique_ptr<TiffFile> open(const QString& path, qint64 largestBytes);
    ~TiffFile();
    TiffFile(const TiffFile&) = delete;
    TiffFile& operator=(const TiffFile&) = delete;

    // Its tags, the defaults of the TIFF standard filled in (the numbers of libtiff's tiff.h).
    QSize size;
    quint16 photometric { 0 };
    quint16 samples { 1 };
    quint16 bits { 1 };
    quint16 planar { 1 }; // 1: the samples of a pixel side by side; 2: one plane a sample
    quint16 sampleFormat { 1 };
    quint16 inkSet { 1 };
    int extra { -1 }; // what the first extra sample is (0 unspecified, 1 premultiplied alpha, 2 alpha); -1 none given
    bool tiled { false };
    QByteArray icc; // its colour profile; empty for none
    QList<QRgb> palette; // a palette picture's colours, each 16-bit sample cut to its high 8 bits

    /// Every row of the picture, the first first, as its samples side by side (a file of one plane a sample has its
    /// planes put side by side), packed as the file packs them where a sample has fewer than 8 bits. `row` returns
    /// false to stop. False when a row cannot be read or lies in a layout that cannot be read so.
    bool readRows(const std::function<bool(const uchar* samples, int y)>& row);
    /// Every row as libtiff's own RGBA reader makes it, for the kinds of picture the program reads no other way: QRgb
    /// pixels (premultiplied where the file has an alpha of either kind), in the order of the file's rows.
    bool readRgbaRows(const std::function<bool(const QRgb* pixels, int y)>& row);

private:
    TiffFile(struct tiff* file, qint64 largestBytes);
    struct tiff* m_tiff;
    qint64 m_largest;
};

#pragma once

// Picture files as cameras and phones write them: the pixels stored sideways or mirrored, and an EXIF orientation
// tag (1 to 8) that tells viewers how to show them. Made here byte by byte, so that no tool is needed.

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <QtEndian>

namespace oriented {

// The pixels a camera stores for a picture seen as `upright` under the tag, from the tag's own definition: where the
// stored first row and first column lie on the picture as seen.
inline QImage storedPixels(const QImage& upright, int tag)
{
    struct Sides {
        bool rowIsSide; // the first row lies along the left or right side (the picture is stored across)
        bool rowAtStart; // the first row is the top (or the left side)
        bool columnAtStart; // the first column is the left side (or the top)
    };
    static const Sides sides[9] = {
        { false, true, true }, // (unused)
        { false, true, true }, // 1 top, left
        { false, true, false }, // 2 top, right
        { false, false, false }, // 3 bottom, right
        { false, false, true }, // 4 bottom, left
        { true, true, true }, // 5 left, top
        { true, false, true }, // 6 right, top
        { true, false, false }, // 7 right, bottom
        { true, true, false }, // 8 left, bottom
    };
    const Sides s = sides[(tag >= 1 && tag <= 8) ? tag : 1];
    const int w = upright.width();
    const int h = upright.height();
    QImage stored(s.rowIsSide ? QSize(h, w) : QSize(w, h), QImage::Format_RGB32);
    for (int y = 0; y < stored.height(); ++y)
        for (int x = 0; x < stored.width(); ++x) {
            int ux = 0;
            int uy = 0;
            if (!s.rowIsSide) {
                ux = s.columnAtStart ? x : w - 1 - x;
                uy = s.rowAtStart ? y : h - 1 - y;
            } else {
                ux = s.rowAtStart ? y : w - 1 - y;
                uy = s.columnAtStart ? x : h - 1 - x;
            }
            stored.setPixel(x, y, upright.pixel(ux, uy));
        }
    stored.setColorSpace(upright.colorSpace());
    return stored;
}

// Sets the orientation entry of the first directory of TIFF-structured data (a TIFF file, or the EXIF block of a
// JPEG or PNG); false when it has none.
inline bool setOrientationEntry(QByteArray& tiff, int tag)
{
    if (tiff.size() < 8)
        return false;
    const bool little = tiff.startsWith("II");
    auto* d = reinterpret_cast<uchar*>(tiff.data());
    auto u16
        = [&](qsizetype at) { return little ? qFromLittleEndian<quint16>(d + at) : qFromBigEndian<quint16>(d + at); };
    auto u32
        = [&](qsizetype at) { return little ? qFromLittleEndian<quint32>(d + at) : qFromBigEndian<quint32>(d + at); };
    const qsizetype directory = u32(4);
    if (directory + 2 > tiff.size())
        return false;
    for (int i = 0; i < u16(directory); ++i) {
        const qsizetype entry = directory + 2 + 12 * i;
        if (entry + 12 > tiff.size())
            return false;
        if (u16(entry) == 0x0112) {
            if (little)
                qToLittleEndian<quint16>(quint16(tag), d + entry + 8);
            else
                qToBigEndian<quint16>(quint16(tag), d + entry + 8);
            return true;
        }
    }
    return false;
}

// EXIF data holding nothing but the orientation tag, in either byte order.
inline QByteArray exifBlock(int tag, bool little)
{
    QByteArray tiff = little ? QByteArray("II*\0\x08\0\0\0", 8) : QByteArray("MM\0*\0\0\0\x08", 8);
    auto put16 = [&](quint16 v) {
        uchar b[2];
        little ? qToLittleEndian(v, b) : qToBigEndian(v, b);
        tiff.append(reinterpret_cast<const char*>(b), 2);
    };
    auto put32 = [&](quint32 v) {
        uchar b[4];
        little ? qToLittleEndian(v, b) : qToBigEndian(v, b);
        tiff.append(reinterpret_cast<const char*>(b), 4);
    };
    put16(1); // one entry
    put16(0x0112); // orientation
    put16(3); // SHORT
    put32(1); // one value
    put16(quint16(tag));
    put16(0);
    put32(0); // no next directory
    return tiff;
}

inline quint32 pngCrc(const QByteArray& bytes)
{
    quint32 c = 0xffffffffu;
    for (const char ch : bytes) {
        c ^= uchar(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}

// The encoded picture with the tag put in as cameras put it: an APP1 "Exif" segment right after a JPEG's start, an
// "eXIf" chunk right after a PNG's header chunk, the orientation entry of a TIFF's first directory.
inline QByteArray withOrientationTag(QByteArray file, const char* format, int tag, bool little = false)
{
    const QByteArray kind(format);
    if (kind == "jpeg") {
        const QByteArray exif = QByteArray("Exif\0\0", 6) + exifBlock(tag, little);
        uchar length[2];
        qToBigEndian<quint16>(quint16(exif.size() + 2), length);
        file.insert(2, QByteArray("\xff\xe1", 2) + QByteArray(reinterpret_cast<const char*>(length), 2) + exif);
    } else if (kind == "png") {
        const QByteArray body = QByteArray("eXIf") + exifBlock(tag, little);
        uchar length[4];
        uchar crc[4];
        qToBigEndian<quint32>(quint32(body.size() - 4), length);
        qToBigEndian<quint32>(pngCrc(body), crc);
        file.insert(8 + 25,
            QByteArray(reinterpret_cast<const char*>(length), 4) + body
                + QByteArray(reinterpret_cast<const char*>(crc), 4));
    } else if (kind == "tiff") {
        setOrientationEntry(file, tag);
    }
    return file;
}

// Writes the picture seen as `upright` as a camera would store it under the tag; false on failure.
inline bool writeOriented(const QString& path, const QImage& upright, const char* format, int tag, int quality = 95)
{
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(storedPixels(upright, tag)))
        return false;
    const QByteArray tagged = withOrientationTag(encoded, format, tag, tag % 2 == 0);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(tagged) == tagged.size();
}

} // namespace oriented

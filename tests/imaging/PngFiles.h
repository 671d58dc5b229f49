#pragma once

#include "support/OrientedPictures.h"

#include <QByteArray>
#include <QColor>
#include <QtEndian>

// PNG files made byte by byte, for the readers' tests: chunks of any kind, claimed sizes that lie.

// A PNG chunk: its length (or `claimed` in its place), type, data and check sum.
inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data, qint64 claimed = -1)
{
    uchar length[4];
    uchar crc[4];
    qToBigEndian<quint32>(quint32(claimed >= 0 ? claimed : data.size()), length);
    qToBigEndian<quint32>(oriented::pngCrc(type + data), crc);
    return QByteArray(reinterpret_cast<const char*>(length), 4) + type + data
        + QByteArray(reinterpret_cast<const char*>(crc), 4);
}

// A PNG of w x h pixels of one colour, red unless told (its header may claim other sides), with chunks before and
// after its picture data.
inline QByteArray smallPng(int w, int h, const QByteArray& before = {}, const QByteArray& after = {},
    quint32 claimedW = 0, quint32 claimedH = 0, QRgb colour = qRgb(255, 0, 0))
{
    const char pixel[3] = { char(qRed(colour)), char(qGreen(colour)), char(qBlue(colour)) };
    QByteArray rows;
    for (int y = 0; y < h; ++y)
        rows += QByteArray(1, '\0') + QByteArray(pixel, 3).repeated(w);
    uchar header[13] = {};
    qToBigEndian<quint32>(quint32(claimedW ? claimedW : w), header);
    qToBigEndian<quint32>(quint32(claimedH ? claimedH : h), header + 4);
    header[8] = 8; // bits a sample
    header[9] = 2; // RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", QByteArray(reinterpret_cast<const char*>(header), 13))
        + before + pngChunk("IDAT", qCompress(rows, 9).mid(4)) + after + pngChunk("IEND", {});
}

#pragma once

#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>

#include "platform/PictureScaling.h"

// A JPEG of a camera of 50 megapixels (8660 x 5774), with detail in every block as a photo has, so that no reader takes
// it for a damaged file. Decoded whole it takes about 200 MB.
inline bool writeLargePhoto(const QString& path, QSize size = QSize(8660, 5774))
{
    QImage photo(size, QImage::Format_RGB32);
    if (photo.isNull())
        return false;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x * 255 / size.width(), y * 255 / size.height(), (x ^ y) & 0xff);
    }
    return photo.save(path, "JPEG", 80);
}

// While it lives, no picture the framework's readers decode may take more than `megabytes`: a reader that decodes a
// picture larger than a window shows it gets nothing. The program's own limit is back afterwards.
class PictureMemoryLimit {
public:
    explicit PictureMemoryLimit(int megabytes)
    {
        PictureFile::probe(QString()); // the program sets its own limit at its first look at a picture
        QImageReader::setAllocationLimit(megabytes);
    }
    ~PictureMemoryLimit() { QImageReader::setAllocationLimit(kLargestPictureMegabytes); }
    PictureMemoryLimit(const PictureMemoryLimit&) = delete;
    PictureMemoryLimit& operator=(const PictureMemoryLimit&) = delete;
};

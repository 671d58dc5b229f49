#include "platform/PictureScaling.h"

#include "platform/FrameworkText.h"
#include "platform/Notifier.h"

#include <QColorSpace>
#include <QImageReader>
#include <QTransform>

#include <algorithm>

namespace {
// Pictures larger than this in a side are refused rather than attempted.
constexpr qint64 kMaxSide = 65535;
}

QImage scaleImg(const QImage& picture, int size, int mode, QString* error)
{
    auto fail = [error](const char* text) {
        if (error)
            *error = QString::fromLatin1(text);
        return QImage();
    };
    if (picture.isNull())
        return fail("unable to open picture");
    const qint64 w = picture.width();
    const qint64 h = picture.height();
    qint64 nw = 0;
    qint64 nh = 0;
    switch (mode) {
    case 0:
        if (w < h) {
            nh = size;
            nw = size * w / h;
        } else {
            nw = size;
            nh = size * h / w;
        }
        break;
    case 1:
        nh = size;
        nw = size * w / h;
        break;
    case 2:
        nw = size;
        nh = size * h / w;
        break;
    default:
        break;
    }
    if (nw < 1 || nh < 1 || nw > kMaxSide || nh > kMaxSide)
        return fail("Problems making image in ScaleImg");
    QImage scaled = smoothScaled(picture, QSize(int(nw), int(nh)));
    if (scaled.isNull())
        return fail("Problems making image in ScaleImg");
    return scaled;
}

QImage ScaleImg(const QImage& picture, int size, int mode)
{
    QString error;
    QImage scaled = scaleImg(picture, size, mode, &error);
    if (scaled.isNull())
        notifier().message(error);
    return scaled;
}

QSize scaledImageSize(const QSize& picture, const QString& heightText)
{
    const double s = fw::val(heightText);
    const qint64 sh = fw::cInt(s);
    const qint64 w = picture.width();
    const qint64 h = picture.height();
    if (w <= 0 || h <= 0 || sh <= 0)
        return {};
    if (h < s)
        return picture;
    const qint64 sw = sh * w / h;
    return QSize(int(std::max<qint64>(1, sw)), int(sh));
}

QSize thumbnailSize(const QSize& picture, const QString& thumbText)
{
    const double t = fw::val(thumbText);
    const qint64 th = fw::cInt(t);
    const qint64 w = picture.width();
    const qint64 h = picture.height();
    if (w <= 0 || h <= 0 || th <= 0)
        return {};
    if (h < t)
        return picture;
    const int tw = fw::cInt(double(th * w) / double(h));
    return QSize(std::max(1, tw), int(th));
}

QImage rotatedImage(const QImage& picture, const QString& rotation)
{
    int degrees = 0;
    if (rotation == QLatin1String("1"))
        degrees = 90;
    else if (rotation == QLatin1String("2"))
        degrees = 180;
    else if (rotation == QLatin1String("3"))
        degrees = 270;
    if (degrees == 0 || picture.isNull())
        return picture;
    // Quarter turns are exact pixel moves; Qt leaves the colour space behind, so it is put back.
    QImage turned = picture.transformed(QTransform().rotate(degrees));
    turned.setColorSpace(picture.colorSpace());
    return turned;
}

QSize rotatedSize(const QSize& picture, const QString& rotation)
{
    if (rotation == QLatin1String("1") || rotation == QLatin1String("3"))
        return picture.transposed();
    return picture;
}

QImage smoothScaled(const QImage& picture, const QSize& size)
{
    if (picture.isNull() || size.isEmpty())
        return {};
    if (picture.size() == size)
        return picture;
    QImage scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setColorSpace(picture.colorSpace());
    return scaled;
}

QSize reducedDecodeSize(const QSize& full, const QSize& atLeast)
{
    if (full.isEmpty() || atLeast.isEmpty())
        return full;
    for (int d : {8, 4, 2}) {
        const QSize reduced(full.width() / d, full.height() / d);
        if (reduced.width() >= atLeast.width() && reduced.height() >= atLeast.height())
            return reduced;
    }
    return full;
}

QImage readPicture(const QString& path, const QSize& atLeast, QSize* fullSize)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);  // a product turns only by its own rotation setting
    const QSize full = reader.size();
    if (fullSize)
        *fullSize = full;
    if (atLeast.isValid() && full.isValid() && reader.format() == "jpeg") {
        const QSize reduced = reducedDecodeSize(full, atLeast);
        if (reduced != full)
            reader.setScaledSize(reduced);
    }
    return reader.read();
}

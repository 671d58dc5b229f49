#include "platform/PictureScaling.h"

#include "platform/FrameworkText.h"
#include "platform/Notifier.h"

#include <QColorSpace>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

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

QImage averagedPicture(const QImage& picture, QSize out, double x0, double y0, double sx, double sy)
{
    if (picture.isNull() || out.isEmpty() || !(sx > 0) || !(sy > 0))
        return {};
    const QImage src = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = src.width();
    const int h = src.height();
    const int ow = out.width();
    const int oh = out.height();
    // The sum of a row (or column) of box pixels up to a point between pixels: the sums to whole pixels, and the
    // share of the pixel the point lies in.
    auto partialSum = [](const std::vector<double>& prefix, const std::vector<double>& values, int n, double x) {
        if (x <= 0)
            return 0.0;
        if (x >= n)
            return prefix[size_t(n)];
        const int k = int(x);
        return prefix[size_t(k)] + (x - k) * values[size_t(k)];
    };
    // Pass 1: along each row of the ink, the boxes of the result's columns; four channels side by side.
    std::vector<float> rows(size_t(h) * ow * 4);
    {
        std::vector<double> values(static_cast<size_t>(w));
        std::vector<double> prefix(static_cast<size_t>(w) + 1);
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            for (int c = 0; c < 4; ++c) {
                const int shift = 24 - 8 * c;
                prefix[0] = 0;
                for (int x = 0; x < w; ++x) {
                    values[size_t(x)] = (line[x] >> shift) & 0xff;
                    prefix[size_t(x) + 1] = prefix[size_t(x)] + values[size_t(x)];
                }
                for (int i = 0; i < ow; ++i) {
                    const double a = x0 + i / sx;
                    const double b = x0 + (i + 1) / sx;
                    rows[(size_t(y) * ow + i) * 4 + c]
                        = float((partialSum(prefix, values, w, b) - partialSum(prefix, values, w, a)) * sx);
                }
            }
        }
    }
    // Pass 2: down each column of that, the boxes of the result's rows.
    QImage result(out, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    std::vector<double> values(static_cast<size_t>(h));
    std::vector<double> prefix(static_cast<size_t>(h) + 1);
    for (int i = 0; i < ow; ++i) {
        for (int c = 0; c < 4; ++c) {
            prefix[0] = 0;
            for (int y = 0; y < h; ++y) {
                values[size_t(y)] = rows[(size_t(y) * ow + i) * 4 + c];
                prefix[size_t(y) + 1] = prefix[size_t(y)] + values[size_t(y)];
            }
            const int shift = 24 - 8 * c;
            for (int j = 0; j < oh; ++j) {
                const double a = y0 + j / sy;
                const double b = y0 + (j + 1) / sy;
                const double v = (partialSum(prefix, values, h, b) - partialSum(prefix, values, h, a)) * sy;
                auto* px = reinterpret_cast<QRgb*>(result.scanLine(j)) + i;
                *px |= QRgb(std::clamp(int(std::lround(v)), 0, 255)) << shift;
            }
        }
        // Premultiplied colour never exceeds its alpha.
        for (int j = 0; j < oh; ++j) {
            auto* px = reinterpret_cast<QRgb*>(result.scanLine(j)) + i;
            const int alpha = qAlpha(*px);
            *px = qRgba(std::min(qRed(*px), alpha), std::min(qGreen(*px), alpha), std::min(qBlue(*px), alpha), alpha);
        }
    }
    return result;
}

void drawAveraged(QPainter& painter, const QImage& piece, QPointF at, double sx, double sy)
{
    const QRectF onTarget(at.x() * sx, at.y() * sy, piece.width() * sx, piece.height() * sy);
    const QRect bounds = onTarget.toAlignedRect();
    const QImage averaged
        = averagedPicture(piece, bounds.size(), bounds.left() / sx - at.x(), bounds.top() / sy - at.y(), sx, sy);
    if (!averaged.isNull())
        painter.drawImage(bounds.topLeft(), averaged);
}

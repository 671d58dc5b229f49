#include "platform/PictureScaling.h"

#include "platform/FrameworkText.h"
#include "platform/Notifier.h"

#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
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

PictureTurn PictureTurn::fromOrientationTag(int tag)
{
    // Where the stored first row and first column lie on the picture as it is seen, tag by tag: 1 top, left; 2 top,
    // right; 3 bottom, right; 4 bottom, left; 5 left, top; 6 right, top; 7 right, bottom; 8 left, bottom.
    PictureTurn t;
    switch (tag) {
    case 2:
        t.m_mirrored = true;
        break;
    case 3:
        t.m_quarters = 2;
        break;
    case 4:
        t.m_mirrored = true;
        t.m_quarters = 2;
        break; // upside down
    case 5:
        t.m_mirrored = true;
        t.m_quarters = 3;
        break; // rows and columns swapped
    case 6:
        t.m_quarters = 1;
        break;
    case 7:
        t.m_mirrored = true;
        t.m_quarters = 1;
        break; // swapped across the other diagonal
    case 8:
        t.m_quarters = 3;
        break;
    default:
        break;
    }
    return t;
}

PictureTurn PictureTurn::fromRotation(const QString& rotation)
{
    PictureTurn t;
    if (rotation == QLatin1String("1"))
        t.m_quarters = 1;
    else if (rotation == QLatin1String("2"))
        t.m_quarters = 2;
    else if (rotation == QLatin1String("3"))
        t.m_quarters = 3;
    return t;
}

PictureTurn PictureTurn::then(const PictureTurn& next) const
{
    // A mirror after a turn is the opposite turn after the mirror.
    PictureTurn t;
    t.m_mirrored = m_mirrored != next.m_mirrored;
    t.m_quarters = ((next.m_mirrored ? -m_quarters : m_quarters) + next.m_quarters + 4) % 4;
    return t;
}

QImage PictureTurn::applied(const QImage& picture) const
{
    if (isNone() || picture.isNull())
        return picture;
    QImage turned = m_mirrored ? picture.mirrored(true, false) : picture;
    if (m_quarters != 0)
        turned = turned.transformed(QTransform().rotate(90.0 * m_quarters));
    // Qt leaves the colour space behind on a turn.
    turned.setColorSpace(picture.colorSpace());
    return turned;
}

QImage rotatedImage(const QImage& picture, const QString& rotation)
{
    return PictureTurn::fromRotation(rotation).applied(picture);
}

QSize rotatedSize(const QSize& picture, const QString& rotation)
{
    return PictureTurn::fromRotation(rotation).applied(picture);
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
    for (int d : { 8, 4, 2 }) {
        const QSize reduced(full.width() / d, full.height() / d);
        if (reduced.width() >= atLeast.width() && reduced.height() >= atLeast.height())
            return reduced;
    }
    return full;
}

namespace {

// Qt's reading of a JPEG's or TIFF's orientation tag: mirror and flip first, then a quarter turn clockwise.
PictureTurn turnOf(QImageIOHandler::Transformations t)
{
    PictureTurn turn;
    if (t & QImageIOHandler::TransformationMirror)
        turn = turn.then(PictureTurn::fromOrientationTag(2));
    if (t & QImageIOHandler::TransformationFlip)
        turn = turn.then(PictureTurn::fromOrientationTag(4));
    if (t & QImageIOHandler::TransformationRotate90)
        turn = turn.then(PictureTurn::fromOrientationTag(6));
    return turn;
}

quint32 bigEndian(const uchar* p, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

// The orientation tag of the first directory of TIFF-structured EXIF data; 0 when it has none.
int orientationTagOf(const QByteArray& tiff)
{
    const auto* d = reinterpret_cast<const uchar*>(tiff.constData());
    const qint64 size = tiff.size();
    if (size < 8)
        return 0;
    const bool little = tiff.startsWith("II*\0");
    if (!little && !tiff.startsWith("MM\0*"))
        return 0;
    auto number = [&](qint64 at, int bytes) -> quint32 {
        if (at < 0 || at + bytes > size)
            return 0;
        if (!little)
            return bigEndian(d + at, bytes);
        quint32 v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | d[at + i];
        return v;
    };
    const qint64 directory = number(4, 4);
    const quint32 entries = number(directory, 2);
    for (quint32 i = 0; i < entries; ++i) {
        const qint64 entry = directory + 2 + 12 * qint64(i);
        if (entry + 12 > size)
            break;
        if (number(entry, 2) == 0x0112)
            return number(entry + 2, 2) == 3 && number(entry + 4, 4) >= 1 ? int(number(entry + 8, 2)) : 0;
    }
    return 0;
}

// The orientation tag in a PNG's EXIF chunk ("eXIf", before the picture data), which browsers honour; Qt reads none.
int pngOrientationTag(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
        return 0;
    constexpr quint32 kLargestExif = 1 << 20;
    for (;;) {
        const QByteArray head = file.read(8);
        if (head.size() < 8)
            return 0;
        const quint32 length = bigEndian(reinterpret_cast<const uchar*>(head.constData()), 4);
        const QByteArray type = head.mid(4);
        if (type == "IDAT" || type == "IEND")
            return 0;
        if (type == "eXIf")
            return length <= kLargestExif ? orientationTagOf(file.read(length)) : 0;
        if (!file.seek(file.pos() + qint64(length) + 4))
            return 0;
    }
}

// Pictures up to kLargestPictureMegabytes are decoded; Qt's own limit (128 MB) refuses photos of 36 megapixels.
void allowLargePictures()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(kLargestPictureMegabytes); });
}

} // namespace

PictureFile PictureFile::probe(const QString& path)
{
    PictureFile f;
    f.path = path;
    if (!QFileInfo(path).isFile())
        return f;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return f;
    f.format = reader.format();
    f.stored = reader.size();
    f.orientation = f.format == "png" ? PictureTurn::fromOrientationTag(pngOrientationTag(path))
                                      : turnOf(reader.transformation());
    return f;
}

QImage PictureFile::decode(const QSize& atLeast) const
{
    if (!isPicture())
        return {};
    allowLargePictures();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false); // the caller turns the picture, once, by the orientation and any turn of its own
    if (atLeast.isValid() && stored.isValid() && format == "jpeg") {
        const QSize reduced = reducedDecodeSize(stored, atLeast);
        if (reduced != stored)
            reader.setScaledSize(reduced);
    }
    return reader.read();
}

bool PictureFile::isCutOff() const
{
    if (format != "jpeg")
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size < 4)
        return true;
    // Nearly every file ends with its end marker.
    if (file.seek(size - 2) && file.read(2) == "\xff\xd9")
        return false;
    // Others may carry data after it (a second picture, a maker's trailer): the markers are followed to the end
    // marker, over every segment and through the compressed data.
    const uchar* d = file.map(0, size);
    QByteArray whole;
    if (!d) {
        file.seek(0);
        whole = file.readAll();
        d = reinterpret_cast<const uchar*>(whole.constData());
    }
    qint64 at = 2;
    while (at + 1 < size) {
        if (d[at] != 0xff) {
            ++at; // stray bytes before a marker, which the decoder skips too
            continue;
        }
        const uchar marker = d[at + 1];
        if (marker == 0xd9)
            return false;
        if (marker == 0xff || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
            at += marker == 0xff ? 1 : 2;
            continue;
        }
        if (at + 4 > size)
            return true;
        const qint64 end = at + 2 + bigEndian(d + at + 2, 2);
        if (end > size)
            return true;
        at = end;
        if (marker != 0xda)
            continue;
        // Compressed data runs to the next marker that is no stuffed byte and no restart.
        for (;;) {
            const auto* ff = static_cast<const uchar*>(std::memchr(d + at, 0xff, size_t(size - at)));
            if (!ff || ff + 1 >= d + size)
                return true;
            at = ff - d;
            const uchar next = ff[1];
            if (next != 0x00 && next != 0xff && !(next >= 0xd0 && next <= 0xd7))
                break;
            at += next == 0xff ? 1 : 2;
        }
    }
    return true;
}

QImage readPicture(const QString& path, const QSize& atLeast, const PictureTurn& then)
{
    const PictureFile file = PictureFile::probe(path);
    const PictureTurn turn = file.orientation.then(then);
    return turn.applied(file.decode(turn.applied(atLeast)));
}

QImage inSrgbWithoutProfile(QImage picture)
{
    const QColorSpace space = picture.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        picture.convertToColorSpace(QColorSpace::SRgb);
    picture.setColorSpace(QColorSpace());
    return picture;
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

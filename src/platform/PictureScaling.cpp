#include "platform/PictureScaling.h"

#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/ReducedPictures.h"

#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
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
    // The framework's smooth scaling takes the nearest pixel of a picture of a palette or of one bit a pixel, and mixes
    // the colours of a picture of 16 bits a channel with transparency into wrong ones: such a picture is scaled in
    // 8-bit RGB, as the build writes it.
    QImage source = picture;
    switch (picture.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
        source = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        break;
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        source = picture.convertToFormat(QImage::Format_ARGB32);
        break;
    default:
        break;
    }
    QImage scaled = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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

// Pictures up to kLargestPictureMegabytes are decoded; Qt's own limit (128 MB) refuses photos of 36 megapixels. Set
// before any header is read, so that every reader of the program works within it.
void allowLargePictures()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(kLargestPictureMegabytes); });
}

// Pictures of up to this many pixels are decoded whatever their data holds: only larger ones can hurt.
constexpr qint64 kAlwaysDecodedPixels = qint64(4) << 20;

QString number(qint64 n)
{
    return QLocale(QLocale::English).toString(n);
}

QString damaged(const QString& path, const QString& what)
{
    return QStringLiteral("\"%1\" is damaged: %2").arg(QFileInfo(path).fileName(), what);
}

// Reads `length` bytes at `at`; fewer when the file ends.
QByteArray bytesAt(QFile& file, qint64 at, qint64 length)
{
    return file.seek(at) ? file.read(length) : QByteArray();
}

// The chunks of a PNG, to its end chunk: one of metadata that claims more bytes than the file holds is damage (libpng
// allocates and clears what a chunk claims before it reads it); one larger than kLargestPictureMetadata is left out
// of what the decoder reads; picture data that cannot hold the pixels the header claims is damage.
void checkPng(QFile& file, PictureFile& f)
{
    const qint64 size = file.size();
    const QByteArray header = bytesAt(file, 8, 8 + 13);
    if (header.size() < 21 || header.mid(4, 4) != "IHDR")
        return; // the decoder says no to it on its own
    const auto* h = reinterpret_cast<const uchar*>(header.constData()) + 8;
    const qint64 width = bigEndian(h, 4);
    const qint64 height = bigEndian(h + 4, 4);
    const int depth = h[8];
    const int colour = h[9];
    const int channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
    if (width > 0x7fffffff || height > 0x7fffffff) {
        // Beyond what a PNG may hold; kept below it, the sizes worked out from them stay within a qint64.
        f.damage = damaged(f.path,
            QStringLiteral("it claims %1 x %2 pixels, more than a PNG can hold").arg(number(width), number(height)));
        return;
    }
    if (width > 0 && height > 0)
        f.stored = QSize(int(width), int(height));
    qint64 data = 0;
    bool pictureData = false;
    for (qint64 at = 8; at + 8 <= size;) {
        const QByteArray head = bytesAt(file, at, 8);
        if (head.size() < 8)
            break;
        const qint64 length = bigEndian(reinterpret_cast<const uchar*>(head.constData()), 4);
        const QByteArray type = head.mid(4, 4);
        const qint64 left = size - at - 12;
        if (type == "IDAT") {
            data += std::clamp<qint64>(left, 0, length); // a cut-off picture is the decoder's to refuse
            pictureData = true;
        } else if (type == "cICP" && length == 4 && length <= left && !pictureData && f.cicp.isEmpty()) {
            f.cicp = bytesAt(file, at + 8, 4); // browsers read it only ahead of the picture data
        } else if (length > left || length > 0x7fffffff) {
            f.damage = damaged(f.path,
                QStringLiteral("its %1 chunk claims %2 bytes, but the file holds %3 bytes")
                    .arg(QString::fromLatin1(type), number(length), number(size)));
            return;
        } else if (length > kLargestPictureMetadata && (type.at(0) & 0x20)) {
            f.leftOut.push_back({ at, 12 + length });
        }
        if (type == "IEND")
            break;
        at += 12 + length;
    }
    // Deflate makes at most 1032 bytes of 1; the rows carry a byte each besides their pixels. The rows' bytes are
    // compared a row at a time, for all of them together can pass the largest qint64.
    const qint64 pixels = width * height;
    const qint64 row = (width * depth * channels + 7) / 8 + 1;
    if (pixels > kAlwaysDecodedPixels && row > (1032 * data + 65536) / height) {
        f.damage = damaged(f.path,
            QStringLiteral("it claims %1 x %2 pixels, more than its %3 bytes of picture data can hold")
                .arg(number(width), number(height), number(data)));
    }
}

// The header segments of a JPEG, to its first scan: picture data too short to hold the pixels the frame claims is
// damage. Every 8 x 8 block takes at least a bit of Huffman-coded data (a 64th of one with arithmetic coding), and
// everything from the first scan to the end of the file counts as picture data. A JPEG cut off short of that would be
// made up almost wholly of the grey the decoder fills in, at the full size it claims.
void checkJpeg(QFile& file, PictureFile& f)
{
    const qint64 size = file.size();
    qint64 width = 0;
    qint64 height = 0;
    bool arithmetic = false;
    qint64 at = 2;
    for (int segments = 0; segments < 100000; ++segments) {
        const QByteArray m = bytesAt(file, at, 4);
        if (m.size() < 2 || uchar(m.at(0)) != 0xff)
            return; // damage the decoder meets on its own
        const uchar marker = uchar(m.at(1));
        if (marker == 0xff) {
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
            at += 2;
            continue;
        }
        if (m.size() < 4 || marker == 0xd9)
            return;
        const qint64 length = bigEndian(reinterpret_cast<const uchar*>(m.constData()) + 2, 2);
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            const QByteArray sof = bytesAt(file, at + 5, 5);
            if (sof.size() == 5) {
                height = bigEndian(reinterpret_cast<const uchar*>(sof.constData()), 2);
                width = bigEndian(reinterpret_cast<const uchar*>(sof.constData()) + 2, 2);
                f.components = uchar(sof.at(4));
            }
            arithmetic = marker >= 0xc9;
        }
        if (marker == 0xda)
            break;
        at += 2 + length;
    }
    if (width > 0 && height > 0)
        f.stored = QSize(int(width), int(height));
    const qint64 data = std::max<qint64>(0, size - at);
    const qint64 pixels = width * height;
    const qint64 perByte = arithmetic ? 64 * 512 : 512;
    if (pixels > kAlwaysDecodedPixels && pixels > perByte * data) {
        f.damage = damaged(f.path,
            QStringLiteral("it claims %1 x %2 pixels, more than its %3 bytes of picture data can hold")
                .arg(number(width), number(height), number(data)));
    }
}

// A file as a decoder reads it, with some of its byte ranges left out.
class FileWithoutRanges : public QIODevice {
public:
    FileWithoutRanges(const QString& path, const std::vector<PictureFile::Range>& leftOut)
        : m_file(path)
    {
        qint64 at = 0;
        for (const PictureFile::Range& r : leftOut) {
            m_kept.push_back({ at, r.at - at });
            at = r.at + r.length;
        }
        m_kept.push_back({ at, -1 }); // to the end
    }
    bool open(OpenMode mode) override
    {
        if (!m_file.open(QIODevice::ReadOnly))
            return false;
        m_size = 0;
        for (Piece& piece : m_kept) {
            if (piece.length < 0)
                piece.length = std::max<qint64>(0, m_file.size() - piece.at);
            m_size += piece.length;
        }
        return QIODevice::open(mode | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char* data, qint64 most) override
    {
        qint64 done = 0;
        qint64 from = pos();
        for (const Piece& piece : m_kept) {
            if (done == most)
                break;
            if (from >= piece.length) {
                from -= piece.length;
                continue;
            }
            const qint64 n = std::min(most - done, piece.length - from);
            if (!m_file.seek(piece.at + from) || m_file.read(data + done, n) != n)
                return done > 0 ? done : -1;
            done += n;
            from = 0;
        }
        return done;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Piece {
        qint64 at;
        qint64 length;
    };
    QFile m_file;
    std::vector<Piece> m_kept;
    qint64 m_size { 0 };
};

} // namespace

PictureFile PictureFile::probe(const QString& path)
{
    allowLargePictures();
    PictureFile f;
    f.path = path;
    if (!QFileInfo(path).isFile())
        return f;
    {
        // Small reads at the places the header names: a photo of many megabytes is not read for its header.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return f;
        const QByteArray magic = file.read(8);
        if (magic == QByteArray("\x89PNG\r\n\x1a\n", 8)) {
            checkPng(file, f);
            f.format = "png";
        } else if (magic.startsWith("\xff\xd8")) {
            checkJpeg(file, f);
            f.format = "jpeg";
        }
        // A damaged file goes to no decoder, not even for its header.
        if (!f.damage.isEmpty())
            return f;
        f.format.clear();
    }
    const std::unique_ptr<QIODevice> device = f.open();
    if (!device)
        return f;
    QImageReader reader(device.get());
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false);
    if (!reader.canRead())
        return f;
    f.format = reader.format();
    f.stored = reader.size();
    f.orientation = f.format == "png" ? PictureTurn::fromOrientationTag(pngOrientationTag(path))
                                      : turnOf(reader.transformation());
    if (f.damage.isEmpty() && f.stored.isValid()
        && qint64(f.stored.width()) * f.stored.height() * 4 > qint64(kLargestPictureMegabytes) * 1024 * 1024) {
        f.damage = QStringLiteral("\"%1\" has %2 x %3 pixels, more than the %4 megapixels the program reads")
                       .arg(QFileInfo(path).fileName(), number(f.stored.width()), number(f.stored.height()),
                           number(kLargestPictureMegabytes / 4));
    }
    return f;
}

std::unique_ptr<QIODevice> PictureFile::open() const
{
    std::unique_ptr<QIODevice> device;
    if (leftOut.empty())
        device = std::make_unique<QFile>(path);
    else
        device = std::make_unique<FileWithoutRanges>(path, leftOut);
    if (!device->open(QIODevice::ReadOnly))
        return nullptr;
    return device;
}

QString pictureFailure(const QString& message, const PictureFile& file)
{
    return file.damage.isEmpty() ? message : message + QStringLiteral(": ") + file.damage;
}

QImage PictureFile::decode(const QSize& atLeast) const
{
    if (!isPicture())
        return {};
    allowLargePictures();
    const std::unique_ptr<QIODevice> device = open();
    if (!device)
        return {};
    const QSize reduced = atLeast.isValid() && stored.isValid() ? reducedDecodeSize(stored, atLeast) : stored;
    if (reduced != stored && (format == "png" || format == "tiff")) {
        // Decoded a row at a time straight to the reduced size: a picture of 50 megapixels shown a few hundred pixels
        // high is never held whole. A file read no other way is decoded whole below, as before.
        QImage small = format == "png"
            ? readReducedPng(*device, reduced)
            : readReducedTiff(path, stored, reduced, qint64(kLargestPictureMegabytes) * 1024 * 1024);
        if (!small.isNull() || !device->seek(0))
            return small;
    }
    QImageReader reader(device.get());
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(false); // the caller turns the picture, once, by the orientation and any turn of its own
    if (reduced != stored && format == "jpeg")
        reader.setScaledSize(reduced);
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
    return readPicture(PictureFile::probe(path), atLeast, then);
}

QImage readPicture(const PictureFile& file, const QSize& atLeast, const PictureTurn& then)
{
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

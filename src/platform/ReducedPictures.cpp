#include "platform/ReducedPictures.h"

#include "platform/RowAverager.h"
#include "platform/TiffFile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QIODevice>
#include <QImageReader>
#include <QtEndian>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <png.h>
#include <tiffio.h>
#include <zlib.h>

namespace {

using Samples = RowAverager::Samples;

// ---- PNG

// The chunks that decide the colour space and the pixel format the framework's reader gives a PNG.
bool decidesColours(const QByteArray& type)
{
    return type == "PLTE" || type == "tRNS" || type == "iCCP" || type == "sRGB" || type == "gAMA" || type == "cHRM";
}

QByteArray chunk(const QByteArray& type, const QByteArray& data)
{
    uchar length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    const QByteArray body = type + data;
    uchar crc[4];
    qToBigEndian<quint32>(
        quint32(::crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))), crc);
    return QByteArray(reinterpret_cast<const char*>(length), 4) + body
        + QByteArray(reinterpret_cast<const char*>(crc), 4);
}

// The colour space the framework's reader gives the PNG: that of the same header and colour chunks over one pixel,
// read by the framework, so that it is the one a decode of the whole picture gives, whatever rules of gAMA, cHRM, sRGB
// and profiles the framework follows. None when the chunks cannot be read.
std::optional<QColorSpace> pngColourSpace(QIODevice& device)
{
    constexpr qint64 kLargestChunk = 16 << 20;
    if (!device.seek(0) || device.read(8) != QByteArray("\x89PNG\r\n\x1a\n", 8))
        return std::nullopt;
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    int bitsPerPixel = 0;
    for (;;) {
        const QByteArray head = device.read(8);
        if (head.size() < 8)
            return std::nullopt;
        const qint64 length = qFromBigEndian<quint32>(head.constData());
        const QByteArray type = head.mid(4);
        if (type == "IDAT")
            break;
        if (type == "IHDR") {
            QByteArray header = device.read(13);
            if (length != 13 || header.size() != 13 || !device.seek(device.pos() + 4))
                return std::nullopt;
            const int depth = uchar(header.at(8));
            const int colour = uchar(header.at(9));
            bitsPerPixel = depth * (colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1);
            uchar one[8];
            qToBigEndian<quint32>(1, one);
            qToBigEndian<quint32>(1, one + 4);
            std::memcpy(header.data(), one, 8);
            header[12] = 0; // not interlaced
            png += chunk("IHDR", header);
        } else if (decidesColours(type)) {
            if (length > kLargestChunk)
                return std::nullopt;
            const QByteArray rest = device.read(length + 4);
            if (rest.size() != length + 4)
                return std::nullopt;
            png += head + rest;
        } else if (!device.seek(device.pos() + length + 4)) {
            return std::nullopt;
        }
    }
    if (bitsPerPixel == 0)
        return std::nullopt;
    const QByteArray row(1 + (bitsPerPixel + 7) / 8, '\0');
    png += chunk("IDAT", qCompress(row).mid(4)) + chunk("IEND", {});
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    const QImage one = reader.read();
    if (one.isNull())
        return std::nullopt;
    return one.colorSpace();
}

[[noreturn]] void failPng(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void quietPng(png_structp, png_const_charp) { }

void readDevice(png_structp png, png_bytep data, size_t length)
{
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    while (length > 0) {
        const qint64 n = device->read(reinterpret_cast<char*>(data), qint64(length));
        if (n <= 0)
            png_error(png, "read error");
        data += n;
        length -= size_t(n);
    }
}

// What is held across libpng's jump back on an error, freed whichever way the reading ends. It lives on the heap, so
// that nothing of it is a local that the jump could leave undefined.
struct PngHeld {
    png_structp png { nullptr };
    png_infop info { nullptr };
    std::unique_ptr<RowAverager> averager;
    std::vector<png_byte> row;
    ~PngHeld()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

// Asks libpng for the samples of the format the framework's reader gives this PNG: grey of 8 or 16 bits where it has no
// transparency, 16-bit RGB(A) where it has 16 bits, QRgb pixels for the rest (palettes, greys of fewer bits or with a
// transparent grey, 8-bit colour), transparency made alpha.
Samples askForSamples(png_structp png, png_infop info)
{
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool grey = (colour & PNG_COLOR_MASK_COLOR) == 0;
    const bool alpha = transparent || (colour & PNG_COLOR_MASK_ALPHA) != 0;
    constexpr bool little = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    if (colour == PNG_COLOR_TYPE_GRAY && !transparent) {
        if (depth == 16) {
            if (little)
                png_set_swap(png);
            return Samples::Grey16;
        }
        png_set_expand(png);
        return Samples::Grey8;
    }
    if (depth == 16) {
        if (transparent)
            png_set_tRNS_to_alpha(png);
        if (grey)
            png_set_gray_to_rgb(png);
        if (!alpha)
            png_set_filler(png, 0xffff, PNG_FILLER_AFTER);
        if (little)
            png_set_swap(png);
        return alpha ? Samples::Rgba64 : Samples::Rgbx64;
    }
    png_set_expand(png);
    if (grey)
        png_set_gray_to_rgb(png);
    if (little) {
        png_set_bgr(png);
        if (!alpha)
            png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    } else if (alpha) {
        png_set_swap_alpha(png);
    } else {
        png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
    }
    return alpha ? Samples::Argb32 : Samples::Rgb32;
}

// ---- TIFF

// How the framework's reader takes a TIFF's samples, and so how they are read here.
enum class TiffKind {
    None, // read whole by the caller
    Bilevel, // 1 bit a pixel, of black and white
    Grey8,
    Grey16,
    Palette8,
    Rgb48, // 16-bit RGB
    Rgba64,
    Rgb24, // 8-bit RGB
    Cmyk32, // 8-bit inks, by the plain ink formula libtiff's RGBA reader applies
    ByLibtiff, // through libtiff's RGBA reader (8 bits or fewer of any other kind), as the framework's reader does
};

TiffKind kindOf(const TiffFile& f)
{
    const bool grey = f.photometric == PHOTOMETRIC_MINISBLACK || f.photometric == PHOTOMETRIC_MINISWHITE;
    if (f.sampleFormat == SAMPLEFORMAT_IEEEFP)
        return TiffKind::None;
    if (grey && f.bits == 1 && f.samples == 1)
        return TiffKind::Bilevel;
    if (grey && f.bits == 8 && f.samples == 1)
        return TiffKind::Grey8;
    if (f.photometric == PHOTOMETRIC_MINISBLACK && f.bits == 16 && f.samples == 1)
        return TiffKind::Grey16;
    if (f.photometric == PHOTOMETRIC_PALETTE && f.bits == 8 && f.samples == 1)
        return f.palette.size() == 256 ? TiffKind::Palette8 : TiffKind::None;
    if (f.photometric == PHOTOMETRIC_RGB && f.bits == 16 && f.samples == 3)
        return TiffKind::Rgb48;
    if (f.photometric == PHOTOMETRIC_RGB && f.bits == 16 && f.samples == 4)
        return TiffKind::Rgba64;
    if (f.photometric == PHOTOMETRIC_RGB && f.bits == 8 && f.samples == 3)
        return TiffKind::Rgb24;
    if (f.photometric == PHOTOMETRIC_SEPARATED && f.inkSet == INKSET_CMYK && f.bits == 8 && f.samples >= 4)
        return TiffKind::Cmyk32;
    return f.bits <= 8 ? TiffKind::ByLibtiff : TiffKind::None;
}

} // namespace

QImage readReducedPng(QIODevice& device, QSize reduced)
{
    const std::optional<QColorSpace> space = pngColourSpace(device);
    if (!space || !device.seek(0))
        return {};
    const std::unique_ptr<PngHeld> owner = std::make_unique<PngHeld>();
    PngHeld* const held = owner.get();
    held->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failPng, quietPng);
    if (!held->png)
        return {};
    held->info = png_create_info_struct(held->png);
    if (!held->info)
        return {};
    if (setjmp(png_jmpbuf(held->png)))
        return {};
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
    // As the framework's reader: the files some writers make with a wrong window size are read.
    png_set_option(held->png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
    png_set_read_fn(held->png, &device, readDevice);
    png_read_info(held->png, held->info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(held->png, held->info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (width == 0 || height == 0 || width > 65535 || height > 65535 || reduced.isEmpty()
        || reduced.width() > int(width) || reduced.height() > int(height))
        return {};
    const Samples samples = askForSamples(held->png, held->info);
    const bool interlaced = interlace == PNG_INTERLACE_ADAM7;
    // Without interlace handling libpng hands out the rows of each pass as they come, each of the pass's pixels.
    png_read_update_info(held->png, held->info);
    if (png_get_rowbytes(held->png, held->info) != size_t(width) * size_t(RowAverager::bytesPerPixel(samples)))
        return {};
    held->row.resize(png_get_rowbytes(held->png, held->info));
    held->averager = std::make_unique<RowAverager>(QSize(int(width), int(height)), reduced, samples, !interlaced);
    if (held->averager->isNull())
        return {};
    if (!interlaced) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(held->png, held->row.data(), nullptr);
            held->averager->addRow(int(y), held->row.data());
        }
    } else {
        for (int pass = 0; pass < 7; ++pass) {
            const png_uint_32 columns = PNG_PASS_COLS(width, pass);
            const png_uint_32 rows = PNG_PASS_ROWS(height, pass);
            if (columns == 0 || rows == 0)
                continue; // libpng skips an empty pass
            for (png_uint_32 r = 0; r < rows; ++r) {
                png_read_row(held->png, held->row.data(), nullptr);
                held->averager->addRow(int(PNG_ROW_FROM_PASS_ROW(r, pass)), held->row.data(), int(columns),
                    int(PNG_PASS_START_COL(pass)), 1 << PNG_PASS_COL_SHIFT(pass));
            }
        }
    }
    // The rest of the file is read as the framework's reader reads it, so that a file one refuses the other does too.
    png_read_end(held->png, nullptr);
    QImage picture = held->averager->take();
    if (!picture.isNull() && space->isValid())
        picture.setColorSpace(*space);
    return picture;
}

QImage readReducedTiff(const QString& path, QSize stored, QSize reduced, qint64 largestBytes)
{
    const std::unique_ptr<TiffFile> file = TiffFile::open(path, largestBytes);
    if (!file || file->size != stored || reduced.isEmpty() || reduced.width() > stored.width()
        || reduced.height() > stored.height())
        return {};
    const TiffFile& f = *file;
    const TiffKind kind = kindOf(f);
    const int width = stored.width();
    QImage picture;
    auto averaged = [&](Samples samples, auto convert) {
        RowAverager averager(stored, reduced, samples);
        if (averager.isNull())
            return;
        if (!file->readRows([&](const uchar* row, int y) {
                averager.addRow(y, convert(row));
                return true;
            }))
            return;
        picture = averager.take();
    };
    switch (kind) {
    case TiffKind::None:
        return {};
    case TiffKind::Bilevel: {
        std::vector<uchar> grey(static_cast<size_t>(width));
        const uchar one = f.photometric == PHOTOMETRIC_MINISBLACK ? 255 : 0;
        averaged(Samples::Grey8, [&](const uchar* row) {
            for (int x = 0; x < width; ++x)
                grey[size_t(x)] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? one : uchar(255 - one);
            return grey.data();
        });
        break;
    }
    case TiffKind::Grey8: {
        if (f.photometric == PHOTOMETRIC_MINISBLACK) {
            averaged(Samples::Grey8, [](const uchar* row) { return row; });
            break;
        }
        std::vector<uchar> grey(static_cast<size_t>(width));
        averaged(Samples::Grey8, [&](const uchar* row) {
            for (int x = 0; x < width; ++x)
                grey[size_t(x)] = uchar(255 - row[x]);
            return grey.data();
        });
        break;
    }
    case TiffKind::Grey16:
        averaged(Samples::Grey16, [](const uchar* row) { return row; });
        break;
    case TiffKind::Palette8: {
        std::vector<QRgb> pixels(static_cast<size_t>(width));
        averaged(Samples::Rgb32, [&](const uchar* row) {
            for (int x = 0; x < width; ++x)
                pixels[size_t(x)] = f.palette.at(row[x]);
            return pixels.data();
        });
        break;
    }
    case TiffKind::Rgb48: {
        std::vector<quint16> pixels(static_cast<size_t>(width) * 4);
        averaged(Samples::Rgbx64, [&](const uchar* row) {
            const auto* in = reinterpret_cast<const quint16*>(row);
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c)
                    pixels[size_t(x) * 4 + size_t(c)] = in[x * 3 + c];
                pixels[size_t(x) * 4 + 3] = 0xffff;
            }
            return pixels.data();
        });
        break;
    }
    case TiffKind::Rgba64:
        // The framework takes the fourth sample as alpha, premultiplied only where the file says so.
        averaged(f.extra == EXTRASAMPLE_ASSOCALPHA ? Samples::Rgba64Premultiplied : Samples::Rgba64,
            [](const uchar* row) { return row; });
        break;
    case TiffKind::Rgb24: {
        std::vector<QRgb> pixels(static_cast<size_t>(width));
        averaged(Samples::Rgb32, [&](const uchar* row) {
            for (int x = 0; x < width; ++x)
                pixels[size_t(x)] = qRgb(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]);
            return pixels.data();
        });
        break;
    }
    case TiffKind::Cmyk32: {
        // Read a row at a time, not in libtiff's bands of whole strips, which one strip of a whole picture would make
        // as large as the picture. Each ink of cyan, magenta and yellow darkened by the black, in libtiff's numbers.
        std::vector<QRgb> pixels(static_cast<size_t>(width));
        const int samples = f.samples;
        averaged(Samples::Rgb32, [&](const uchar* row) {
            for (int x = 0; x < width; ++x) {
                const uchar* ink = row + qsizetype(x) * samples;
                const int light = 255 - ink[3];
                pixels[size_t(x)]
                    = qRgb(light * (255 - ink[0]) / 255, light * (255 - ink[1]) / 255, light * (255 - ink[2]) / 255);
            }
            return pixels.data();
        });
        break;
    }
    case TiffKind::ByLibtiff: {
        // As the framework takes libtiff's pixels: without alpha below four samples, premultiplied where the file
        // names its alpha, and as they come (libtiff's opaque pixels) where it does not.
        const Samples samples = f.samples < 4                                          ? Samples::Rgb32
            : (f.extra == EXTRASAMPLE_ASSOCALPHA || f.extra == EXTRASAMPLE_UNASSALPHA) ? Samples::Argb32Premultiplied
                                                                                       : Samples::Argb32;
        RowAverager averager(stored, reduced, samples);
        if (!averager.isNull() && file->readRgbaRows([&](const QRgb* row, int y) {
                averager.addRow(y, row);
                return true;
            }))
            picture = averager.take();
        break;
    }
    }
    if (!picture.isNull() && !f.icc.isEmpty())
        picture.setColorSpace(QColorSpace::fromIccProfile(f.icc));
    return picture;
}

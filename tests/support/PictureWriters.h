#pragma once

// PNG and TIFF files of every layout their formats allow, written with libpng and libtiff themselves, so that the
// readers meet what other programs write: palettes, greys of 1 to 16 bits, 16 bits a channel, transparency of each
// kind, interlacing, strips of one row or of the whole picture, tiles, one plane a sample, inks, profiles and
// orientation tags. A test that includes this links PkgConfig::LIBPNG and PkgConfig::LIBTIFF.

#include <QByteArray>
#include <QFile>
#include <QSize>
#include <QString>

#include <algorithm>
#include <csetjmp>
#include <vector>

#include <png.h>
#include <tiffio.h>

namespace pictures {

// The picture every writer here writes, in 16 bits a channel: smooth ramps, fine stripes a pixel wide, flat blocks of
// one colour (`flat`, the colour a tRNS chunk makes transparent) and alpha that runs from clear to opaque.
struct Sample {
    quint16 r, g, b, a;
};
inline constexpr Sample kFlat { 0x3000, 0xa000, 0x5000, 0xffff };

inline Sample sampleAt(int x, int y, QSize size)
{
    if (((x >> 4) + (y >> 4)) % 7 == 0)
        return kFlat;
    const int w = std::max(1, size.width() - 1);
    const int h = std::max(1, size.height() - 1);
    const quint16 r = quint16(qint64(x) * 65535 / w);
    const quint16 g = quint16(qint64(y) * 65535 / h);
    const quint16 b = (x + y) % 2 ? 0xe000 : quint16((x * 977 + y * 331) % 65536);
    const quint16 a = quint16(qint64(x + 2 * y) * 65535 / (w + 2 * h));
    return { r, g, b, a };
}

struct PngKind {
    int colour; // PNG_COLOR_TYPE_...
    int depth;
    bool transparent { false }; // a tRNS chunk: the palette's alphas, or the grey or colour of kFlat
    bool interlaced { false };
    double gamma { 0 }; // a gAMA chunk of this gamma
    QByteArray icc {}; // an iCCP chunk with this profile
};

// A palette of 256 colours, each with an alpha of its own, and the entry of a pixel.
inline png_color paletteColour(int i)
{
    return { png_byte(i * 37 % 256), png_byte(255 - i), png_byte(i * 91 % 256) };
}
inline int paletteEntry(int x, int y, int depth)
{
    return (x * 3 + y * 5 + (x / 9) * (y / 7)) % (1 << depth);
}

inline bool writePng(const QString& path, QSize size, const PngKind& kind)
{
    std::FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    const int w = size.width();
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(size.height()), kind.depth, kind.colour,
        kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    const int maximum = (1 << kind.depth) - 1;
    auto scaled = [&](quint16 v) { return int(qint64(v) * maximum / 65535); };
    if (kind.colour == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette;
        std::vector<png_byte> alphas;
        for (int i = 0; i < (1 << kind.depth); ++i) {
            palette.push_back(paletteColour(i));
            alphas.push_back(png_byte(255 - i * 255 / maximum));
        }
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        if (kind.transparent)
            png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    } else if (kind.transparent) {
        png_color_16 flat {};
        flat.gray = png_uint_16(scaled(kFlat.g));
        flat.red = png_uint_16(scaled(kFlat.r));
        flat.green = png_uint_16(scaled(kFlat.g));
        flat.blue = png_uint_16(scaled(kFlat.b));
        png_set_tRNS(png, info, nullptr, 0, &flat);
    }
    if (kind.gamma > 0)
        png_set_gAMA(png, info, 1.0 / kind.gamma);
    if (!kind.icc.isEmpty())
        png_set_iCCP(png, info, "profile", PNG_COMPRESSION_TYPE_BASE,
            reinterpret_cast<png_const_bytep>(kind.icc.constData()), png_uint_32(kind.icc.size()));
    png_write_info(png, info);
    if (kind.depth == 16)
        png_set_swap(png); // rows below are in the machine's order
    const int passes = png_set_interlace_handling(png);
    const int channels = png_get_channels(png, info);
    row.resize(size_t(w) * size_t(channels) * 2 + 8);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < size.height(); ++y) {
            std::fill(row.begin(), row.end(), 0);
            auto* words = reinterpret_cast<quint16*>(row.data());
            for (int x = 0; x < w; ++x) {
                const Sample s = sampleAt(x, y, size);
                int values[4] = {};
                switch (kind.colour) {
                case PNG_COLOR_TYPE_PALETTE:
                    values[0] = paletteEntry(x, y, kind.depth);
                    break;
                case PNG_COLOR_TYPE_GRAY:
                    values[0] = scaled(s.g);
                    break;
                case PNG_COLOR_TYPE_GRAY_ALPHA:
                    values[0] = scaled(s.g);
                    values[1] = scaled(s.a);
                    break;
                default:
                    values[0] = scaled(s.r);
                    values[1] = scaled(s.g);
                    values[2] = scaled(s.b);
                    values[3] = scaled(s.a);
                    break;
                }
                for (int c = 0; c < channels; ++c) {
                    const qint64 bit = (qint64(x) * channels + c) * kind.depth;
                    if (kind.depth == 16)
                        words[x * channels + c] = quint16(values[c]);
                    else if (kind.depth == 8)
                        row[size_t(x * channels + c)] = png_byte(values[c]);
                    else
                        row[size_t(bit / 8)] |= png_byte(values[c] << (8 - kind.depth - bit % 8));
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0;
}

struct TiffKind {
    int photometric; // PHOTOMETRIC_...
    int bits;
    int samples;
    int extra { -1 }; // EXTRASAMPLE_... of the sample after the colours; -1 for no extra samples tag
    bool planar { false }; // one plane a sample
    int tile { 0 }; // the side of square tiles; 0 for strips
    int rowsPerStrip { 8 }; // 0: the whole picture in one strip
    int compression { COMPRESSION_NONE };
    int orientation { 0 }; // an orientation tag, 0 for none
    QByteArray icc {};
    int inkSet { 0 }; // an ink set tag, 0 for none
};

// The samples of a pixel of a TIFF kind, each of `bits`: inks for a separated picture (the colours read as cyan,
// magenta, yellow, and black from the alpha's complement), the palette entry for a palette one.
inline std::vector<quint32> tiffSamples(const TiffKind& kind, int x, int y, QSize size)
{
    const Sample s = sampleAt(x, y, size);
    const quint32 maximum = kind.bits >= 32 ? 0xffffffffu : (1u << kind.bits) - 1;
    auto scaled = [&](quint16 v) { return quint32(quint64(v) * maximum / 65535); };
    std::vector<quint32> v;
    switch (kind.photometric) {
    case PHOTOMETRIC_PALETTE:
        v.push_back(quint32(paletteEntry(x, y, kind.bits)));
        break;
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
        v.push_back(kind.bits == 1 ? quint32((x / 3 + y / 2) % 3 == 0) : scaled(s.g));
        break;
    case PHOTOMETRIC_SEPARATED:
        v = { scaled(s.r), scaled(s.g), scaled(s.b), scaled(quint16(65535 - s.a)) };
        break;
    default:
        v = { scaled(s.r), scaled(s.g), scaled(s.b) };
        break;
    }
    while (int(v.size()) < kind.samples)
        v.push_back(scaled(s.a));
    if (kind.extra == EXTRASAMPLE_ASSOCALPHA) {
        const quint32 a = v.back();
        for (size_t c = 0; c + 1 < v.size(); ++c)
            v[c] = quint32(quint64(v[c]) * a / maximum);
    }
    v.resize(size_t(kind.samples));
    return v;
}

inline bool writeTiff(const QString& path, QSize size, const TiffKind& kind)
{
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!t)
        return false;
    const int w = size.width();
    const int h = size.height();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, quint32(w));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, quint32(h));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, quint16(kind.bits));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, quint16(kind.samples));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, quint16(kind.photometric));
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, quint16(kind.planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG));
    TIFFSetField(t, TIFFTAG_COMPRESSION, quint16(kind.compression));
    if (kind.compression == COMPRESSION_JPEG && kind.photometric == PHOTOMETRIC_YCBCR)
        TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB); // written from RGB, stored as YCbCr
    if (kind.inkSet)
        TIFFSetField(t, TIFFTAG_INKSET, quint16(kind.inkSet));
    if (kind.extra >= 0) {
        const quint16 extra[1] = { quint16(kind.extra) };
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, quint16(1), extra);
    }
    if (kind.orientation)
        TIFFSetField(t, TIFFTAG_ORIENTATION, quint16(kind.orientation));
    if (!kind.icc.isEmpty())
        TIFFSetField(t, TIFFTAG_ICCPROFILE, quint32(kind.icc.size()), kind.icc.constData());
    std::vector<quint16> red, green, blue;
    if (kind.photometric == PHOTOMETRIC_PALETTE) {
        for (int i = 0; i < (1 << kind.bits); ++i) {
            const png_color c = paletteColour(i);
            red.push_back(quint16(c.red * 257 + 0x55));
            green.push_back(quint16(c.green * 257));
            blue.push_back(quint16(c.blue * 257 + 0x80));
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    if (kind.tile > 0) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, quint32(kind.tile));
        TIFFSetField(t, TIFFTAG_TILELENGTH, quint32(kind.tile));
    } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, quint32(kind.rowsPerStrip > 0 ? kind.rowsPerStrip : h));
    }
    const int planes = kind.planar ? kind.samples : 1;
    const int perPixel = kind.planar ? 1 : kind.samples;
    // The samples of columns x0 to x1 of row y of a plane, packed as the file packs them.
    auto packed = [&](int y, int x0, int x1, int plane) {
        std::vector<uchar> bytes(size_t((qint64(x1 - x0) * perPixel * kind.bits + 7) / 8));
        for (int x = x0; x < x1; ++x) {
            const std::vector<quint32> v = tiffSamples(kind, x, y, size);
            for (int c = 0; c < perPixel; ++c) {
                const quint32 value = v[size_t(kind.planar ? plane : c)];
                const qint64 bit = (qint64(x - x0) * perPixel + c) * kind.bits;
                if (kind.bits == 16)
                    reinterpret_cast<quint16*>(bytes.data())[bit / 16] = quint16(value);
                else if (kind.bits == 32)
                    reinterpret_cast<quint32*>(bytes.data())[bit / 32] = value;
                else if (kind.bits == 8)
                    bytes[size_t(bit / 8)] = uchar(value);
                else
                    bytes[size_t(bit / 8)] |= uchar(value << (8 - kind.bits - bit % 8));
            }
        }
        return bytes;
    };
    bool written = true;
    if (kind.tile > 0) {
        const qint64 tileRow = (qint64(kind.tile) * perPixel * kind.bits + 7) / 8;
        std::vector<uchar> tile(size_t(tileRow * kind.tile));
        for (int plane = 0; plane < planes; ++plane)
            for (int y0 = 0; y0 < h; y0 += kind.tile)
                for (int x0 = 0; x0 < w; x0 += kind.tile) {
                    std::fill(tile.begin(), tile.end(), 0);
                    for (int r = 0; r < kind.tile && y0 + r < h; ++r) {
                        const std::vector<uchar> bytes = packed(y0 + r, x0, std::min(w, x0 + kind.tile), plane);
                        std::copy(bytes.begin(), bytes.end(), tile.begin() + qsizetype(r * tileRow));
                    }
                    written
                        = written && TIFFWriteTile(t, tile.data(), quint32(x0), quint32(y0), 0, quint16(plane)) >= 0;
                }
    } else {
        for (int plane = 0; plane < planes; ++plane)
            for (int y = 0; y < h; ++y) {
                std::vector<uchar> bytes = packed(y, 0, w, plane);
                written = written && TIFFWriteScanline(t, bytes.data(), quint32(y), quint16(plane)) >= 0;
            }
    }
    TIFFClose(t);
    return written;
}

} // namespace pictures

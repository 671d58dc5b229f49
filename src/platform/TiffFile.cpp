/*
 * Reads the first picture of a TIFF through a libtiff that is loaded at run time, and hands its
 * rows to a callback one after another. open() binds the library, copies the tags into the
 * object's fields and returns an object that owns the libtiff handle until it is destroyed. The
 * caller looks at those fields and picks a route: readRows() for the stored samples, from planes,
 * tiles or strips, or readRgbaRows() for finished pixels. Both keep their row buffers within the
 * byte limit given to open(), and both count a callback that stops early as success.
 */
#include "platform/TiffFile.h"

#include <QFile>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <type_traits>
#include <vector>

#include <tiffio.h>

#include <dlfcn.h>

namespace {

// libtiff's functions, bound when the first TIFF is read this way.
struct Libtiff {
// The pointer takes its type from the declaration in tiffio.h, so calls through it are checked
// like direct ones, and decltype evaluates nothing, so no link to the library is needed. A name
// added here needs its line in the bind list of libtiff() too: without it the pointer stays null
// while loaded can still become true.
#define KESTRIX_TIFF_FUNCTION(name) decltype(&::name) name = nullptr;
    KESTRIX_TIFF_FUNCTION(TIFFClose)
    KESTRIX_TIFF_FUNCTION(TIFFGetField)
    KESTRIX_TIFF_FUNCTION(TIFFGetFieldDefaulted)
    KESTRIX_TIFF_FUNCTION(TIFFIsTiled)
    KESTRIX_TIFF_FUNCTION(TIFFOpenExt)
    KESTRIX_TIFF_FUNCTION(TIFFOpenOptionsAlloc)
    KESTRIX_TIFF_FUNCTION(TIFFOpenOptionsFree)
    KESTRIX_TIFF_FUNCTION(TIFFOpenOptionsSetErrorHandlerExtR)
    KESTRIX_TIFF_FUNCTION(TIFFOpenOptionsSetMaxSingleMemAlloc)
    KESTRIX_TIFF_FUNCTION(TIFFOpenOptionsSetWarningHandlerExtR)
    KESTRIX_TIFF_FUNCTION(TIFFReadScanline)
    KESTRIX_TIFF_FUNCTION(TIFFReadTile)
    KESTRIX_TIFF_FUNCTION(TIFFScanlineSize)
    KESTRIX_TIFF_FUNCTION(TIFFTileSize)
    KESTRIX_TIFF_FUNCTION(TIFFRGBAImageOK)
    KESTRIX_TIFF_FUNCTION(TIFFRGBAImageBegin)
    KESTRIX_TIFF_FUNCTION(TIFFRGBAImageGet)
    KESTRIX_TIFF_FUNCTION(TIFFRGBAImageEnd)
#undef KESTRIX_TIFF_FUNCTION
    bool loaded { false };
};

// The static is made once, also when several threads come here first, and a failed load is
// remembered for the rest of the run. The library handle is not closed, so the bound pointers stay
// valid.
const Libtiff& libtiff()
{
    static const Libtiff loaded = [] {
        Libtiff lib;
        void* handle = nullptr;
        for (const char* name : { "libtiff.so.6", "libtiff.so" }) {
            if ((handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL)))
                break;
        }
        if (!handle)
            return lib;
        // One missing symbol turns this false and keeps it so. A library without the open options
        // functions therefore counts as not loaded, and open() gives up before it calls through a
        // null pointer.
        bool all = true;
        auto bind = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
            all = all && function;
        };
#define KESTRIX_TIFF_BIND(name) bind(lib.name, #name);
        KESTRIX_TIFF_BIND(TIFFClose)
        KESTRIX_TIFF_BIND(TIFFGetField)
        KESTRIX_TIFF_BIND(TIFFGetFieldDefaulted)
        KESTRIX_TIFF_BIND(TIFFIsTiled)
        KESTRIX_TIFF_BIND(TIFFOpenExt)
        KESTRIX_TIFF_BIND(TIFFOpenOptionsAlloc)
        KESTRIX_TIFF_BIND(TIFFOpenOptionsFree)
        KESTRIX_TIFF_BIND(TIFFOpenOptionsSetErrorHandlerExtR)
        KESTRIX_TIFF_BIND(TIFFOpenOptionsSetMaxSingleMemAlloc)
        KESTRIX_TIFF_BIND(TIFFOpenOptionsSetWarningHandlerExtR)
        KESTRIX_TIFF_BIND(TIFFReadScanline)
        KESTRIX_TIFF_BIND(TIFFReadTile)
        KESTRIX_TIFF_BIND(TIFFScanlineSize)
        KESTRIX_TIFF_BIND(TIFFTileSize)
        KESTRIX_TIFF_BIND(TIFFRGBAImageOK)
        KESTRIX_TIFF_BIND(TIFFRGBAImageBegin)
        KESTRIX_TIFF_BIND(TIFFRGBAImageGet)
        KESTRIX_TIFF_BIND(TIFFRGBAImageEnd)
#undef KESTRIX_TIFF_BIND
        lib.loaded = all;
        return lib;
    }();
    return loaded;
}

// A result other than 0 keeps libtiff from passing the message on to its process-wide handler. The
// function is set for one opened file at a time, so other users of libtiff in the process keep
// their own handlers.
int quietTiff(TIFF*, void*, const char*, const char*, va_list)
{
    return 1; // handled: nothing printed
}

} // namespace

TiffFile::TiffFile(TIFF* file, qint64 largestBytes)
    : m_tiff(file)
    , m_largest(largestBytes)
{
}

TiffFile::~TiffFile()
{
    libtiff().TIFFClose(m_tiff);
}

std::unique_ptr<TiffFile> TiffFile::open(const QString& path, qint64 largestBytes)
{
    const Libtiff& lib = libtiff();
    if (!lib.loaded)
        return nullptr;
    TIFFOpenOptions* options = lib.TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    lib.TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(largestBytes));
    // The handlers go in before the open, because opening already reads the header and the first
    // directory and may report on them.
    lib.TIFFOpenOptionsSetErrorHandlerExtR(options, quietTiff, nullptr);
    lib.TIFFOpenOptionsSetWarningHandlerExtR(options, quietTiff, nullptr);
    // Not mapped: the pages of a large file read through a map would count as the program's memory.
    TIFF* t = lib.TIFFOpenExt(QFile::encodeName(path).constData(), "rm", options);
    lib.TIFFOpenOptionsFree(options);
    if (!t)
        return nullptr;
    std::unique_ptr<TiffFile> f(new TiffFile(t, largestBytes));
    uint32_t width = 0, height = 0;
    lib.TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    lib.TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    // A picture that lacks a size tag, or is wider or higher than 65535, keeps the empty default
    // size. The object is still returned with its tags, but both readers then refuse it.
    if (width > 0 && height > 0 && width <= 65535 && height <= 65535)
        f->size = QSize(int(width), int(height));
    // libtiff writes to these through variadic arguments, which the compiler does not convert, so
    // each type must be exactly the one the tag asks for: 16 bits here, 32 bits for the sizes
    // above.
    uint16_t photometric = 0, samples = 1, bits = 1, planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT,
             inkSet = INKSET_CMYK;
    if (!lib.TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric))
        photometric = 0xffff; // none given: no kind the program reads by its samples
    lib.TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
    lib.TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
    lib.TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    lib.TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &format);
    lib.TIFFGetFieldDefaulted(t, TIFFTAG_INKSET, &inkSet);
    f->photometric = photometric;
    f->samples = samples;
    f->bits = bits;
    f->planar = planar;
    f->sampleFormat = format;
    f->inkSet = inkSet;
    f->tiled = lib.TIFFIsTiled(t);
    uint16_t count = 0;
    uint16_t* kinds = nullptr;
    if (lib.TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count > 0 && kinds)
        f->extra = kinds[0];
    uint32_t iccSize = 0;
    void* icc = nullptr;
    // The profile's memory belongs to libtiff and goes when the file is closed, so the bytes are
    // copied.
    if (lib.TIFFGetField(t, TIFFTAG_ICCPROFILE, &iccSize, &icc) && icc && iccSize > 0)
        f->icc = QByteArray(static_cast<const char*>(icc), qsizetype(iccSize));
    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    if (photometric == PHOTOMETRIC_PALETTE && bits <= 8 && lib.TIFFGetField(t, TIFFTAG_COLORMAP, &red, &green, &blue)
        && red && green && blue) {
        // The colour map has one entry for each value a sample can take, so 4 bits give 16
        // entries. The shift takes 65535 to 255 and 32896 to 128.
        for (int i = 0; i < (1 << bits); ++i)
            f->palette << qRgb(red[i] >> 8, green[i] >> 8, blue[i] >> 8);
    }
    return f;
}

bool TiffFile::readRows(const std::function<bool(const uchar* samples, int y)>& row)
{
    const Libtiff& lib = libtiff();
    if (size.isEmpty() || bits == 0 || samples == 0)
        return false;
    const qint64 width = size.width();
    const qint64 height = size.height();
    // Rounded up to whole bytes: 10 pixels of one 1-bit sample take (10 + 7) / 8 = 2 bytes.
    const qint64 rowBytes = (width * samples * bits + 7) / 8;
    if (rowBytes <= 0 || rowBytes > m_largest)
        return false;
    if (planar != PLANARCONFIG_CONTIG) {
        // One plane a sample: a strip's rows of each plane in turn, set side by side in a band of the strip's rows. The
        // decoder starts a strip anew when it is asked for a row of another plane, so row by row across the planes
        // would decode each strip again for every row of it.
        if (tiled || bits % 8 != 0)
            return false;
        const int bytes = bits / 8;
        const qint64 planeRow = width * bytes;
        uint32_t stripRows = uint32_t(height);
        lib.TIFFGetFieldDefaulted(m_tiff, TIFFTAG_ROWSPERSTRIP, &stripRows);
        // Without the tag libtiff gives the largest 32-bit number, meaning one strip for the whole
        // picture, and the clamp turns that into the height. With 100 rows and strips of 64, the
        // bands have 64 and 36 rows.
        stripRows = std::clamp<uint32_t>(stripRows, 1, uint32_t(height));
        if (lib.TIFFScanlineSize(m_tiff) > planeRow || qint64(stripRows) * rowBytes > m_largest)
            return false;
        std::vector<uchar> plane(static_cast<size_t>(planeRow));
        std::vector<uchar> band(static_cast<size_t>(qint64(stripRows) * rowBytes));
        for (uint32_t y0 = 0; y0 < height; y0 += stripRows) {
            const uint32_t bandRows = std::min(stripRows, uint32_t(height) - y0);
            for (uint16_t s = 0; s < samples; ++s) {
                for (uint32_t r = 0; r < bandRows; ++r) {
                    if (lib.TIFFReadScanline(m_tiff, plane.data(), y0 + r, s) < 0)
                        return false;
                    uchar* line = band.data() + qint64(r) * rowBytes;
                    // With four 8-bit samples, sample 3 of pixel 2 lands at byte (2 * 4 + 3) * 1 =
                    // 11 of the line.
                    for (qint64 x = 0; x < width; ++x)
                        std::memcpy(line + (x * samples + s) * bytes, plane.data() + x * bytes, size_t(bytes));
                }
            }
            for (uint32_t r = 0; r < bandRows; ++r) {
                if (!row(band.data() + qint64(r) * rowBytes, int(y0 + r)))
                    return true;
            }
        }
        return true;
    }
    if (tiled) {
        uint32_t tileWidth = 0, tileLength = 0;
        lib.TIFFGetField(m_tiff, TIFFTAG_TILEWIDTH, &tileWidth);
        lib.TIFFGetField(m_tiff, TIFFTAG_TILELENGTH, &tileLength);
        const tmsize_t tileBytes = lib.TIFFTileSize(m_tiff);
        const qint64 tileRow = (qint64(tileWidth) * samples * bits + 7) / 8;
        // A tile starts on a whole byte of its row only where its width in bits does.
        if (tileWidth == 0 || tileLength == 0 || (qint64(tileWidth) * samples * bits) % 8 != 0 || tileBytes <= 0
            || tileBytes > m_largest || tileBytes < tileRow * tileLength
            || qint64(std::min<uint32_t>(tileLength, uint32_t(height))) * rowBytes > m_largest)
            return false;
        std::vector<uchar> tile(static_cast<size_t>(tileBytes));
        std::vector<uchar> band(
            static_cast<size_t>(qint64(std::min<uint32_t>(tileLength, uint32_t(height))) * rowBytes));
        for (uint32_t y0 = 0; y0 < height; y0 += tileLength) {
            const uint32_t bandRows = std::min(tileLength, uint32_t(height) - y0);
            for (uint32_t x0 = 0; x0 < width; x0 += tileWidth) {
                if (lib.TIFFReadTile(m_tiff, tile.data(), x0, y0, 0, 0) < 0)
                    return false;
                const qint64 at = qint64(x0) * samples * bits / 8;
                // The last tile across may reach past the right edge, and its surplus is left out.
                // For 300 pixels of three 8-bit samples in tiles 256 wide, the second tile starts
                // at byte 768 and gives min(768, 900 - 768) = 132 bytes.
                const qint64 across = std::min(tileRow, rowBytes - at);
                for (uint32_t r = 0; r < bandRows; ++r)
                    std::memcpy(
                        band.data() + qint64(r) * rowBytes + at, tile.data() + qint64(r) * tileRow, size_t(across));
            }
            for (uint32_t r = 0; r < bandRows; ++r) {
                if (!row(band.data() + qint64(r) * rowBytes, int(y0 + r)))
                    return true;
            }
        }
        return true;
    }
    const tmsize_t scanline = lib.TIFFScanlineSize(m_tiff);
    if (scanline <= 0 || scanline > m_largest)
        return false;
    // libtiff fills scanline bytes and the callback may read rowBytes, so the buffer holds the
    // larger of the two.
    std::vector<uchar> line(static_cast<size_t>(std::max<qint64>(scanline, rowBytes)));
    for (uint32_t y = 0; y < height; ++y) {
        if (lib.TIFFReadScanline(m_tiff, line.data(), y, 0) < 0)
            return false;
        if (!row(line.data(), int(y)))
            return true;
    }
    return true;
}

bool TiffFile::readRgbaRows(const std::function<bool(const QRgb* pixels, int y)>& row)
{
    const Libtiff& lib = libtiff();
    if (size.isEmpty())
        return false;
    char message[1024] = {};
    if (!lib.TIFFRGBAImageOK(m_tiff, message))
        return false;
    TIFFRGBAImage image;
    // The 1 makes libtiff stop at the first read error. Once this call has succeeded
    // TIFFRGBAImageEnd must run, so the code below leaves through the done flag and not by an
    // early return.
    if (!lib.TIFFRGBAImageBegin(&image, m_tiff, 1, message))
        return false;
    // The rows as the file stores them: the caller turns the picture by its orientation, once.
    image.req_orientation = image.orientation;
    const uint32_t width = uint32_t(size.width());
    const uint32_t height = uint32_t(size.height());
    // A band of the rows libtiff decodes at once (a strip or a row of tiles), so that each is decoded once.
    uint32_t band = height;
    if (tiled)
        lib.TIFFGetField(m_tiff, TIFFTAG_TILELENGTH, &band);
    else
        lib.TIFFGetFieldDefaulted(m_tiff, TIFFTAG_ROWSPERSTRIP, &band);
    band = std::clamp<uint32_t>(band, 1, height);
    bool done = qint64(band) * width * 4 <= m_largest;
    std::vector<uint32_t> raster;
    if (done)
        raster.resize(size_t(band) * width);
    for (uint32_t y0 = 0; done && y0 < height; y0 += band) {
        const uint32_t rows = std::min(band, height - y0);
        image.row_offset = int(y0);
        image.col_offset = 0;
        if (!lib.TIFFRGBAImageGet(&image, raster.data(), width, rows)) {
            done = false;
            break;
        }
        bool more = true;
        for (uint32_t r = 0; more && r < rows; ++r) {
            // libtiff's pixels hold red in their lowest byte, QRgb's blue.
            uint32_t* p = raster.data() + size_t(r) * width;
            for (uint32_t x = 0; x < width; ++x)
                p[x] = (p[x] & 0xff00ff00u) | ((p[x] << 16) & 0xff0000u) | ((p[x] >> 16) & 0xffu);
            more = row(reinterpret_cast<const QRgb*>(p), int(y0 + r));
        }
        if (!more)
            break;
    }
    lib.TIFFRGBAImageEnd(&image);
    return done;
}

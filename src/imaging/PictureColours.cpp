#include "imaging/PictureColours.h"

#include "platform/PictureScaling.h"
#include "platform/RowAverager.h"
#include "platform/TiffFile.h"

#include <QColorSpace>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <jpeglib.h>
#include <lcms2.h>
#include <tiffio.h>

namespace {

struct ProfileClose {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileClose>;
struct TransformDelete {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using Transform = std::unique_ptr<void, TransformDelete>;

Profile openProfile(const void* bytes, qint64 size)
{
    if (!bytes || size <= 0)
        return Profile();
    return Profile(cmsOpenProfileFromMem(bytes, cmsUInt32Number(size)));
}

// The transform from a source's profile to sRGB as browsers make it: the perceptual rendering (a profile's first
// table), the table's numbers taken as they stand. Little CMS adds black point compensation to a perceptual rendering
// whenever one of the two profiles is of version 4; sRGB is taken in the source's own version, so that a version 2
// profile's black is not stretched to sRGB's (browsers do not), and a version 4 one meets the black it is made for.
Transform toSrgb(cmsHPROFILE input, cmsUInt32Number inputType, cmsUInt32Number outputType, cmsUInt32Number flags = 0)
{
    const Profile output(cmsCreate_sRGBProfile());
    if (!output)
        return Transform();
    if (cmsGetEncodedICCversion(input) < 0x4000000)
        cmsSetProfileVersion(output.get(), 2.1);
    return Transform(cmsCreateTransform(input, inputType, output.get(), outputType, INTENT_PERCEPTUAL, flags));
}

// The byte order of a pixel of Format_RGB32 and Format_ARGB32 for Little CMS.
constexpr cmsUInt32Number kPixelBytes = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TYPE_BGRA_8 : TYPE_ARGB_8;

// Runs every row of `from` through the profile into a new 8-bit picture (with the alpha of `from` when it has one):
// the pixels of the result are made once, in the form the build works with.
QImage transformed(const QImage& from, cmsHPROFILE input, cmsUInt32Number inputType, bool alpha)
{
    const Transform transform = toSrgb(input, inputType, kPixelBytes, alpha ? cmsFLAGS_COPY_ALPHA : 0);
    if (!transform)
        return {};
    QImage out(from.size(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull())
        return {};
    if (!alpha)
        out.fill(0xffffffffu); // the byte Little CMS leaves alone stays opaque
    cmsDoTransformLineStride(transform.get(), from.constBits(), out.bits(), cmsUInt32Number(from.width()),
        cmsUInt32Number(from.height()), cmsUInt32Number(from.bytesPerLine()), cmsUInt32Number(out.bytesPerLine()), 0,
        0);
    return out;
}

// ---- Ink pictures (CMYK), which the framework either cannot read or reads by the plain ink formula alone

// Whether browsers read the perceptual table of a profile by the version 4 scale of Lab numbers where the profile
// holds them by the version 2 one: a version 2 table of 16-bit numbers (100 stands at 65,280 there, at 65,535 in
// version 4, and a and b move alike). Its colours then show a little darker and bluer (paper white as 252, 254, 255),
// and the same is done here so that the pictures show as the browser shows the source.
bool readsLabAsVersion4(cmsHPROFILE profile)
{
    if (cmsGetEncodedICCversion(profile) >= 0x4000000 || cmsGetPCS(profile) != cmsSigLabData)
        return false;
    char type[4] = {};
    return cmsReadRawTag(profile, cmsSigAToB0Tag, type, sizeof type) == sizeof type
        && std::memcmp(type, "mft2", 4) == 0;
}

// Rows of ink values made into sRGB, one after another, as browsers show CMYK pictures: the plain ink formula first
// (each ink of cyan, magenta and yellow darkened by the black, no black left), and the three inks that come of it
// through the picture's own CMYK profile when it has one, its perceptual table as it stands. Each row is converted as
// it is read, so that the inks are never held whole.
class InkRows {
public:
    // `inverted`: 0 is full ink (as Adobe writes CMYK JPEGs and browsers read them); else 0 is no ink (TIFF).
    // `bytes`: 1 or 2 a sample; `extra`: samples after the four inks (alpha), passed over.
    InkRows(int width, const void* icc, qint64 iccSize, bool inverted, int bytes, int extra)
        : m_width(std::max(0, width))
        , m_inverted(inverted)
        , m_bytes(bytes)
        , m_samples(4 + extra)
    {
        const Profile profile = openProfile(icc, iccSize);
        if (profile && cmsGetColorSpace(profile.get()) == cmsSigCmykData) {
            // The folded inks, as light (0 full ink), black none.
            const cmsUInt32Number type = COLORSPACE_SH(PT_CMYK) | CHANNELS_SH(4) | BYTES_SH(bytes) | FLAVOR_SH(1);
            if (readsLabAsVersion4(profile.get())) {
                // The table's Lab numbers as they stand, then read by the version 4 scale.
                const Profile lab2(cmsCreateLab2Profile(nullptr));
                const Profile lab4(cmsCreateLab4Profile(nullptr));
                const Profile srgb(cmsCreate_sRGBProfile());
                if (lab2 && lab4 && srgb) {
                    m_transform = Transform(
                        cmsCreateTransform(profile.get(), type, lab2.get(), TYPE_LabV2_16, INTENT_PERCEPTUAL, 0));
                    m_fromLab = Transform(cmsCreateTransform(
                        lab4.get(), TYPE_Lab_16, srgb.get(), kPixelBytes, INTENT_RELATIVE_COLORIMETRIC, 0));
                }
                if (!m_fromLab)
                    m_transform.reset();
                m_lab.resize(size_t(m_width) * 3);
            } else {
                m_transform = toSrgb(profile.get(), type, kPixelBytes);
            }
        }
        if (m_transform)
            m_folded.resize(size_t(m_width) * 4 * size_t(bytes));
    }
    /// One row of inks into a row of opaque QRgb pixels.
    void convert(const void* row, QRgb* line)
    {
        if (m_bytes == 1)
            fold(static_cast<const uchar*>(row), line);
        else
            fold(static_cast<const quint16*>(row), line);
        if (m_transform) {
            std::memset(line, 0xff, size_t(m_width) * 4); // the byte Little CMS leaves alone stays opaque
            if (m_fromLab) {
                cmsDoTransform(m_transform.get(), m_folded.data(), m_lab.data(), cmsUInt32Number(m_width));
                cmsDoTransform(m_fromLab.get(), m_lab.data(), line, cmsUInt32Number(m_width));
            } else {
                cmsDoTransform(m_transform.get(), m_folded.data(), line, cmsUInt32Number(m_width));
            }
        }
    }

private:
    // The light each of cyan, magenta and yellow leaves, darkened by the black: into the row of folded inks for the
    // profile, or as the pixel's red, green and blue without one.
    template <typename Sample> void fold(const Sample* in, QRgb* line)
    {
        constexpr qint64 full = Sample(~Sample(0));
        auto* folded = reinterpret_cast<Sample*>(m_folded.data());
        for (int x = 0; x < m_width; ++x, in += m_samples) {
            const qint64 key = m_inverted ? in[3] : full - in[3];
            qint64 light[3];
            for (int c = 0; c < 3; ++c)
                light[c] = (m_inverted ? in[c] : full - in[c]) * key / full;
            if (m_transform) {
                for (int c = 0; c < 3; ++c)
                    folded[4 * x + c] = Sample(light[c]);
                folded[4 * x + 3] = Sample(full);
            } else {
                line[x] = qRgb(int(light[0] * 255 / full), int(light[1] * 255 / full), int(light[2] * 255 / full));
            }
        }
    }

    Transform m_transform;
    Transform m_fromLab; // the second step where the table's Lab numbers are read as browsers read them
    std::vector<uchar> m_folded;
    std::vector<quint16> m_lab;
    int m_width;
    bool m_inverted;
    int m_bytes;
    int m_samples;
};

// ---- CMYK JPEGs, read by libjpeg: the framework's reader gives only its own RGB of them.

struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void failJpeg(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

// Warnings (a file that ends early, whose missing part comes out grey) are not printed.
void quietJpeg(j_common_ptr, int) { }

// What is held across the decoder's jump back on an error, freed whichever way the reading ends.
struct JpegHeld {
    std::FILE* file { nullptr };
    JOCTET* profile { nullptr };
    std::unique_ptr<InkRows> rows;
    QImage picture;
    std::vector<JSAMPLE> band;
    std::vector<JSAMPROW> bandRows; // where each row of band starts
    ~JpegHeld()
    {
        std::free(profile);
        if (file)
            std::fclose(file);
    }
};

// The picture of a CMYK (or YCCK) JPEG in sRGB, reduced by 1/denominator; null when it cannot be decoded or holds
// more than largestBytes of pixels. The file is read through a small buffer, not held.
QImage readCmykJpeg(const QString& path, unsigned denominator, qint64 largestBytes)
{
    JpegHeld held;
    held.file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!held.file)
        return {};
    jpeg_decompress_struct info;
    JpegFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = failJpeg;
    failure.manager.emit_message = quietJpeg;
    jpeg_create_decompress(&info);
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_stdio_src(&info, held.file);
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xffff); // the profile's chunks
    jpeg_read_header(&info, TRUE);
    if (info.num_components != 4 || (info.jpeg_color_space != JCS_CMYK && info.jpeg_color_space != JCS_YCCK)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    unsigned int profileSize = 0;
    jpeg_read_icc_profile(&info, &held.profile, &profileSize);
    info.out_color_space = JCS_CMYK;
    info.scale_num = 1;
    info.scale_denom = denominator;
    jpeg_calc_output_dimensions(&info);
    if (qint64(info.output_width) * info.output_height * 4 > largestBytes || info.output_width == 0
        || info.output_height == 0) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    held.rows = std::make_unique<InkRows>(int(info.output_width), held.profile, profileSize, true, 1, 0);
    held.picture = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (held.picture.isNull()) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_start_decompress(&info);
    // A few rows at a time, as many as the decoder hands out at once.
    const int bandRows = std::max(1, info.rec_outbuf_height);
    const size_t rowBytes = size_t(info.output_width) * 4;
    held.band.resize(rowBytes * size_t(bandRows));
    held.bandRows.resize(size_t(bandRows));
    for (int i = 0; i < bandRows; ++i)
        held.bandRows[size_t(i)] = held.band.data() + rowBytes * size_t(i);
    while (info.output_scanline < info.output_height) {
        const int first = int(info.output_scanline);
        const JDIMENSION got = jpeg_read_scanlines(&info, held.bandRows.data(), JDIMENSION(bandRows));
        if (got == 0)
            break;
        for (JDIMENSION i = 0; i < got; ++i)
            held.rows->convert(held.bandRows[i], reinterpret_cast<QRgb*>(held.picture.scanLine(first + int(i))));
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return std::move(held.picture);
}

// ---- CMYK TIFFs, read by libtiff: the framework's reader applies the plain ink formula to 8-bit ones and refuses
// 16-bit ones.

enum class TiffInks { NotInks, Read, Failed };

// The picture of a CMYK TIFF in sRGB, reduced to `reduced` (its stored size for the whole picture), when the file is
// one that is to be read here: 16 bits a sample, or 8 with a CMYK profile of its own. An 8-bit CMYK TIFF without a
// profile, and any other TIFF, is left to the framework's reader (NotInks). A reduced picture is averaged from the rows
// as they are converted, so that neither the inks nor their colours are held whole.
TiffInks readCmykTiff(const QString& path, qint64 largestBytes, QSize reduced, QImage& picture)
{
    const std::unique_ptr<TiffFile> file = TiffFile::open(path, largestBytes);
    if (!file)
        return TiffInks::NotInks; // no reader of 16-bit inks here: the framework's as before
    const TiffFile& f = *file;
    if (f.photometric != PHOTOMETRIC_SEPARATED || f.inkSet != INKSET_CMYK || f.samples < 4
        || (f.bits != 8 && f.bits != 16))
        return TiffInks::NotInks;
    const Profile profile = openProfile(f.icc.constData(), f.icc.size());
    const bool ownProfile = profile && cmsGetColorSpace(profile.get()) == cmsSigCmykData;
    if (f.bits == 8 && !ownProfile)
        return TiffInks::NotInks;
    const QSize size = f.size;
    if (size.isEmpty() || qint64(size.width()) * size.height() * 4 > largestBytes)
        return TiffInks::Failed;
    if (!reduced.isValid() || reduced.width() > size.width() || reduced.height() > size.height())
        reduced = size;
    InkRows inks(
        size.width(), ownProfile ? f.icc.constData() : nullptr, f.icc.size(), false, f.bits / 8, f.samples - 4);
    bool read = false;
    if (reduced == size) {
        QImage whole(size, QImage::Format_RGB32);
        if (whole.isNull())
            return TiffInks::Failed;
        read = file->readRows([&](const uchar* row, int y) {
            inks.convert(row, reinterpret_cast<QRgb*>(whole.scanLine(y)));
            return true;
        });
        picture = std::move(whole);
    } else {
        RowAverager averager(size, reduced, RowAverager::Samples::Rgb32);
        std::vector<QRgb> line(static_cast<size_t>(size.width()));
        read = !averager.isNull() && file->readRows([&](const uchar* row, int y) {
            inks.convert(row, line.data());
            averager.addRow(y, line.data());
            return true;
        });
        picture = averager.take();
    }
    if (!read || picture.isNull()) {
        picture = QImage();
        return TiffInks::Failed;
    }
    return TiffInks::Read;
}

// ---- Pictures the framework reads

// Eight bits a channel, the colour space kept.
QImage eightBit(QImage picture)
{
    const QImage::Format format = picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (picture.format() != format)
        picture.convertTo(format);
    return picture;
}

// The picture through a profile that the framework cannot apply (grey, or an RGB profile made of tables), in sRGB
// and eight bits a channel; null when the profile does not describe pixels of this kind. A 16-bit picture goes
// through the profile with all its bits.
QImage throughProfile(const QImage& picture, cmsHPROFILE profile)
{
    const bool deep = picture.depth() >= 64 || picture.format() == QImage::Format_Grayscale16;
    const bool alpha = picture.hasAlphaChannel();
    auto as = [&picture](QImage::Format format) {
        return picture.format() == format ? picture : picture.convertToFormat(format);
    };
    switch (cmsGetColorSpace(profile)) {
    case cmsSigGrayData:
        return deep ? transformed(as(QImage::Format_Grayscale16), profile, TYPE_GRAY_16, false)
                    : transformed(as(QImage::Format_Grayscale8), profile, TYPE_GRAY_8, false);
    case cmsSigRgbData:
        if (deep) {
            return transformed(as(alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64), profile, TYPE_RGBA_16, alpha);
        }
        return transformed(as(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32), profile, kPixelBytes, alpha);
    default:
        return {};
    }
}

QImage inOutputColours(QImage picture)
{
    if (picture.isNull())
        return picture;
    const QColorSpace space = picture.colorSpace();
    const QByteArray icc = space.iccProfile();
    const Profile profile = openProfile(icc.constData(), icc.size());
    const cmsColorSpaceSignature kind = profile ? cmsGetColorSpace(profile.get()) : cmsColorSpaceSignature(0);
    if (space.isValid() && (!profile || kind == cmsSigRgbData)) {
        // An RGB profile the framework applies: the pixels keep it, and the written image carries it.
        return eightBit(std::move(picture));
    }
    if (profile && (kind == cmsSigGrayData || kind == cmsSigRgbData)) {
        QImage converted = throughProfile(picture, profile.get());
        if (!converted.isNull())
            return converted;
    }
    // A profile of other colours (CMYK, Lab) than the pixels the reader gave: it would make them show wrong.
    picture.setColorSpace(QColorSpace());
    return eightBit(std::move(picture));
}

// The colour space a PNG's cICP chunk names, as browsers read it (Chromium, which honours the chunk ahead of a profile,
// gAMA or sRGB): the primaries and white point of ITU-T H.273 and its transfer as the browser takes it, the BT.709
// family as a display's gamma of 2.4. Invalid for a chunk the browser passes over, for the other colour chunks then
// to say: codes it does not know (each of the two), another matrix than RGB, a range other than full, and the HDR
// transfers (PQ, HLG), which it maps to the screen in ways of its own.
QColorSpace cicpColourSpace(const QByteArray& cicp)
{
    if (cicp.size() != 4 || cicp.at(2) != 0 || cicp.at(3) != 1)
        return {};
    struct Primaries {
        int code;
        cmsCIExyY white;
        cmsCIExyYTRIPLE rgb;
    };
    constexpr cmsCIExyY d65 { 0.3127, 0.3290, 1.0 };
    constexpr cmsCIExyY illuminantC { 0.310, 0.316, 1.0 };
    static const Primaries primaries[] = {
        { 1, d65, { { 0.640, 0.330, 1 }, { 0.300, 0.600, 1 }, { 0.150, 0.060, 1 } } }, // BT.709, sRGB
        { 4, illuminantC, { { 0.67, 0.33, 1 }, { 0.21, 0.71, 1 }, { 0.14, 0.08, 1 } } }, // BT.470 M
        { 5, d65, { { 0.64, 0.33, 1 }, { 0.29, 0.60, 1 }, { 0.15, 0.06, 1 } } }, // BT.470 B, G
        { 6, d65, { { 0.630, 0.340, 1 }, { 0.310, 0.595, 1 }, { 0.155, 0.070, 1 } } }, // BT.601, SMPTE 170M
        { 7, d65, { { 0.630, 0.340, 1 }, { 0.310, 0.595, 1 }, { 0.155, 0.070, 1 } } }, // SMPTE 240M
        { 8, illuminantC, { { 0.681, 0.319, 1 }, { 0.243, 0.692, 1 }, { 0.145, 0.049, 1 } } }, // film
        { 9, d65, { { 0.708, 0.292, 1 }, { 0.170, 0.797, 1 }, { 0.131, 0.046, 1 } } }, // BT.2020
        { 10, { 1.0 / 3, 1.0 / 3, 1.0 }, { { 1, 0, 1 }, { 0, 1, 1 }, { 0, 0, 1 } } }, // SMPTE ST 428 (XYZ)
        { 11, { 0.314, 0.351, 1.0 }, { { 0.680, 0.320, 1 }, { 0.265, 0.690, 1 }, { 0.150, 0.060, 1 } } }, // DCI-P3
        { 12, d65, { { 0.680, 0.320, 1 }, { 0.265, 0.690, 1 }, { 0.150, 0.060, 1 } } }, // Display P3
        { 22, d65, { { 0.630, 0.340, 1 }, { 0.295, 0.605, 1 }, { 0.155, 0.077, 1 } } }, // EBU 3213
    };
    const Primaries* chosen = nullptr;
    for (const Primaries& p : primaries) {
        if (p.code == uchar(cicp.at(0)))
            chosen = &p;
    }
    // The transfer as a curve of Little CMS: its type and numbers (ICC parametric curves).
    struct Transfer {
        int type;
        std::vector<cmsFloat64Number> numbers;
    };
    std::optional<Transfer> transfer;
    switch (uchar(cicp.at(1))) {
    case 1: // BT.709, BT.601, xvYCC and BT.2020 are shown with a display's gamma of 2.4
    case 6:
    case 11:
    case 14:
    case 15:
        transfer = Transfer { 1, { 2.4, 1, 0 } };
        break;
    case 4:
        transfer = Transfer { 1, { 2.2, 1, 0 } };
        break;
    case 5:
        transfer = Transfer { 1, { 2.8, 1, 0 } };
        break;
    case 7: // SMPTE 240M, the camera's curve undone
        transfer = Transfer { 4, { 1 / 0.45, 1 / 1.1115, 0.1115 / 1.1115, 0.25, 4 * 0.0228 } };
        break;
    case 8:
        transfer = Transfer { 1, { 1.0, 1, 0 } };
        break;
    case 13: // sRGB
        transfer = Transfer { 4, { 2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045 } };
        break;
    case 17: // SMPTE ST 428: 52.37 / 48 of the code to the power of 2.6
        transfer = Transfer { 1, { 2.6, std::pow(52.37 / 48, 1 / 2.6), 0 } };
        break;
    default:
        break;
    }
    if (!chosen || !transfer)
        return {};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, transfer->type, transfer->numbers.data());
    if (!curve)
        return {};
    cmsToneCurve* curves[3] = { curve, curve, curve };
    const Profile profile(cmsCreateRGBProfile(&chosen->white, &chosen->rgb, curves));
    cmsFreeToneCurve(curve);
    cmsUInt32Number size = 0;
    if (!profile || !cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0)
        return {};
    QByteArray icc(qsizetype(size), Qt::Uninitialized);
    if (!cmsSaveProfileToMem(profile.get(), icc.data(), &size))
        return {};
    return QColorSpace::fromIccProfile(icc);
}

} // namespace

QImage decodeInOutputColours(const PictureFile& source, const QSize& atLeast)
{
    if (!source.isPicture())
        return {};
    const qint64 largest = qint64(kLargestPictureMegabytes) * 1024 * 1024;
    if (source.format == "jpeg" && source.components == 4) {
        const QSize reduced = atLeast.isValid() ? reducedDecodeSize(source.stored, atLeast) : source.stored;
        const unsigned denominator
            = reduced.width() > 0 ? unsigned(std::max(1, source.stored.width() / reduced.width())) : 1u;
        QImage picture = readCmykJpeg(source.path, denominator, largest);
        if (picture.isNull())
            return picture;
        // The decoder rounds a reduced side up where the framework's reader rounds it down.
        if (picture.size() != reduced)
            picture = smoothScaled(picture, reduced);
        return eightBit(std::move(picture));
    }
    if (source.format == "tiff") {
        QImage picture;
        const QSize reduced = atLeast.isValid() ? reducedDecodeSize(source.stored, atLeast) : source.stored;
        switch (readCmykTiff(source.path, largest, reduced, picture)) {
        case TiffInks::Read:
            return eightBit(std::move(picture));
        case TiffInks::Failed:
            return {};
        case TiffInks::NotInks:
            break;
        }
    }
    QImage picture = source.decode(atLeast);
    if (!picture.isNull() && !source.cicp.isEmpty()) {
        if (const QColorSpace named = cicpColourSpace(source.cicp); named.isValid())
            picture.setColorSpace(named);
    }
    return inOutputColours(std::move(picture));
}

QImage readPictureInSrgb(const QString& path)
{
    return readPictureInSrgb(PictureFile::probe(path));
}

QImage readPictureInSrgb(const PictureFile& file, const QSize& atLeast)
{
    return inSrgbWithoutProfile(
        file.orientation.applied(decodeInOutputColours(file, file.orientation.applied(atLeast))));
}

#include "imaging/PictureColours.h"

#include "platform/PictureScaling.h"

#include <QColorSpace>
#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>
#include <lcms2.h>

namespace {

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

// What libjpeg gives of a CMYK JPEG. The buffers come from malloc (the profile from libjpeg itself).
struct CmykPixels {
    bool cmyk { false };
    int width { 0 };
    int height { 0 };
    unsigned char* pixels { nullptr }; // four bytes a pixel, rows one after another
    JOCTET* profile { nullptr };
    unsigned int profileSize { 0 };
    ~CmykPixels()
    {
        std::free(pixels);
        std::free(profile);
    }
};

// Reads the file's pixels when it is a CMYK (or YCCK) JPEG, reduced by 1/denominator; `read.cmyk` stays false for
// any other JPEG. False when the file cannot be decoded. Nothing here owns memory across the decoder's jump back on an
// error: what it allocates is kept in `read`.
bool readCmykJpeg(const QByteArray& file, unsigned denominator, qint64 largestBytes, CmykPixels& read)
{
    jpeg_decompress_struct info;
    JpegFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = failJpeg;
    failure.manager.emit_message = quietJpeg;
    jpeg_create_decompress(&info);
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_mem_src(
        &info, reinterpret_cast<const unsigned char*>(file.constData()), static_cast<unsigned long>(file.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xffff); // the profile's chunks
    jpeg_read_header(&info, TRUE);
    if (info.num_components != 4 || (info.jpeg_color_space != JCS_CMYK && info.jpeg_color_space != JCS_YCCK)) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    read.cmyk = true;
    jpeg_read_icc_profile(&info, &read.profile, &read.profileSize);
    info.out_color_space = JCS_CMYK;
    info.scale_num = 1;
    info.scale_denom = denominator;
    jpeg_calc_output_dimensions(&info);
    if (qint64(info.output_width) * info.output_height * 4 > largestBytes || info.output_width == 0
        || info.output_height == 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    read.width = int(info.output_width);
    read.height = int(info.output_height);
    read.pixels = static_cast<unsigned char*>(std::malloc(size_t(read.width) * size_t(read.height) * 4));
    if (!read.pixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = read.pixels + size_t(info.output_scanline) * size_t(read.width) * 4;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            break;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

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

Profile srgbProfile()
{
    return Profile(cmsCreate_sRGBProfile());
}

// Runs every row of `from` through the transform into a new picture of the format given.
QImage transformed(const QImage& from, cmsHPROFILE input, cmsUInt32Number inputType, QImage::Format format,
    cmsUInt32Number outputType, cmsUInt32Number flags = 0)
{
    const Profile output = srgbProfile();
    // The perceptual rendering, which is what browsers take from a profile's first table.
    const Transform transform(cmsCreateTransform(input, inputType, output.get(), outputType, INTENT_PERCEPTUAL, flags));
    if (!transform)
        return {};
    QImage out(from.size(), format);
    if (out.isNull())
        return {};
    cmsDoTransformLineStride(transform.get(), from.constBits(), out.bits(), cmsUInt32Number(from.width()),
        cmsUInt32Number(from.height()), cmsUInt32Number(from.bytesPerLine()), cmsUInt32Number(out.bytesPerLine()), 0,
        0);
    return out;
}

// The CMYK pixels as browsers show them: through the file's own CMYK profile when it has one, else by the plain ink
// formula. Like browsers, the values are taken as Adobe writes them, inverted.
QImage cmykInSrgb(const CmykPixels& read)
{
    QImage cmyk(read.pixels, read.width, read.height, read.width * 4, QImage::Format_RGBA8888); // four bytes a pixel
    const Profile profile = openProfile(read.profile, read.profileSize);
    if (profile && cmsGetColorSpace(profile.get()) == cmsSigCmykData) {
        QImage out = transformed(cmyk, profile.get(), TYPE_CMYK_8_REV, QImage::Format_RGB888, TYPE_RGB_8);
        if (!out.isNull())
            return out;
    }
    QImage out(read.width, read.height, QImage::Format_RGB32);
    if (out.isNull())
        return {};
    for (int y = 0; y < read.height; ++y) {
        const unsigned char* in = read.pixels + size_t(y) * size_t(read.width) * 4;
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < read.width; ++x, in += 4) {
            const int k = in[3];
            line[x] = qRgb(k * in[0] / 255, k * in[1] / 255, k * in[2] / 255);
        }
    }
    return out;
}

// ---- Pictures the framework reads

// Eight bits a channel, the colour space kept.
QImage eightBit(const QImage& picture)
{
    const QImage::Format format = picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (picture.format() == format)
        return picture;
    QImage out = picture.convertToFormat(format);
    out.setColorSpace(picture.colorSpace());
    return out;
}

// The picture through a profile that the framework cannot apply (grey, or an RGB profile made of tables), in sRGB;
// null when the profile does not describe pixels of this kind.
QImage throughProfile(const QImage& picture, cmsHPROFILE profile)
{
    switch (cmsGetColorSpace(profile)) {
    case cmsSigGrayData: {
        const QImage grey = picture.convertToFormat(QImage::Format_Grayscale16);
        return transformed(grey, profile, TYPE_GRAY_16, QImage::Format_RGB888, TYPE_RGB_8);
    }
    case cmsSigRgbData: {
        if (picture.hasAlphaChannel()) {
            const QImage rgba = picture.convertToFormat(QImage::Format_RGBA64);
            return transformed(rgba, profile, TYPE_RGBA_16, QImage::Format_RGBA8888, TYPE_RGBA_8, cmsFLAGS_COPY_ALPHA);
        }
        const QImage rgb = picture.convertToFormat(QImage::Format_RGBX64);
        return transformed(rgb, profile, TYPE_RGBA_16, QImage::Format_RGBX8888, TYPE_RGBA_8);
    }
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
        return eightBit(picture);
    }
    if (profile && (kind == cmsSigGrayData || kind == cmsSigRgbData)) {
        QImage converted = throughProfile(picture, profile.get());
        if (!converted.isNull())
            return eightBit(converted);
    }
    // A profile of other colours (CMYK, Lab) than the pixels the reader gave: it would make them show wrong.
    picture.setColorSpace(QColorSpace());
    return eightBit(picture);
}

} // namespace

QImage decodeInOutputColours(const PictureFile& source, const QSize& atLeast)
{
    if (!source.isPicture())
        return {};
    if (source.format == "jpeg") {
        QFile file(source.path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        const QSize reduced = atLeast.isValid() ? reducedDecodeSize(source.stored, atLeast) : source.stored;
        const unsigned denominator
            = reduced.width() > 0 ? unsigned(std::max(1, source.stored.width() / reduced.width())) : 1u;
        CmykPixels read;
        if (!readCmykJpeg(bytes, denominator, qint64(kLargestPictureMegabytes) * 1024 * 1024, read))
            return read.cmyk ? QImage() : inOutputColours(source.decode(atLeast));
        if (read.cmyk) {
            QImage picture = cmykInSrgb(read);
            if (picture.isNull())
                return picture;
            // The decoder rounds a reduced side up where the framework's reader rounds it down.
            if (picture.size() != reduced)
                picture = smoothScaled(picture, reduced);
            return eightBit(picture);
        }
    }
    return inOutputColours(source.decode(atLeast));
}

QImage readPictureInSrgb(const QString& path)
{
    const PictureFile file = PictureFile::probe(path);
    return inSrgbWithoutProfile(file.orientation.applied(decodeInOutputColours(file)));
}

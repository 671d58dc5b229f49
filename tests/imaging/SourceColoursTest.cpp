// Photos in every colour model a camera, a scanner or a print shop hands over: CMYK JPEGs and TIFFs (8 and 16 bits a
// sample, as image editors save them) and YCCK JPEGs with a press profile of version 4 or 2 and without one, grey with
// a profile and without, 16 bits a channel, Adobe RGB. The images and thumbnails a build writes show in Chromium the
// colours the browser shows of the source, and the main window's preview shows them too.

#include "imaging/PictureColours.h"
#include "imaging/ProductImageWriter.h"
#include "platform/PictureScaling.h"

#include "PngFiles.h"
#include "WriterFixture.h"
#include "support/PictureCompare.h"
#include "support/PictureWriters.h"
#include "support/QtPrinters.h"
#include "support/RequirePeer.h"

#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <lcms2.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <jpeglib.h>

namespace {

// A made-up press whose inks are far from pure, so that its profile gives other colours than the plain ink formula,
// and whose black is no deep black (as a press's is not), so that a rendering that stretches the black shows.
struct PressTable {
    cmsHTRANSFORM toLab;
    bool version2; // Lab numbers as a version 2 table holds them
};

int pressInks(const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo)
{
    const auto* table = static_cast<const PressTable*>(cargo);
    const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
    // Paper reflects a little light under the most ink.
    auto lit = [](double inked) { return 0.12 + 0.88 * inked; };
    cmsFloat64Number rgb[3] = { lit((1 - 0.95 * c) * (1 - 0.12 * m) * (1 - 0.02 * y) * (1 - 0.92 * k)),
        lit((1 - 0.30 * c) * (1 - 0.90 * m) * (1 - 0.08 * y) * (1 - 0.92 * k)),
        lit((1 - 0.10 * c) * (1 - 0.45 * m) * (1 - 0.90 * y) * (1 - 0.90 * k)) };
    cmsCIELab lab;
    cmsDoTransform(table->toLab, rgb, &lab, 1);
    if (table->version2)
        cmsFloat2LabEncodedV2(out, &lab);
    else
        cmsFloat2LabEncoded(out, &lab);
    return 1;
}

bool saveProfile(cmsHPROFILE profile, const QString& path)
{
    const bool saved = cmsSaveProfileToFile(profile, QFile::encodeName(path).constData());
    cmsCloseProfile(profile);
    return saved;
}

// A CMYK output profile of that press, its table from CMYK to Lab: of version 4, or of version 2 as most press
// profiles in use are.
bool writePressProfile(const QString& path, double version = 4.3)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    PressTable table { cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0), version < 4 };
    cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(p, version);
    cmsSetDeviceClass(p, cmsSigOutputClass);
    cmsSetColorSpace(p, cmsSigCmykData);
    cmsSetPCS(p, cmsSigLabData);
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 17, 4, 3, nullptr);
    cmsStageSampleCLut16bit(grid, pressInks, &table, 0);
    // A table of curves, grid, curves, whose Lab numbers every reader takes alike.
    cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsPipelineInsertStage(pipeline, cmsAT_END, grid);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(p, cmsSigAToB0Tag, pipeline);
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", "Test press");
    cmsWriteTag(p, cmsSigProfileDescriptionTag, text);
    cmsWriteTag(p, cmsSigCopyrightTag, text);
    cmsWriteTag(p, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsMLUfree(text);
    cmsPipelineFree(pipeline);
    cmsDeleteTransform(table.toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    return saveProfile(p, path);
}

// A YCCK JPEG of one colour, as print software writes CMYK JPEGs (libjpeg's YCCK, with Adobe's marker and its
// inverted inks: 0 is full ink), with a profile when one is given. ImageMagick writes CMYK only.
bool writeYcckJpeg(const QString& path, QSize size, const int inks[4], const QString& profile)
{
    QByteArray icc;
    if (!profile.isEmpty()) {
        QFile f(profile);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        icc = f.readAll();
    }
    std::FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!out)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_YCCK);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    if (!icc.isEmpty())
        jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET*>(icc.constData()), unsigned(icc.size()));
    std::vector<JSAMPLE> row(size_t(size.width()) * 4);
    for (int x = 0; x < size.width(); ++x)
        for (int c = 0; c < 4; ++c)
            row[size_t(x) * 4 + size_t(c)] = JSAMPLE(255 - inks[c]);
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(out) == 0;
}

// A grey profile of linear light: its greys show far lighter than the same numbers taken as sRGB.
bool writeLinearGreyProfile(const QString& path)
{
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsHPROFILE p = cmsCreateGrayProfile(cmsD50_xyY(), linear);
    cmsFreeToneCurve(linear);
    return saveProfile(p, path);
}

bool writeAdobeRgbProfile(const QString& path)
{
    QFile f(path);
    const QByteArray icc = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    return f.open(QIODevice::WriteOnly) && f.write(icc) == icc.size();
}

// The colour model of the profile a JPEG carries ("RGB ", "CMYK", "GRAY"); empty for none.
QByteArray profileModelOf(const QString& path)
{
    QImageReader reader(path);
    const QByteArray icc = reader.read().colorSpace().iccProfile();
    return icc.size() >= 20 ? icc.mid(16, 4) : QByteArray();
}

// Puts a chunk into a PNG file right after its header chunk.
bool insertPngChunk(const QString& path, const char type[4], const QByteArray& data)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray png = f.readAll();
    if (png.size() < 33 || png.mid(12, 4) != "IHDR")
        return false;
    png.insert(33, pngChunk(QByteArray(type, 4), data));
    return f.seek(0) && f.write(png) == png.size();
}

QRgb centre(const QImage& picture)
{
    return picture.pixel(picture.width() / 2, picture.height() / 2);
}

QString colourText(QRgb c)
{
    return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

bool within(QRgb a, QRgb b, int most)
{
    return std::abs(qRed(a) - qRed(b)) <= most && std::abs(qGreen(a) - qGreen(b)) <= most
        && std::abs(qBlue(a) - qBlue(b)) <= most;
}

// What a script of node/ finds of each of `files` in headless Chromium (a JSON object from each path), the list of
// files written into `folder`; none when node fails, with what it said in `failure`.
std::optional<QJsonObject> shownInChromium(
    const QJsonArray& files, const char* script, const QString& folder, std::string& failure)
{
    const QString list = folder + QStringLiteral("/files.json");
    QFile f(list);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(files).toJson()) < 0) {
        failure = "the list of files cannot be written";
        return std::nullopt;
    }
    f.close();
    QProcess node;
    node.start(QStringLiteral("node"),
        { QStringLiteral(KESTRIX_SOURCE_DIR "/tests/imaging/node/") + QLatin1String(script), list });
    if (!node.waitForFinished(300000)) {
        failure = "node did not finish: " + node.errorString().toStdString();
        return std::nullopt;
    }
    if (node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0) {
        failure = node.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}

// The colour found of a file ([red, green, blue]); clear for none.
QRgb colourAt(const QJsonObject& shown, const QString& path)
{
    const QJsonArray c = shown.value(path).toArray();
    return c.size() == 3 ? qRgb(c[0].toInt(), c[1].toInt(), c[2].toInt()) : qRgba(0, 0, 0, 0);
}

} // namespace

class SourceColours : public WriterTest { };

// Every kind of source, at full size (a copy where the file is taken over whole, else turned and written anew),
// scaled, and marked: Chromium shows the image and the thumbnail in the colours it shows the source in, within 2 in
// each channel, and the main window's preview has them too; a CMYK TIFF, which no browser shows, in the colours
// Chromium shows a CMYK JPEG of the same inks and profile in. No written image carries a profile of other colours than
// its RGB pixels.
TEST_F(SourceColours, ImagesAndThumbnailsShowTheSourcesColoursInChromium)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"), { QStringLiteral("/usr/bin") });
    KX_REQUIRE_PEER(!convert.isEmpty(), "ImageMagick (convert)");
    KX_REQUIRE_PEER(installed("node"), "node");
    KX_REQUIRE_PEER(installed("chromium"), "Chromium");
    const QString press = sources() + QStringLiteral("/press.icc");
    const QString press2 = sources() + QStringLiteral("/press version 2.icc");
    const QString grey = sources() + QStringLiteral("/linear grey.icc");
    const QString adobe = sources() + QStringLiteral("/adobe.icc");
    ASSERT_TRUE(writePressProfile(press));
    ASSERT_TRUE(writePressProfile(press2, 2.1));
    ASSERT_TRUE(writeLinearGreyProfile(grey));
    ASSERT_TRUE(writeAdobeRgbProfile(adobe));

    struct Source {
        const char* name;
        QStringList make; // ImageMagick's arguments after the size; the file name follows
        // The kind whose file Chromium shows as this one is to be seen: a browser shows no TIFF, and a CMYK TIFF is
        // seen as a CMYK JPEG of the same inks and profile. Empty: the file itself.
        const char* seenAs = "";
        bool ycck = false; // written here as YCCK with the inks of `ink` and the profile named in `make`
        QByteArray cicp = {}; // a PNG's cICP chunk (primaries, transfer, matrix, range), put in after the header
    };
    const QString ink = QStringLiteral("xc:cmyk(10%,70%,65%,15%)");
    const QString profile = QStringLiteral("-profile");
    const QString depth16[] = { QStringLiteral("-depth"), QStringLiteral("16") };
    // The JPEGs that stand for TIFFs keep their inks as near as JPEG can: a press profile turns an ink off by one into
    // a colour off by more.
    const QString best[] = { QStringLiteral("-quality"), QStringLiteral("100") };
    const Source kinds[] = {
        { "cmyk with its profile.jpg", { ink, profile, press, best[0], best[1] } },
        { "cmyk with a version 2 profile.jpg", { ink, profile, press2, best[0], best[1] } },
        // A deep shadow, where a rendering that stretches the press's black to sRGB's shows the most.
        { "cmyk shadow with a version 2 profile.jpg",
            { QStringLiteral("xc:cmyk(60%,50%,50%,70%)"), profile, press2, best[0], best[1] } },
        { "cmyk without a profile.jpg", { ink, best[0], best[1] } },
        { "ycck with its profile.jpg", { press2 }, "", true },
        { "ycck without a profile.jpg", {}, "", true },
        { "cmyk with its profile.tif", { ink, profile, press }, "cmyk with its profile.jpg" },
        { "cmyk 16 bits with a version 2 profile.tif",
            { ink, profile, press2, depth16[0], depth16[1], QStringLiteral("-compress"), QStringLiteral("LZW") },
            "cmyk with a version 2 profile.jpg" },
        { "cmyk 16 bits.tif", { ink, depth16[0], depth16[1] }, "cmyk without a profile.jpg" },
        { "cmyk.tif", { ink }, "cmyk without a profile.jpg" },
        { "grey with a profile.jpg",
            { QStringLiteral("xc:gray(40%)"), QStringLiteral("-colorspace"), QStringLiteral("Gray"),
                QStringLiteral("-profile"), grey } },
        { "grey.jpg", { QStringLiteral("xc:gray(40%)"), QStringLiteral("-colorspace"), QStringLiteral("Gray") } },
        { "grey 16 bits with a profile.png",
            { QStringLiteral("xc:gray(40%)"), QStringLiteral("-colorspace"), QStringLiteral("Gray"),
                QStringLiteral("-profile"), grey, QStringLiteral("-depth"), QStringLiteral("16") } },
        { "16 bits.png", { QStringLiteral("xc:rgb(194,62,51)"), QStringLiteral("-depth"), QStringLiteral("16") } },
        { "adobe rgb 16 bits.png",
            { QStringLiteral("xc:rgb(194,62,51)"), QStringLiteral("-profile"), adobe, QStringLiteral("-depth"),
                QStringLiteral("16") } },
        { "adobe rgb.jpg", { QStringLiteral("xc:rgb(194,62,51)"), QStringLiteral("-profile"), adobe } },
        // A PNG whose colours only its cICP chunk names, which the browser honours ahead of a profile, gAMA or sRGB:
        // Display P3 alone, over an Adobe RGB profile, and BT.2020 with the BT.709 transfer.
        { "display p3 by cicp.png", { QStringLiteral("xc:rgb(194,62,51)") }, "", false,
            QByteArray("\x0c\x0d\x00\x01", 4) },
        { "display p3 by cicp over adobe rgb.png",
            { QStringLiteral("xc:rgb(194,62,51)"), QStringLiteral("-profile"), adobe }, "", false,
            QByteArray("\x0c\x0d\x00\x01", 4) },
        { "bt2020 by cicp.png", { QStringLiteral("xc:rgb(60,200,120)") }, "", false,
            QByteArray("\x09\x01\x00\x01", 4) },
    };
    struct Mode {
        const char* label;
        bool scaled;
        const char* rotation;
        bool watermark;
    };
    const Mode modes[] = {
        { "full size", false, "0", false },
        { "full size turned", false, "1", false },
        { "scaled", true, "0", false },
        { "scaled marked", true, "3", true },
        { "full size marked", false, "0", true },
    };
    struct Written {
        QString label;
        QString source;
        QString seenAs; // the file whose colours Chromium shows for the source
        QString image;
        QString thumb;
        QRgb preview;
    };
    QList<Written> written;
    QJsonArray files;
    int n = 0;
    for (const Source& kind : kinds) {
        const QString source = sources() + QLatin1Char('/') + QLatin1String(kind.name);
        // An RGB PNG of 16 bits a channel is asked for by name: ImageMagick would store a plain colour in fewer.
        const bool deepRgb = source.endsWith(QLatin1String(".png")) && !source.contains(QLatin1String("grey"));
        if (kind.ycck) {
            // The inks of `ink` in 8 bits, as ImageMagick rounds them.
            const int inks[4] = { 26, 179, 166, 38 };
            ASSERT_TRUE(writeYcckJpeg(source, QSize(240, 160), inks, kind.make.value(0))) << kind.name;
        } else {
            ASSERT_EQ(QProcess::execute(convert,
                          QStringList { QStringLiteral("-size"), QStringLiteral("240x160") } + kind.make
                              << (deepRgb && kind.cicp.isEmpty() ? QStringLiteral("png48:") + source : source)),
                0)
                << kind.name;
        }
        if (!kind.cicp.isEmpty()) {
            ASSERT_TRUE(insertPngChunk(source, "cICP", kind.cicp)) << kind.name;
        }
        for (const Mode& mode : modes) {
            siteRun = SiteRun::forOneWriter();
            prefs.ImgHeight = mode.scaled;
            prefs.ImgHeightSize = QStringLiteral("100");
            prefs.ThumbField = QStringLiteral("50");
            shoppingcart.WATERMARKBox = mode.watermark;
            WaterVars.BorderBottom = true; // a thin band that leaves the centre alone
            WaterVars.BorderBottomHeight = 4;
            const QString name = QStringLiteral("product %1").arg(++n);
            addProduct(name, source, QLatin1String(mode.rotation));
            QString description;
            EXPECT_TRUE(imgCreate(siteRun, 0, description));
            EXPECT_TRUE(messages().messages.isEmpty()) << qPrintable(messages().messages.join(QLatin1Char('|')));
            Written w;
            w.label = QLatin1String(kind.name) + QStringLiteral(", ") + QLatin1String(mode.label);
            w.source = source;
            w.seenAs = *kind.seenAs ? sources() + QLatin1Char('/') + QLatin1String(kind.seenAs) : source;
            w.image = out(QStringLiteral("images/") + name + QStringLiteral(".jpg"));
            w.thumb = out(QStringLiteral("thumbnails/") + name + QStringLiteral(".jpg"));
            w.preview = centre(readPictureInSrgb(source));
            written << w;
            files << w.image << w.thumb;
        }
        if (!*kind.seenAs)
            files << source;
    }
    std::string failure;
    const std::optional<QJsonObject> shown = shownInChromium(files, "centre-colours.mjs", sources(), failure);
    ASSERT_TRUE(shown) << failure;
    auto seen = [&](const QString& path) { return colourAt(*shown, path); };
    for (const Written& w : written) {
        SCOPED_TRACE(qPrintable(w.label));
        const QRgb source = seen(w.seenAs);
        ASSERT_EQ(qAlpha(source), 255) << "Chromium shows no source";
        EXPECT_TRUE(within(seen(w.image), source, 2))
            << "image " << qPrintable(colourText(seen(w.image))) << " source " << qPrintable(colourText(source));
        EXPECT_TRUE(within(seen(w.thumb), source, 2))
            << "thumbnail " << qPrintable(colourText(seen(w.thumb))) << " source " << qPrintable(colourText(source));
        EXPECT_TRUE(within(w.preview, source, 2))
            << "preview " << qPrintable(colourText(w.preview)) << " source " << qPrintable(colourText(source));
        const QByteArray model = profileModelOf(w.image);
        EXPECT_TRUE(model.isEmpty() || model == "RGB " || QFile(w.image).size() == QFile(w.source).size())
            << "image carries a profile of " << model.constData();
        EXPECT_TRUE(profileModelOf(w.thumb).isEmpty());
    }
}

// A picture with transparency is laid on the page's white as the browser lays it: its colours brought into sRGB first,
// then mixed with the white by their alpha. Half-transparent colours of wide gamuts (Adobe RGB, Display P3 by its
// profile, by cICP and at 16 bits a channel) and of sRGB, in the image at full size and scaled and in the thumbnail,
// show in Chromium as the source laid on a white page shows: within a colour difference of 1.5, which no eye sees.
// Mixed in the source's own colours, they came out up to 13 off (the half cyan of Adobe RGB).
TEST_F(SourceColours, HalfTransparentColoursAreLaidOnTheWhitePageAsInChromium)
{
    KX_REQUIRE_PEER(installed("node"), "node");
    KX_REQUIRE_PEER(installed("chromium"), "Chromium");
    struct Source {
        const char* name;
        QColorSpace space; // the profile the PNG carries; none for sRGB and for cICP
        QByteArray cicp = {};
        bool deep = false;
    };
    const Source kinds[] = {
        { "adobe rgb", QColorSpace(QColorSpace::AdobeRgb) },
        { "display p3", QColorSpace(QColorSpace::DisplayP3) },
        { "display p3 by cicp", QColorSpace(), QByteArray("\x0c\x0d\x00\x01", 4) },
        { "display p3 16 bits", QColorSpace(QColorSpace::DisplayP3), {}, true },
        { "srgb", QColorSpace() },
    };
    const struct {
        const char* name;
        QRgb colour;
    } colours[] = {
        { "half cyan", qRgba(0, 255, 255, 128) },
        { "green, a third clear", qRgba(0, 220, 40, 170) },
        { "orange, most clear", qRgba(255, 120, 0, 70) },
    };
    struct Written {
        QString label;
        QString source;
        QString image;
        QString thumb;
    };
    QList<Written> written;
    QJsonArray files;
    int n = 0;
    for (const Source& kind : kinds) {
        for (const auto& colour : colours) {
            const QString source
                = sources() + QStringLiteral("/%1 %2.png").arg(QLatin1String(kind.name), QLatin1String(colour.name));
            QImage patch(48, 48, QImage::Format_ARGB32);
            patch.fill(colour.colour);
            if (kind.deep)
                patch.convertTo(QImage::Format_RGBA64);
            patch.setColorSpace(kind.space);
            ASSERT_TRUE(patch.save(source, "png"));
            if (!kind.cicp.isEmpty()) {
                ASSERT_TRUE(insertPngChunk(source, "cICP", kind.cicp));
            }
            files << source;
            for (const bool scaled : { false, true }) {
                siteRun = SiteRun::forOneWriter();
                prefs.ImgHeight = scaled;
                prefs.ImgHeightSize = QStringLiteral("32");
                prefs.ThumbField = QStringLiteral("24");
                const QString name = QStringLiteral("product %1").arg(++n);
                addProduct(name, source);
                QString description;
                EXPECT_TRUE(imgCreate(siteRun, 0, description));
                EXPECT_TRUE(messages().messages.isEmpty()) << qPrintable(messages().messages.join(QLatin1Char('|')));
                Written w { QStringLiteral("%1, %2%3")
                                .arg(QLatin1String(kind.name), QLatin1String(colour.name),
                                    scaled ? QStringLiteral(", scaled") : QString()),
                    source, out(QStringLiteral("images/") + name + QStringLiteral(".jpg")),
                    out(QStringLiteral("thumbnails/") + name + QStringLiteral(".jpg")) };
                files << w.image << w.thumb;
                written << w;
            }
        }
    }
    std::string failure;
    const std::optional<QJsonObject> shown = shownInChromium(files, "on-a-white-page.mjs", sources(), failure);
    ASSERT_TRUE(shown) << failure;
    auto seen = [&](const QString& path) { return colourAt(*shown, path); };
    for (const Written& w : written) {
        SCOPED_TRACE(qPrintable(w.label));
        const QRgb page = seen(w.source);
        ASSERT_EQ(qAlpha(page), 255) << "Chromium shows no source";
        for (const QString& made : { w.image, w.thumb }) {
            const QRgb shownMade = seen(made);
            ASSERT_EQ(qAlpha(shownMade), 255) << "Chromium shows no " << qPrintable(made);
            EXPECT_LE(deltaE76(shownMade, page), 1.5)
                << qPrintable(QFileInfo(made).dir().dirName()) << " " << qPrintable(colourText(shownMade))
                << " where the page shows " << qPrintable(colourText(page));
        }
    }
}

// A PNG's cICP chunk is read as Chromium reads it: ahead of gAMA, sRGB or a profile, where the browser knows both of
// its codes and the pixels are full-range RGB; passed over otherwise, and after the picture data. The colours are those
// headless Chromium 156 showed for each file, pixels of (200, 100, 50).
TEST(PictureColours, ACicpChunkIsReadAsTheBrowserReadsIt)
{
    const QByteArray linear = pngChunk("gAMA", QByteArray("\x00\x01\x86\xa0", 4)); // gamma 1.0
    const auto cicp = [](const char codes[4]) { return pngChunk("cICP", QByteArray(codes, 4)); };
    const struct {
        const char* name;
        QByteArray before; // the chunks before the picture data
        QByteArray after;
        QRgb shown;
    } cases[] = {
        { "none", {}, {}, qRgb(200, 100, 50) },
        { "sRGB", cicp("\x01\x0d\x00\x01"), {}, qRgb(200, 100, 50) },
        { "Display P3", cicp("\x0c\x0d\x00\x01"), {}, qRgb(215, 93, 31) },
        { "Display P3 over gAMA", linear + cicp("\x0c\x0d\x00\x01"), {}, qRgb(215, 93, 31) },
        { "DCI-P3", cicp("\x0b\x0d\x00\x01"), {}, qRgb(211, 93, 32) },
        { "BT.2020", cicp("\x09\x0d\x00\x01"), {}, qRgb(241, 76, 29) },
        { "linear", cicp("\x01\x08\x00\x01"), {}, qRgb(229, 168, 122) },
        { "BT.709 transfer", cicp("\x01\x01\x00\x01"), {}, qRgb(197, 91, 39) },
        { "gamma 2.2", cicp("\x01\x04\x00\x01"), {}, qRgb(201, 100, 46) },
        { "SMPTE 240M transfer", cicp("\x01\x07\x00\x01"), {}, qRgb(206, 115, 68) },
        { "unknown primaries, gAMA read", linear + cicp("\x63\x0d\x00\x01"), {}, qRgb(229, 168, 122) },
        { "unspecified transfer", cicp("\x0c\x02\x00\x01"), {}, qRgb(200, 100, 50) },
        { "narrow range, gAMA read", linear + cicp("\x0c\x0d\x00\x00"), {}, qRgb(229, 168, 122) },
        { "after the picture data", {}, cicp("\x0c\x0d\x00\x01"), qRgb(200, 100, 50) },
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("c.png"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(smallPng(8, 8, c.before, c.after, 0, 0, qRgb(200, 100, 50)));
        f.close();
        const QRgb shown = readPictureInSrgb(path).pixel(4, 4);
        EXPECT_TRUE(within(shown, c.shown, 1))
            << qPrintable(colourText(shown)) << " for " << qPrintable(colourText(c.shown));
    }
}

// A 16-bit CMYK TIFF of 70 x 46 pixels, no compression, 8 rows a strip, its inks side by side or one plane an ink
// (a strip of each ink for each band of rows): every sample a different number, from its ink, row and column.
QByteArray inkTiff(bool planar)
{
    const int w = 70, h = 46, stripRows = 8, bands = (h + stripRows - 1) / stripRows;
    const int strips = planar ? 4 * bands : bands;
    QByteArray data;
    QList<quint32> offsets, counts;
    auto u16 = [](QByteArray& to, quint32 v) { to += char(v & 0xff), to += char(v >> 8); };
    auto u32 = [&](QByteArray& to, quint32 v) { u16(to, v & 0xffff), u16(to, v >> 16); };
    auto sample = [](int ink, int y, int x) { return quint32((ink * 16001 + y * 911 + x * 373) & 0xffff); };
    const quint32 dataAt = 8;
    for (int s = 0; s < strips; ++s) {
        const int band = planar ? s % bands : s, ink0 = planar ? s / bands : 0;
        offsets << dataAt + quint32(data.size());
        for (int y = band * stripRows; y < std::min(h, (band + 1) * stripRows); ++y)
            for (int x = 0; x < w; ++x)
                for (int ink = ink0; ink < (planar ? ink0 + 1 : 4); ++ink)
                    u16(data, sample(ink, y, x));
        counts << dataAt + quint32(data.size()) - offsets.last();
    }
    const quint32 bitsAt = dataAt + quint32(data.size());
    const quint32 offsetsAt = bitsAt + 8, countsAt = offsetsAt + 4 * quint32(strips),
                  ifdAt = countsAt + 4 * quint32(strips);
    QByteArray tail;
    for (int i = 0; i < 4; ++i)
        u16(tail, 16);
    for (quint32 o : offsets)
        u32(tail, o);
    for (quint32 c : counts)
        u32(tail, c);
    const quint32 entries[][4] = { { 256, 3, 1, quint32(w) }, { 257, 3, 1, quint32(h) }, { 258, 3, 4, bitsAt },
        { 259, 3, 1, 1 }, { 262, 3, 1, 5 }, { 273, 4, quint32(strips), offsetsAt }, { 277, 3, 1, 4 },
        { 278, 3, 1, quint32(stripRows) }, { 279, 4, quint32(strips), countsAt }, { 284, 3, 1, planar ? 2u : 1u } };
    u16(tail, std::size(entries));
    for (const auto& e : entries) {
        u16(tail, e[0]), u16(tail, e[1]), u32(tail, e[2]);
        u32(tail, e[3]);
    }
    u32(tail, 0);
    QByteArray head("II*\0", 4);
    u32(head, ifdAt);
    return head + data + tail;
}

// A CMYK TIFF of one plane an ink, read a strip's rows of each ink at a time, gives the picture the same inks side by
// side give, row for row, the last band of rows shorter than the rest.
TEST_F(SourceColours, CmykTiffOfOnePlaneAnInkReadsAsItsInksSideBySide)
{
    QImage pictures[2];
    for (const bool planar : { false, true }) {
        const QString path = sources() + (planar ? QStringLiteral("/planar.tif") : QStringLiteral("/side by side.tif"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(inkTiff(planar));
        file.close();
        pictures[planar] = decodeInOutputColours(PictureFile::probe(path));
        ASSERT_EQ(pictures[planar].size(), QSize(70, 46)) << (planar ? "planar" : "side by side");
    }
    EXPECT_NE(pictures[0].pixel(3, 45), pictures[0].pixel(60, 2));
    EXPECT_TRUE(pictures[0] == pictures[1]);
}

// Photos of inks, greys with profiles and wide-gamut colours, decoded small for a window or a scaled build, have the
// colours of the whole decode scaled down: the same profiles, the same reading of the inks, a row at a time.
class SmallDecodes : public WriterTest { };

TEST_F(SmallDecodes, HaveTheColoursOfTheWholeDecodeScaledDown)
{
    const QString press = sources() + QStringLiteral("/press.icc");
    const QString press2 = sources() + QStringLiteral("/press version 2.icc");
    const QString grey = sources() + QStringLiteral("/linear grey.icc");
    ASSERT_TRUE(writePressProfile(press));
    ASSERT_TRUE(writePressProfile(press2, 2.1));
    ASSERT_TRUE(writeLinearGreyProfile(grey));
    auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    using pictures::PngKind;
    using pictures::TiffKind;
    const QByteArray cmyk = bytes(press);
    const QByteArray cmyk2 = bytes(press2);
    struct Case {
        const char* label;
        std::variant<PngKind, TiffKind> kind;
        QByteArray cicp = {};
    };
    const Case cases[] = {
        { "8-bit CMYK TIFF with its profile",
            TiffKind { PHOTOMETRIC_SEPARATED, 8, 4, -1, false, 0, 8, COMPRESSION_LZW, 0, cmyk } },
        { "8-bit CMYK TIFF with its profile, in tiles",
            TiffKind { PHOTOMETRIC_SEPARATED, 8, 4, -1, false, 64, 0, COMPRESSION_NONE, 0, cmyk } },
        { "16-bit CMYK TIFF with a version 2 profile, one plane an ink",
            TiffKind { PHOTOMETRIC_SEPARATED, 16, 4, -1, true, 0, 16, COMPRESSION_LZW, 0, cmyk2 } },
        { "16-bit CMYK TIFF", TiffKind { PHOTOMETRIC_SEPARATED, 16, 4 } },
        { "8-bit CMYK TIFF", TiffKind { PHOTOMETRIC_SEPARATED, 8, 4, -1, false, 0, 0, COMPRESSION_ADOBE_DEFLATE } },
        { "grey TIFF with a profile",
            TiffKind { PHOTOMETRIC_MINISBLACK, 8, 1, -1, false, 0, 8, COMPRESSION_NONE, 0, bytes(grey) } },
        { "16-bit grey PNG with a profile", PngKind { PNG_COLOR_TYPE_GRAY, 16, false, false, 0, bytes(grey) } },
        { "Adobe RGB PNG with alpha",
            PngKind { PNG_COLOR_TYPE_RGBA, 8, false, false, 0, QColorSpace(QColorSpace::AdobeRgb).iccProfile() } },
        { "Display P3 by cICP", PngKind { PNG_COLOR_TYPE_RGB, 16 }, QByteArray("\x0c\x0d\x00\x01", 4) },
    };
    const QSize size(640, 480);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = sources() + QStringLiteral("/kind%1").arg(++n);
        if (const auto* png = std::get_if<PngKind>(&c.kind)) {
            ASSERT_TRUE(pictures::writePng(path, size, *png));
        } else {
            ASSERT_TRUE(pictures::writeTiff(path, size, std::get<TiffKind>(c.kind)));
        }
        if (!c.cicp.isEmpty()) {
            ASSERT_TRUE(insertPngChunk(path, "cICP", c.cicp));
        }
        const PictureFile file = PictureFile::probe(path);
        ASSERT_TRUE(file.isPicture());
        const QImage whole = decodeInOutputColours(file);
        ASSERT_EQ(whole.size(), size);
        EXPECT_EQ(file.stored, size); // read from the header
        for (const QSize atLeast : { QSize(80, 60), QSize(300, 200) }) {
            SCOPED_TRACE(atLeast.width());
            const QSize reduced = reducedDecodeSize(size, atLeast);
            const QImage small = decodeInOutputColours(file, atLeast);
            ASSERT_EQ(small.size(), reduced);
            EXPECT_EQ(small.colorSpace(), whole.colorSpace());
            const QImage expected = smoothScaled(whole, reduced);
            // A grey picture's profile is applied to the mean of its greys (as a JPEG's colours are to its reduced
            // decode), which a profile of linear light, the steepest there is, puts a level further off.
            EXPECT_LE(largestDifferenceAsShown(small, expected), 3);
            // The screen's colours of the window's preview come from the same small decode.
            EXPECT_EQ(readPictureInSrgb(file, atLeast).size(), reduced);
        }
    }
}

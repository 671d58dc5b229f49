// Times the image stage of a site build (scaled image, thumbnail, optional watermark) on a set of picture files.
// Usage: kestrix-imagebench [--threads N] [--height H] [--thumb T] [--watermark] OUTPUT_FOLDER FILE...
// Prints one line: "<images> images, <threads> threads, <seconds> s, <images per second> images/s". Fails (exit 1)
// when a picture fails or when the output folder does not hold an image and a thumbnail for every file timed: a
// rate of pictures never written measures nothing.
// kestrix-imagebench --adobe-rgb-profile FILE writes the Adobe RGB (1998) colour profile, for making wide-gamut
// sources.

#include "imaging/ProductImageJob.h"
#include "imaging/ProductImageWriter.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "model/WaterVars.h"
#include "platform/Progress.h"
#include "sitekit/SiteRun.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThreadPool>

#include <cstdio>

namespace {

// The JPEG files a build wrote into a folder of the output.
qsizetype writtenPictures(const QString& folder)
{
    qsizetype n = 0;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files)) {
        QFile file(f.filePath());
        n += f.size() > 4 && file.open(QIODevice::ReadOnly) && file.read(2) == QByteArrayLiteral("\xff\xd8");
    }
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args.first() == QLatin1String("--adobe-rgb-profile")) {
        QFile profile(args.at(1));
        const QByteArray icc = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
        return profile.open(QIODevice::WriteOnly) && profile.write(icc) == icc.size() ? 0 : 1;
    }
    int threads = QThread::idealThreadCount();
    QString height = QStringLiteral("600");
    QString thumb = QStringLiteral("100");
    bool watermark = false;
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--threads") && !args.isEmpty())
            threads = args.takeFirst().toInt();
        else if (option == QLatin1String("--height") && !args.isEmpty())
            height = args.takeFirst();
        else if (option == QLatin1String("--thumb") && !args.isEmpty())
            thumb = args.takeFirst();
        else if (option == QLatin1String("--watermark"))
            watermark = true;
    }
    if (args.size() < 2 || threads < 1) {
        std::fprintf(stderr,
            "usage: kestrix-imagebench [--threads N] [--height H] [--thumb T] [--watermark] "
            "OUTPUT_FOLDER FILE...\n");
        return 2;
    }
    const QString output = QFileInfo(args.takeFirst()).absoluteFilePath();
    for (const char* folder : { "images", "thumbnails", "pages" }) {
        const QString path = output + QLatin1Char('/') + QLatin1String(folder);
        QDir().mkpath(path);
        // Pictures of an earlier run would pass for this one's.
        if (!QDir(path).isEmpty()) {
            std::fprintf(stderr, "kestrix-imagebench: %s is not empty\n", qPrintable(QDir::toNativeSeparators(path)));
            return 2;
        }
    }

    prefs.reset();
    shoppingcart.reset();
    WaterVars.reset();
    App.KCr = QStringLiteral("\r");
    prefs.outputFolder = output;
    prefs.ImgHeight = true;
    prefs.ImgHeightSize = height;
    prefs.ThumbField = thumb;
    shoppingcart.WATERMARKBox = watermark;
    if (watermark) {
        WaterVars.W1Text = QStringLiteral("PROOF <!--ZippetFileName-->");
        // The proofing kind, as run.sh sets it for the site builds: a light text across half the picture.
        WaterVars.W1Size = 12;
        WaterVars.W1Color = QColor(255, 255, 255);
        WaterVars.W1Transparency = 160;
        WaterVars.W1Scale = true;
        WaterVars.W1ScalePop = 2;
        WaterVars.W1Position = 4;
        WaterVars.BorderBottom = true;
        WaterVars.BorderBottomHeight = 40;
        WaterVars.BorderBottomColor = QColor(204, 204, 204);
    }
    for (int i = 0; i < args.size(); ++i) {
        Product row;
        row.name = QStringLiteral("product %1").arg(i);
        row.imagePath = QFileInfo(args.at(i)).absoluteFilePath();
        row.rotation = Rotation::None;
        prefs.products.append(row);
    }
    // The picture jobs are made from the run's own list of products, as a build makes them.
    SiteRun run = SiteRun::forOneWriter();
    run.products = prefs.products;

    pictureThreadPool().setMaxThreadCount(threads);
    QThreadPool::globalInstance()->setMaxThreadCount(threads); // Qt's own image work shares out pieces there
    NullProgress progress;
    run.buildProgress = &progress;
    run.imageInput = startImageBuild(run);
    QElapsedTimer timer;
    timer.start();
    run.imageResults.setPictures(prepareProductImages(run));
    const bool finished = run.imageResults.pictures() && finishProductImages(run);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    int failures = 0;
    const std::shared_ptr<ImageJobRun>& pictures = run.imageResults.pictures();
    const qsizetype jobs = pictures ? pictures->jobs().size() : 0;
    if (pictures) {
        for (const ImageJob& job : pictures->jobs())
            failures += job.result.outcome != ImageJobResult::Outcome::Done || !job.result.messages.isEmpty();
    }
    const qsizetype images = writtenPictures(output + QStringLiteral("/images"));
    const qsizetype thumbnails = writtenPictures(output + QStringLiteral("/thumbnails"));
    const bool complete = jobs == args.size() && images == args.size() && thumbnails == args.size();
    std::printf("%d images, %d threads, %.3f s, %.2f images/s%s\n", int(args.size()), threads, seconds,
        double(args.size()) / seconds, (finished && failures == 0 && complete) ? "" : " (with failures)");
    if (!complete) {
        std::fprintf(stderr,
            "kestrix-imagebench: %lld picture jobs ran and %s holds %lld images and %lld thumbnails "
            "for the %lld files timed\n",
            qlonglong(jobs), qPrintable(QDir::toNativeSeparators(output)), qlonglong(images), qlonglong(thumbnails),
            qlonglong(args.size()));
    }
    return finished && failures == 0 && complete ? 0 : 1;
}

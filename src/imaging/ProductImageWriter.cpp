#include "imaging/ProductImageWriter.h"

#include "imaging/DescriptionTokens.h"
#include "imaging/ProductPage.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "platform/Progress.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteWriter.h"
#include "sitekit/ShoppingcartFrontEnd.h"

ImagePipelineModule ImagePipeline;

namespace {

NullProgress g_noProgress;

const char* const kImgCreateError = "An exception on the imgcreate method";

} // namespace

void ImagePipelineModule::startBuild()
{
    fullWidth = 0;
    fullHeight = 0;
    createdPictureFrameParts = false;
    PictureFrameSizeFromImage = 0;
    pictures.reset();
    cutOffPictures.clear();
    pictureFailures.clear();
    settings = ImageBuildSettings::fromModules();
}

void ImagePipelineModule::finishBuild()
{
    if (!cutOffPictures.isEmpty()) {
        notifier().notice(QStringLiteral("These pictures are damaged: their files end too early, and the site shows "
                                         "them only as far as they could be read, grey below.")
            + QStringLiteral("\n\n") + cutOffPictures.join(QLatin1Char('\n')));
    }
    cutOffPictures.clear();
    if (!pictureFailures.isEmpty()) {
        // One message for the whole build: a failure that repeats for every picture gave a box for each (300 photos,
        // 600 boxes).
        constexpr qsizetype kListed = 20;
        QStringList lines = pictureFailures.mid(0, kListed);
        if (pictureFailures.size() > kListed)
            lines << QStringLiteral("and %1 more").arg(pictureFailures.size() - kListed);
        pictureFailures.clear();
        notifier().message(
            QStringLiteral("Some pictures of the site could not be made:\n\n") + lines.join(QLatin1Char('\n')));
    }
    pictures.reset();
    settings.reset();
}

Progress& ImagePipelineModule::progressSink() const
{
    return progress ? *progress : g_noProgress;
}

QString productImageName(int index)
{
    const QString name = ShoppingcartFrontEnd.products.value(index).name;
    const int global = ImagePipeline.pageOffset + index;
    const QStringList& all = ImagePipeline.allProductNames;
    if (global >= 0 && global < all.size() && all.at(global) == name)
        return uniqueOutputImageName(all, global);
    if (all.isEmpty())
        return uniqueOutputImageName(productNames(ShoppingcartFrontEnd.products), index);
    return outputImageName(name);
}

QString productPageName(int index)
{
    return project().prefs.MakeIndividualPageName(ShoppingcartFrontEnd.products.value(index).name,
        ImagePipeline.pageOffset + index, project().shoppingcart.UseImageasFileName, ImagePipeline.allProductNames);
}

namespace {

// The picture job of product `index` of the current index page, with its watermark texts expanded (this may show
// the token messages).
ImageJob makeImageJob(int index, const std::shared_ptr<const ImageBuildSettings>& settings)
{
    ImageJob job;
    job.index = index;
    job.settings = settings;
    job.productName = ShoppingcartFrontEnd.products.value(index).name;
    const QString stored = ShoppingcartFrontEnd.products.value(index).imagePath;
    job.sourcePath = fw::trim(stored).isEmpty() ? QString() : PathCodec::toNative(stored);
    job.rotation = QString::number(quarterTurns(ShoppingcartFrontEnd.products.value(index).rotation));
    if (job.sourcePath.isEmpty())
        return job; // a text product: no picture to make, nowhere to write one
    const SiteWriter site = siteOutput();
    const QString name = productImageName(index);
    job.imageFile = site.filePath(QStringLiteral("images"), name);
    job.thumbFile = site.filePath(QStringLiteral("thumbnails"), name);
    job.site = site.folder();
    const ImageBuildSettings& s = *job.settings;
    job.w1Text = s.water.W1Text;
    job.w2Text = s.water.W2Text;
    if (s.watermark && !s.htmlOnly && !job.sourcePath.isEmpty()) {
        job.w1Text = CreateNewDesc(stored, job.w1Text, TokenTarget::Picture);
        job.w2Text = CreateNewDesc(stored, job.w2Text, TokenTarget::Picture);
    }
    return job;
}

// The build's settings when a build was started, else the modules' settings as they are now.
std::shared_ptr<const ImageBuildSettings> currentSettings()
{
    return ImagePipeline.settings ? ImagePipeline.settings : ImageBuildSettings::fromModules();
}

} // namespace

bool prepareProductImages(QThreadPool* pool)
{
    ImagePipeline.pictures.reset();
    if (ImagePipeline.progressSink().cancelRequested())
        return false;
    const auto settings = currentSettings();
    QList<ImageJob> jobs;
    jobs.reserve(ShoppingcartFrontEnd.products.size());
    for (int i = 0; i < ShoppingcartFrontEnd.products.size(); ++i)
        jobs << makeImageJob(i, settings);
    ImagePipeline.pictures = std::make_shared<ImageJobRun>(std::move(jobs), pool);
    return true;
}

bool finishProductImages()
{
    return !ImagePipeline.pictures || ImagePipeline.pictures->waitForAll(ImagePipeline.progressSink());
}

bool imgCreate(int index, QString& description)
{
    if (index < 0 || index >= ShoppingcartFrontEnd.products.size()) {
        notifier().message(QString::fromLatin1(kImgCreateError));
        return false;
    }
    ImageJobResult r;
    const std::shared_ptr<ImageJobRun> run = ImagePipeline.pictures;
    if (run && index < run->jobs().size()) {
        // A Cancel while waiting stopped the work: the build ends, and this product gets nothing more.
        if (!run->waitFor(index, ImagePipeline.progressSink()))
            return false;
        r = run->jobs().at(index).result;
    } else {
        ImageJob job = makeImageJob(index, currentSettings());
        makeProductImages(job);
        r = job.result;
    }
    using Outcome = ImageJobResult::Outcome;
    for (const QString& m : r.messages) {
        if (ImagePipeline.settings)
            ImagePipeline.pictureFailures << ShoppingcartFrontEnd.products.value(index).name + QStringLiteral(": ") + m;
        else
            notifier().message(m);
    }
    if (r.outcome == Outcome::Failed)
        return false;
    if (r.cutOff) {
        ImagePipeline.cutOffPictures << ShoppingcartFrontEnd.products.value(index).name + QStringLiteral(" (")
                + PathCodec::toNative(ShoppingcartFrontEnd.products.value(index).imagePath) + QStringLiteral(")");
    }

    Progress& progress = ImagePipeline.progressSink();
    const QString top = QStringLiteral("File #") + QString::number(index + 1) + QStringLiteral(" of ")
        + QString::number(ShoppingcartFrontEnd.products.size());
    const bool htmlOnly
        = ImagePipeline.settings ? ImagePipeline.settings->htmlOnly : bool(project().shoppingcart.CreateHTMLOnly);
    if (r.outcome != Outcome::TextProduct && !htmlOnly) {
        if (r.scaledStep) {
            progress.setValue(progressPercent(index, int(ShoppingcartFrontEnd.products.size()) - 1));
            progress.setTexts(top, QStringLiteral("Scaling and creating image"));
            progress.setTexts(top, QStringLiteral("Creating Image file in image Folder"));
        }
        progress.setTexts(
            top, QStringLiteral("Copying Image to Image Folder for Roll ") + ShoppingcartFrontEnd.NewRollName);
    }
    if (r.outcome == Outcome::Done) {
        ImagePipeline.fullWidth = r.full.width();
        ImagePipeline.fullHeight = r.full.height();
        ImagePipeline.tmbwidth = r.thumb.width();
        ImagePipeline.tmbheight = r.thumb.height();
        if (!r.thumbnail.isNull()) {
            progress.setTexts(top,
                QStringLiteral("Creating Thumbnail file in Thumbnail Folder for Roll")
                    + ShoppingcartFrontEnd.NewRollName);
            progress.setThumbnail(r.thumbnail);
        }
    }
    ImagePipeline.progressTop = top;

    const QString page = imgCreateHTMLpage(index, description);
    if (!siteOutput().writeText(QStringLiteral("pages"), productPageName(index), page, project().prefs.indexcreator,
            project().prefs.indextype1))
        notifier().message(QString::fromLatin1(kImgCreateError));
    return true;
}

int progressPercent(int index, int lastIndex)
{
    if (lastIndex <= 0)
        return 100;
    return int(qint64(index) * 100 / lastIndex);
}

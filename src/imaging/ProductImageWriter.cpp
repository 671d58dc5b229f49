/*
 * Makes the picture files and own pages of the current index page's products. The build's settings
 * are fixed first; then one job for each product can be started on a thread pool, and imgCreate
 * later collects the job with its product's index, or does the same work itself when there is
 * none. A page is written only after its pictures are settled, because its text takes their sizes.
 * File names are computed anew from the run on each call, so its name list and page offset must
 * stay unchanged between starting the jobs and writing the pages.
 */
#include "imaging/ProductImageWriter.h"

#include "imaging/DescriptionTokens.h"
#include "imaging/ProductPage.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "platform/Progress.h"
#include "platform/WriteWatch.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteRun.h"
#include "sitekit/SiteWriter.h"

namespace {

const char* const kImgCreateError = "An exception on the imgcreate method";

} // namespace

// imgCreate also takes the presence of these settings as the sign that a build is running, and
// then returns picture failures instead of showing them.
SiteRun::ImageStageInput startImageBuild(const SiteRun& run)
{
    return SiteRun::ImageStageInput(ImageBuildSettings::fromSettings(run.project()));
}

void finishImageBuild(SiteRun::ImageStageResults results)
{
    const QStringList& cutOffPictures = results.cutOffPictures();
    const QStringList& pictureFailures = results.pictureFailures();
    if (!cutOffPictures.isEmpty()) {
        notifier().notice(QStringLiteral("These pictures are damaged: their files end too early, and the site shows "
                                         "them only as far as they could be read, grey below.")
            + QStringLiteral("\n\n") + cutOffPictures.join(QLatin1Char('\n')));
    }
    if (!pictureFailures.isEmpty()) {
        // One message for the whole build: a failure that repeats for every picture gave a box for each (300 photos,
        // 600 boxes).
        constexpr qsizetype kListed = 20;
        // With 25 failures this lists the first 20 and then "and 5 more"; with 20 or fewer all are
        // listed and no such line is added.
        QStringList lines = pictureFailures.mid(0, kListed);
        if (pictureFailures.size() > kListed)
            lines << QStringLiteral("and %1 more").arg(pictureFailures.size() - kListed);
        notifier().message(
            QStringLiteral("Some pictures of the site could not be made:\n\n") + lines.join(QLatin1Char('\n')));
    }
}

QString productImageName(const SiteRun& run, int index)
{
    const QString name = run.products.value(index).name;
    // An offset of 40 and index 3 give place 43 in the build's list.
    const int global = run.imageInput.pageOffset() + index;
    const QStringList& all = run.imageInput.allProductNames();
    // The name at that place has to match as well, since the list may belong to other products
    // than the ones now in the run.
    if (global >= 0 && global < all.size() && all.at(global) == name)
        return uniqueOutputImageName(all, global);
    // Without a build list, names are made unique among the run's current products only.
    if (all.isEmpty())
        return uniqueOutputImageName(productNames(run.products), index);
    return outputImageName(name);
}

QString productPageName(const SiteRun& run, int index)
{
    return run.project().prefs.MakeIndividualPageName(run.products.value(index).name,
        run.imageInput.pageOffset() + index, run.project().shoppingcart.UseImageasFileName,
        run.imageInput.allProductNames());
}

namespace {

// The picture job of product `index` of the current index page, with its watermark texts expanded (this may show
// the token messages).
ImageJob makeImageJob(const SiteRun& run, int index, const std::shared_ptr<const ImageBuildSettings>& settings)
{
    ImageJob job;
    job.index = index;
    job.settings = settings;
    job.productName = run.products.value(index).name;
    const QString stored = run.products.value(index).imagePath;
    job.sourcePath = fw::trim(stored).isEmpty() ? QString() : PathCodec::toNative(stored);
    job.rotation = QString::number(quarterTurns(run.products.value(index).rotation));
    if (job.sourcePath.isEmpty())
        return job; // a text product: no picture to make, nowhere to write one
    const SiteWriter site = run.output();
    const QString name = productImageName(run, index);
    job.imageFile = site.filePath(QStringLiteral("images"), name);
    job.thumbFile = site.filePath(QStringLiteral("thumbnails"), name);
    job.site = site.folder();
    const ImageBuildSettings& s = *job.settings;
    job.w1Text = s.water.W1Text;
    job.w2Text = s.water.W2Text;
    // The texts are expanded only when a watermark will be drawn, so a build without one shows no
    // token messages. The stored path is passed, not its native form.
    if (s.watermark && !s.htmlOnly && !job.sourcePath.isEmpty()) {
        job.w1Text = CreateNewDesc(stored, job.w1Text, TokenTarget::Picture);
        job.w2Text = CreateNewDesc(stored, job.w2Text, TokenTarget::Picture);
    }
    return job;
}

// The build's settings when a build was started, else the modules' settings as they are now.
std::shared_ptr<const ImageBuildSettings> currentSettings(const SiteRun& run)
{
    const std::shared_ptr<const ImageBuildSettings>& settings = run.imageInput.imageSettings();
    return settings ? settings : ImageBuildSettings::fromSettings(run.project());
}

} // namespace

std::shared_ptr<ImageJobRun> prepareProductImages(const SiteRun& run, QThreadPool* pool)
{
    if (run.progress().cancelRequested())
        return {};
    const auto settings = currentSettings(run);
    QList<ImageJob> jobs;
    jobs.reserve(run.products.size());
    // The jobs keep the order of the products, because imgCreate finds its result by the product's
    // index.
    for (int i = 0; i < run.products.size(); ++i)
        jobs << makeImageJob(run, i, settings);
    return std::make_shared<ImageJobRun>(std::move(jobs), pool);
}

bool finishProductImages(const SiteRun& run)
{
    // No picture work, as after an early cancel, counts as finished.
    const std::shared_ptr<ImageJobRun>& pictures = run.imageResults.pictures();
    return !pictures || pictures->waitForAll(run.progress());
}

ProductImages imgCreate(SiteRun& run, int index, QString& description, const PictureSizes& earlier)
{
    ProductImages made;
    // The sizes of the earlier product stand unless this one's pictures are done, so the early
    // returns hand them on.
    made.sizes = earlier;
    if (index < 0 || index >= run.products.size()) {
        notifier().message(QString::fromLatin1(kImgCreateError));
        return made;
    }
    ImageJobResult r;
    // The copied pointer keeps the jobs alive during the wait.
    const std::shared_ptr<ImageJobRun> pictures = run.imageResults.pictures();
    if (pictures && index < pictures->jobs().size()) {
        // A Cancel while waiting stopped the work: the build ends, and this product gets nothing more.
        if (!pictures->waitFor(index, run.progress()))
            return made;
        r = pictures->jobs().at(index).result;
    } else {
        ImageJob job = makeImageJob(run, index, currentSettings(run));
        makeProductImages(job);
        r = job.result;
    }
    using Outcome = ImageJobResult::Outcome;
    // Passed on before the outcome is looked at, so that a failed picture still reports why.
    for (const QString& m : r.messages) {
        if (run.imageInput.imageSettings())
            made.pictureFailures << run.products.value(index).name + QStringLiteral(": ") + m;
        else
            notifier().message(m);
    }
    if (r.outcome == Outcome::Failed)
        return made;
    // A cut-off picture is not a failure: it is noted for the closing notice and the work goes on
    // towards the page.
    if (r.cutOff) {
        made.cutOffPicture = run.products.value(index).name + QStringLiteral(" (")
            + PathCodec::toNative(run.products.value(index).imagePath) + QStringLiteral(")");
    }

    Progress& progress = run.progress();
    // Made once for every step of the product, in one piece.
    QString top;
    top.reserve(32);
    top += QLatin1String("File #");
    fw::appendNumber(top, qint64(index) + 1);
    top += QLatin1String(" of ");
    fw::appendNumber(top, run.products.size());
    const ImageBuildSettings* settings = run.imageInput.imageSettings().get();
    const bool htmlOnly = settings ? settings->htmlOnly : bool(run.project().shoppingcart.CreateHTMLOnly);
    if (r.outcome != Outcome::TextProduct && !htmlOnly) {
        if (r.scaledStep) {
            // progressPercent takes the last index, not the count: the third of five products is
            // index 2 of 4, which gives 50.
            progress.setValue(progressPercent(index, int(run.products.size()) - 1));
            progress.setTexts(top, QStringLiteral("Scaling and creating image"));
            progress.setTexts(top, QStringLiteral("Creating Image file in image Folder"));
        }
        progress.setTexts(top, QStringLiteral("Copying Image to Image Folder for Roll ") + run.NewRollName);
    }
    if (r.outcome == Outcome::Done) {
        made.sizes = { r.full.width(), r.full.height(), r.thumb.width(), r.thumb.height() };
        if (!r.thumbnail.isNull()) {
            progress.setTexts(
                top, QStringLiteral("Creating Thumbnail file in Thumbnail Folder for Roll") + run.NewRollName);
            progress.setThumbnail(r.thumbnail);
        }
    }
    // Set before the returns below, so the caller has it even when no page is written.
    made.progressTop = top;

    // After a write that failed, which stops the build, no page is written anew: the earlier one stays beside the
    // pictures that are still the earlier build's.
    if (const WriteWatch* watch = WriteWatch::current(); watch && watch->failed())
        return made;
    const QString page = imgCreateHTMLpage(run, index, description, made.sizes, top);
    if (!run.output().writeText(QStringLiteral("pages"), productPageName(run, index), page,
            run.project().prefs.indexcreator, run.project().prefs.indextype1)) {
        notifier().message(QString::fromLatin1(kImgCreateError));
        return made;
    }
    // A build of text files only writes no thumbnail: the index shows the one the site holds from an earlier build.
    if (r.outcome != Outcome::TextProduct) {
        made.thumbnail = r.thumbnailWritten
            || (htmlOnly && run.output().isFile(QStringLiteral("thumbnails"), productImageName(run, index)));
    }
    // Reached only after the page file was written; on the earlier returns the flag keeps its
    // initial value.
    made.page = true;
    return made;
}

int progressPercent(int index, int lastIndex)
{
    // Also keeps the division below from a zero divisor.
    if (lastIndex <= 0)
        return 100;
    // The product is formed in 64 bits, as an index above 21,474,836 times 100 would overflow an
    // int. The division rounds down: index 1 of 3 gives 33.
    return int(qint64(index) * 100 / lastIndex);
}

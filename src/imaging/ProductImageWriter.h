#pragma once

#include "imaging/ProductImageJob.h"
#include "sitekit/SiteRun.h"

#include <QString>
#include <QStringList>

#include <memory>

/**
 * The image stage of a run (the image writers, the product page writer and the frame writers, with the build driver
 * and the index row writer). The driver hands it the build's names, the page's offset among them and the build's
 * image settings (SiteRun::imageInput); what it makes (the sizes the image writer hands on, the frame parts, the
 * page's picture work, the pictures that failed or were cut off) it returns, and the driver keeps in the run
 * (SiteRun::imageResults). Only the GUI thread touches either.
 */

/// What a new build hands its image stage: the build's image and watermark settings taken from the project now, so
/// that every product of the build, on whatever thread, sees the same. The build starts from empty results.
SiteRun::ImageStageInput startImageBuild(const SiteRun& run);
/// The end of a build's image stage: names the damaged pictures the build published in one notice, and the pictures
/// that failed in one message; any picture work not passed on goes with `results`.
void finishImageBuild(SiteRun::ImageStageResults results);

/// The progress bar's value for product `index` of products 0..lastIndex: its share in percent, 100 for the
/// last product and for a single one.
int progressPercent(int index, int lastIndex);

/// The file name of product `index` of the current index page in "images" and "thumbnails": the output image name
/// of its product name, made unique over all products of the build. The index row writer links the same name.
QString productImageName(const SiteRun& run, int index);

/// The file name of product `index`'s own page in "pages".
QString productPageName(const SiteRun& run, int index);

/**
 * Starts the picture work of every product of the current index page at once, on the picture thread pool, before the
 * rows are written, and returns it; the driver keeps it in the run (imageResults.pictures()), where imgCreate then
 * waits for its own product's pictures only and passes the results on, so the rows are written while later pictures
 * are still being made. The files are the same as when imgCreate does the work itself. None when the build is
 * cancelled already (imgCreate then does the work of each product itself).
 */
std::shared_ptr<ImageJobRun> prepareProductImages(const SiteRun& run, QThreadPool* pool = nullptr);

/// Waits until the picture work that prepareProductImages started (the run's) is done, showing the share done; false
/// when a Cancel stopped it.
bool finishProductImages(const SiteRun& run);

// What the image writer made of one product: its files and sizes, and what its caller adds to the build's results.
using ProductImages = SiteRun::ProductImages;

/**
 * The product image writer: product `index` of the current index page gets its image in "images", its thumbnail
 * in "thumbnails" and its own page in "pages" (text from imgCreateHTMLpage, with the description, already encoded
 * for HTML by the row writer, whose line ends become "<br>" in the caller's variable). Returns the sizes of the
 * picture and thumbnail it wrote, or `earlier` (the last product's) when the product got none, with the progress text
 * it showed and a cut-off source. Messages go to the notifier in order; during a build (startImageBuild) they are
 * returned instead, with the product's name, for the caller to add to the run's results (ImageStageResults::add) and
 * the one message of finishImageBuild. No page (false) when its source is not a picture, a Cancel stopped
 * the picture work while it waited for it, the page could not be written, or a write that failed stopped the build. The
 * thumbnail is one this build wrote, or in a build of text files only, which writes none, one an earlier build wrote.
 */
// It takes the run mutably for the product page's writers (imgCreateHTMLpage), not for the image stage's results.
ProductImages imgCreate(SiteRun& run, int index, QString& description, const PictureSizes& earlier = {});

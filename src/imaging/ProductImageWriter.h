#pragma once

#include "imaging/ProductImageJob.h"

#include <QString>
#include <QStringList>

class Progress;

/**
 * The per-build state that the image writers, the product page writer and the frame writers share with the build
 * driver and the index row writer. The driver fills the first group before it writes an index page; the image
 * writer sets the sizes for the row writer and the page writer. Only the GUI thread touches it.
 */
struct ImagePipelineModule {
    // ---- Set by the build driver
    QStringList allProductNames; // names of all products of the build, in order
    int pageOffset { 0 }; // place in allProductNames of product 0 of the current page (the names already written)
    Progress* progress { nullptr }; // the progress window; none shows nothing
    QString progressTop; // the upper progress text last shown ("File #2 of 9")

    // ---- Sizes handed on by the image writer (kept when a product gets none)
    int fullWidth { 0 };
    int fullHeight { 0 };
    int tmbwidth { 0 }; // the thumbnail's
    int tmbheight { 0 };

    // ---- Frame parts (see PictureFrame.h)
    bool createdPictureFrameParts { false };
    int PictureFrameSizeFromImage { 0 };

    // ---- Picture work of the current index page, started ahead of its rows
    std::shared_ptr<ImageJobRun> pictures;
    QStringList cutOffPictures; // "product (file)" of each source that ended early, in the order written
    QStringList pictureFailures; // "product: message" of each picture that failed in a build, in product order
    std::shared_ptr<const ImageBuildSettings> settings; // the build's settings; none outside a build (the modules'
                                                        // settings at each call are used then)

    /// Back to the values at program start.
    void reset() { *this = ImagePipelineModule(); }
    /// What a new build starts from: sizes and frame parts cleared, the build's image and watermark settings taken
    /// from the modules now, so that every product of the build, on whatever thread, sees the same.
    void startBuild();
    /// Drops the build's settings and any picture work not passed on; names the damaged pictures the build published
    /// in one notice, and the pictures that failed in one message.
    void finishBuild();
    Progress& progressSink() const;
};

extern ImagePipelineModule ImagePipeline;

/// The progress bar's value for product `index` of products 0..lastIndex: its share in percent, 100 for the
/// last product and for a single one.
int progressPercent(int index, int lastIndex);

/// The file name of product `index` of the current index page in "images" and "thumbnails": the output image name
/// of its product name, made unique over all products of the build. The index row writer links the same name.
QString productImageName(int index);

/// The file name of product `index`'s own page in "pages".
QString productPageName(int index);

/**
 * Starts the picture work of every product of the current index page at once, on the picture thread pool, before the
 * rows are written; imgCreate then waits for its own product's pictures only and passes the results on, so the rows
 * are written while later pictures are still being made. The files are the same as when imgCreate does the work
 * itself. False when the build is cancelled already (imgCreate then does the work of each product itself).
 */
bool prepareProductImages(QThreadPool* pool = nullptr);

/// Waits until the picture work that prepareProductImages started is done, showing the share done; false when a
/// Cancel stopped it.
bool finishProductImages();

/**
 * The product image writer: product `index` of the current index page gets its image in "images", its thumbnail
 * in "thumbnails" and its own page in "pages" (text from imgCreateHTMLpage, with the description, already encoded
 * for HTML by the row writer, whose line ends become "<br>" in the caller's variable). Sets ImagePipeline.tmbwidth,
 * tmbheight, fullWidth and fullHeight when the product has a picture. Messages go to the
 * notifier in order; during a build (startBuild) they are gathered, with the product's name, into the one message of
 * finishBuild. Returns false when the product got no page (its source is not a picture, or a Cancel stopped the
 * picture work while it waited for it).
 */
bool imgCreate(int index, QString& description);

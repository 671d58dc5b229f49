#pragma once

#include "model/FrameVars.h"
#include "model/WaterVars.h"
#include "sitekit/ProjectSettings.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <QFuture>

#include <atomic>
#include <functional>
#include <memory>

class OutputFolder;
class Progress;
struct PictureFile;
class QEventLoop;
class QThreadPool;

/**
 * The picture work of one product: its image in "images" (a byte copy, a re-encoded full-size JPEG or a scaled
 * JPEG), its thumbnail in "thumbnails", each turned by the product's rotation and watermarked when the site asks for
 * it. A job holds everything it needs (copies of the settings, the texts already expanded), touches no module and
 * shows nothing, so the jobs of a build can run on a thread pool and write the same files as one after another.
 * Its messages are collected and shown in product order by the image writer on the GUI thread.
 */

/// The settings of one build that every product's picture work reads, taken once when the build starts.
struct ImageBuildSettings {
    bool scaled { false }; // settings.prefs.ImgHeight
    QString scaledHeight; // settings.prefs.ImgHeightSize
    QString thumbHeight; // settings.prefs.ThumbField
    bool htmlOnly { false }; // settings.shoppingcart.CreateHTMLOnly
    bool watermark { false }; // settings.shoppingcart.WATERMARKBox
    bool watermarkFullsize { false }; // settings.shoppingcart.WatermarkFullsize
    WaterVarsModule water; // the watermark; its texts are replaced by each job's expanded ones
    FrameVarsModule frame;

    /// The settings of the modules as they are now.
    static std::shared_ptr<const ImageBuildSettings> fromSettings(const ProjectSettings& settings);
};

/// What a job did, for the image writer to pass on.
struct ImageJobResult {
    enum class Outcome {
        Pending, // not run (a cancelled build)
        TextProduct, // no picture: only the page is written, no size changes
        NoSizes, // the page is written, no size changes (HTML-only build with scaled images)
        Done, // sizes below are valid
        Failed, // the product gets no page (its source is not a picture)
    };
    Outcome outcome { Outcome::Pending };
    QSize full; // the picture the thumbnail was made from (fullWidth, fullHeight)
    QSize thumb; // the thumbnail (tmbwidth, tmbheight)
    QImage thumbnail; // for the progress window
    bool thumbnailWritten { false }; // this build wrote the thumbnail
    bool scaledStep { false }; // a scaled image was made from the source (its progress texts apply)
    bool cutOff { false }; // the source JPEG ends early: what was published of it is partly grey
    QStringList messages; // for the user, in order
};

struct ImageJob {
    int index { -1 }; // place in the build's product list
    QString productName;
    QString sourcePath; // native path; empty for a text product
    QString rotation; // the product's rotation text
    QString imageFile; // native target paths
    QString thumbFile;
    // The output folder that imageFile and thumbFile lie in, as the build holds it open: they are written and removed
    // through its folders, never through a link (none outside a site: by their paths).
    std::shared_ptr<const OutputFolder> site;
    QString w1Text; // the watermark texts, tokens expanded for this picture
    QString w2Text;
    std::shared_ptr<const ImageBuildSettings> settings;
    const std::atomic_bool* stop { nullptr }; // when it turns true the job ends at its next step, its result Pending
    ImageJobResult result;
};

/// The size of the picture of a product's image at full size: the turned source (its orientation applied, then the
/// product's rotation), larger by the frame when the watermark is on and frames it.
QSize markedSize(const QSize& turned, const ImageBuildSettings& settings);

/// A product picture marked for an image smaller than the source: the source decoded once at the smallest size
/// that still gives a picture of `largest` from the marked picture (a JPEG by the decoder, other kinds after
/// decoding), turned (its orientation tag, then the product's rotation), and marked with every size, offset, border,
/// tile, font and frame measure reduced by the same factor, so that it looks like the picture marked at full size and
/// scaled down.
struct ReducedMarking {
    QImage marked; // the reduced marked picture (a framed one at `largest`); null when the source cannot be read
                   // or marked
    QImage unmarked; // the reduced turned picture before the mark, when it was asked for
    QSize turnedSize; // the turned source at full size, which `unmarked` stands for
    QSize markedSize; // the marked picture at full size, which `marked` stands for
};
ReducedMarking markReduced(
    const ImageJob& job, const PictureFile& source, const QSize& largest, bool keepUnmarked, QStringList& messages);

/// Does one product's picture work and fills job.result. Safe to run on any thread.
void makeProductImages(ImageJob& job);

/// The thread pool of a build's picture work. It is not Qt's global pool: Qt's own drawing hands pieces of its work
/// to that one and waits for them, so picture jobs filling it would freeze the progress window.
QThreadPool& pictureThreadPool();

/**
 * The jobs of one index page at work on a thread pool while the GUI thread goes on: the GUI thread waits only for the
 * job whose results it needs next, so the pages of the products done are written while later pictures are still
 * being made. Progress and Cancel are looked at on the GUI thread alone, while it waits, in a local event loop that
 * keeps the progress window painting; a Cancel starts no further job and ends the running ones at their next step.
 * The files written are the same as those of the jobs done one after another.
 */
class ImageJobRun {
public:
    /// Starts the jobs on the pool (pictureThreadPool() when none is given).
    ImageJobRun(QList<ImageJob> jobs, QThreadPool* pool = nullptr);
    /// Stops the jobs (see stop()) and waits for the running ones.
    ~ImageJobRun();
    ImageJobRun(const ImageJobRun&) = delete;
    ImageJobRun& operator=(const ImageJobRun&) = delete;

    /// Waits until the job at `position` is done; false when it was not, for a Cancel (asked for several times a second
    /// meanwhile) stopped the work.
    bool waitFor(qsizetype position, Progress& progress);
    /// Waits until every job is done, showing the share done (0 to 100); false when a Cancel stopped the work.
    bool waitForAll(Progress& progress);
    /// No further job starts; the running ones end at their next step, their results left Pending.
    void stop();
    const QList<ImageJob>& jobs() const { return m_jobs; }

private:
    struct Waiting;
    bool wait(const std::function<bool()>& done, Progress& progress, bool showShare);

    QList<ImageJob> m_jobs;
    QList<ImageJob*> m_pictures; // the jobs with picture work, which the pool's threads take
    std::unique_ptr<std::atomic_bool[]> m_done;
    std::atomic_int m_finished { 0 };
    std::atomic_bool m_stop { false };
    std::unique_ptr<QObject> m_wake; // on the GUI thread: a job done ends the current wait
    QEventLoop* m_waiting { nullptr };
    QFuture<void> m_future;
};

/// JPEG quality of product images and thumbnails.
inline constexpr int kProductJpegQuality = 85;

/// Writes a picture as a JPEG file, replacing a file of that name only once the new one is complete. A picture
/// with transparency is laid on white first, in sRGB as a browser lays it on a page, and written in sRGB; the colour
/// profile of any other picture goes into the file.
bool writeJpeg(const QString& path, const QImage& picture, int quality);
/// The picture as the bytes of such a JPEG file; empty when it cannot be encoded.
QByteArray jpegBytes(const QImage& picture, int quality);

#include "imaging/ProductImageJob.h"

#include "imaging/PictureColours.h"
#include "imaging/WatermarkRenderer.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FileCopy.h"
#include "platform/FileMeta.h"
#include "platform/FrameworkText.h"
#include "platform/JpegWriter.h"
#include "platform/OutputFolder.h"
#include "platform/PictureScaling.h"
#include "platform/Progress.h"
#include "sitekit/ProjectSettings.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Outcome = ImageJobResult::Outcome;

// A side of a product picture whose height setting reads as 0 or less still gets a thumbnail; this is its size
// when there is no picture at all (a scaled-image product whose file is gone). It never depends on earlier products.
constexpr int kBlankSide = 100;

// A full-size image worked on at its full resolution (turned, marked) is held whole: once while it is marked, for a
// moment twice while it is turned or when its unmarked twin is kept; scaled images never need that, since they are
// decoded and marked at a reduced size. At most this many megapixels of full-size pictures are held at once (about
// 1.5 GB of pixels: sixteen 24-megapixel pictures being marked side by side, or one of the largest pictures decoded),
// so that a build on many cores does not run short of memory; the files written are the same whatever the order in
// which the jobs get their turn.
constexpr qint64 kFullResolutionBudget = kLargestPictureMegabytes / 4;

QSemaphore& fullResolutionBudget()
{
    static QSemaphore budget { int(kFullResolutionBudget) };
    return budget;
}

// Holds a share of the budget for a picture of the given size while it lives.
class FullResolutionTurn {
public:
    explicit FullResolutionTurn(const QSize& size)
        : m_units(int(
            std::clamp<qint64>((qint64(size.width()) * size.height() + 999999) / 1000000, 1, kFullResolutionBudget)))
    {
        fullResolutionBudget().acquire(m_units);
    }
    ~FullResolutionTurn() { fullResolutionBudget().release(m_units); }
    FullResolutionTurn(const FullResolutionTurn&) = delete;
    FullResolutionTurn& operator=(const FullResolutionTurn&) = delete;

private:
    int m_units;
};

QDateTime stampDate(const QString& text)
{
    QDateTime d = QDateTime::fromString(fw::trim(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid())
        d = QDateTime::fromString(fw::trim(text), Qt::ISODate);
    return d;
}

bool writeJpeg(const ImageJob& job, const QString& path, const QImage& picture);

// The part of path below the job's output folder; "" when the job has none or path lies elsewhere.
QString belowSite(const ImageJob& job, const QString& path)
{
    if (!job.site)
        return QString();
    const QString prefix = job.site->pathOf(QString()) + QLatin1Char('/');
    return path.startsWith(prefix) ? path.mid(prefix.size()) : QString();
}

// The writes and removals of a job's pictures: through the site's folders from its output folder, never through a
// link, and replacing a link or hard link of the picture's name instead of writing into what it shares.
bool writeSiteFile(const ImageJob& job, const QString& path, const QByteArray& bytes)
{
    const QString relative = belowSite(job, path);
    return relative.isEmpty() ? writeFileReplacing(path, bytes) : writeFileReplacingBeneath(*job.site, relative, bytes);
}

bool copySiteFile(const ImageJob& job, const QString& source, const QString& path)
{
    const QString relative = belowSite(job, path);
    return relative.isEmpty() ? copyFileReplacing(source, path) : copyFileReplacingBeneath(source, *job.site, relative);
}

// The picture just written, opened for its dates and comment without following a link of its name; -1 for none, and
// for anything its name leads to that is not a file of that one name: someone who may write the folder could have put
// a named pipe there (its open would wait for a reader), or a second name of another file (the stamp would land on
// that file).
int openWrittenPicture(const ImageJob& job, const QString& path)
{
    beforeFolderChange(FolderChange::Stamp, path);
    constexpr int flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const QString relative = belowSite(job, path);
    int fd = -1;
    if (relative.isEmpty()) {
        fd = ::open(QFile::encodeName(path).constData(), flags);
    } else {
        const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
        const int folder = job.site->folder(slash < 0 ? QStringView() : QStringView(relative).left(slash));
        if (folder < 0)
            return -1;
        fd = ::openat(folder, QFile::encodeName(relative.mid(slash + 1)).constData(), flags);
    }
    struct stat st { };
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Dates and comment of the watermark settings, put on a JPEG just written to "images". A creation date cannot be
// set on this system's file systems; a date text that is not a date is passed over.
void stamp(const ImageJob& job, const QString& path, const WaterVarsModule& water)
{
    if (!water.nonvisual_modifiedbox && !water.nonvisual_commentbox)
        return;
    const int fd = openWrittenPicture(job, path);
    if (fd < 0)
        return;
    if (water.nonvisual_modifiedbox) {
        const QDateTime when = stampDate(water.nonvisual_modified);
        if (when.isValid()) {
            const qint64 ms = when.toMSecsSinceEpoch();
            const qint64 seconds = ms / 1000 - (ms % 1000 < 0 ? 1 : 0);
            const struct timespec times[2]
                = { { 0, UTIME_OMIT }, { time_t(seconds), long(ms - seconds * 1000) * 1000000L } };
            ::futimens(fd, times);
        }
    }
    if (water.nonvisual_commentbox)
        FileMeta::setComment(fd, water.nonvisual_comment);
    ::close(fd);
}

// The picture with its mark; `logical` is the size of the picture at full size when `picture` is a reduced copy of
// it. A picture handed over with std::move is marked in place, so that it is held once while it is marked.
QImage watermarked(
    const ImageJob& job, QImage picture, QStringList& messages, QSize logical = QSize(), QSize framed = QSize())
{
    WaterVarsModule water = job.settings->water;
    water.W1Text = job.w1Text;
    water.W2Text = job.w2Text;
    const QColorSpace profile = picture.colorSpace();
    if (!logical.isValid())
        logical = picture.size();
    watermarking::RenderResult rendered
        = watermarking::WaterMarkImg(std::move(picture), water, job.settings->frame, logical, framed);
    messages << rendered.messages;
    QImage marked = std::move(rendered.image);
    if (!marked.isNull() && !marked.colorSpace().isValid())
        marked.setColorSpace(profile); // the written image keeps the source's profile
    return marked;
}

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The thumbnail of the picture `from` (shown at `logical`, its size as the writers know it) and the sizes handed
// on. `from` may be a reduced decode of the picture; null when there is none to make it from.
void makeThumbnail(ImageJob& job, const QImage& from, const QSize& logical)
{
    ImageJobResult& r = job.result;
    const ImageBuildSettings& s = *job.settings;
    const QSize size = thumbnailSize(logical, s.thumbHeight);
    r.full = logical;
    r.thumb = size.isValid() ? size : QSize(0, 0);
    r.outcome = Outcome::Done;
    bool written = false;
    if (!from.isNull() && size.isValid()) {
        // Thumbnails carry no profile, so that they stay small: their colours are put into sRGB, which is what a
        // browser takes a picture without one for.
        const QImage thumb = inSrgbWithoutProfile(smoothScaled(from, size));
        written = !thumb.isNull() && writeJpeg(job, job.thumbFile, thumb);
        if (written)
            r.thumbnail = thumb;
    }
    r.thumbnailWritten = written;
    if (!written) {
        // A thumbnail an earlier build wrote stays as it was: the site is never left without one it had.
        r.messages << QStringLiteral("Unable to create thumbnail for ") + nameOf(job.thumbFile);
        r.messages << QStringLiteral("Problems making image ") + job.productName;
    }
}

// The image in "images" written as a JPEG and stamped; when it cannot be written, the user is told `failure`, and
// an image an earlier build wrote there stays as it was.
void writeProductImage(ImageJob& job, const QImage& image, const QString& failure)
{
    if (!image.isNull() && writeJpeg(job, job.imageFile, image))
        stamp(job, job.imageFile, job.settings->water);
    else
        job.result.messages << failure;
}

// The thumbnail made from the picture of the product's image at its own size; with no picture there, the thumbnail
// fails and no sizes are handed on.
void thumbnailOfImage(ImageJob& job, const QImage& from)
{
    if (from.isNull()) {
        makeThumbnail(job, QImage(), QSize());
        job.result.outcome = Outcome::NoSizes;
        return;
    }
    makeThumbnail(job, from, from.size());
}

// A Cancel ends a job between its steps; the job's result is then left as not run.
struct Stopped { };

void stopPoint(const ImageJob& job)
{
    if (job.stop && job.stop->load(std::memory_order_relaxed))
        throw Stopped();
}

// The turn that shows the source as it is meant to be seen and then turns it by the product's rotation.
PictureTurn turnOf(const ImageJob& job, const PictureFile& source)
{
    return source.orientation.then(PictureTurn::fromRotation(job.rotation));
}

} // namespace

QSize markedSize(const QSize& turned, const ImageBuildSettings& settings)
{
    return settings.water.ShowFrame ? settings.frame.framedSize(turned) : turned;
}

ReducedMarking markReduced(
    const ImageJob& job, const PictureFile& source, const QSize& largest, bool keepUnmarked, QStringList& messages)
{
    ReducedMarking m;
    const PictureTurn turn = turnOf(job, source);
    m.turnedSize = turn.applied(source.stored);
    m.markedSize = markedSize(m.turnedSize, *job.settings);
    // The source at the smallest size from which the marked picture still gives `largest`.
    QSize atLeast;
    if (largest.isValid() && !largest.isEmpty() && !m.markedSize.isEmpty()) {
        auto share = [](int side, int part, int whole) {
            return int(std::min<qint64>(side, (qint64(side) * part + whole - 1) / whole));
        };
        atLeast = QSize(share(m.turnedSize.width(), largest.width(), m.markedSize.width()),
            share(m.turnedSize.height(), largest.height(), m.markedSize.height()));
    }
    // The picture is reduced in its stored orientation and turned last, when it is smallest.
    QImage picture = decodeInOutputColours(source, turn.applied(atLeast));
    if (picture.isNull())
        return m;
    stopPoint(job);
    if (picture.size() == source.stored && atLeast.isValid()) {
        // A kind of file that cannot be decoded at a reduced size is reduced once after decoding, alike.
        const QSize reduced = reducedDecodeSize(source.stored, turn.applied(atLeast));
        if (reduced != source.stored)
            picture = smoothScaled(picture, reduced);
    }
    // A frame is drawn straight at the size wanted, with the picture averaged into it.
    const QSize framed = atLeast.isValid() && m.markedSize != m.turnedSize ? largest : QSize();
    // Without a frame the picture is brought to the size wanted before it is marked, so that the mark is taken
    // from full size straight onto the pixels it ends on: a sharp mark resampled once more from a decode of
    // about that size would come out blurred and shifted (small repeated marks the most).
    const QSize wanted = turn.applied(largest);
    if (atLeast.isValid() && !framed.isValid() && picture.width() >= wanted.width()
        && picture.height() >= wanted.height())
        picture = smoothScaled(picture, wanted);
    picture = turn.applied(picture);
    stopPoint(job);
    if (keepUnmarked) {
        m.unmarked = picture;
        m.marked = watermarked(job, picture, messages, m.turnedSize, framed);
    } else {
        m.marked = watermarked(job, std::move(picture), messages, m.turnedSize, framed);
    }
    return m;
}

namespace {

void scaledImage(ImageJob& job)
{
    ImageJobResult& r = job.result;
    const ImageBuildSettings& s = *job.settings;
    if (!QFileInfo(job.sourcePath).isFile()) {
        if (s.htmlOnly) {
            r.outcome = Outcome::NoSizes;
            return;
        }
        QImage blank(kBlankSide, kBlankSide, QImage::Format_RGB32);
        blank.fill(Qt::white);
        makeThumbnail(job, blank, blank.size());
        return;
    }
    const PictureFile source = PictureFile::probe(job.sourcePath);
    if (!source.isPicture()) {
        r.messages << pictureFailure(QStringLiteral("Not an image file"), source);
        r.outcome = s.htmlOnly ? Outcome::NoSizes : Outcome::Failed;
        return;
    }
    if (s.htmlOnly) {
        r.outcome = Outcome::NoSizes;
        return;
    }
    r.scaledStep = true;
    r.cutOff = source.isCutOff();
    const PictureTurn turn = turnOf(job, source);
    const QString failure
        = QStringLiteral("Unable to create the JPEG images for scaled image ") + nameOf(job.sourcePath);
    QImage scaled;
    QImage unmarked; // the thumbnail's picture when only the image in "images" carries the mark
    if (s.watermark) {
        // The mark keeps its share of the picture whatever the scaled height: it is laid out on the picture at
        // full size and drawn on a reduced decode with every measure reduced alike. The size of the scaled image
        // follows the marked picture, which a frame makes larger.
        const QSize markedFull = markedSize(turn.applied(source.stored), s);
        const QSize target = scaledImageSize(markedFull, s.scaledHeight);
        // Without a scaled image the thumbnail is the largest picture made.
        const QSize largest = target.isEmpty() ? thumbnailSize(markedFull, s.thumbHeight) : target;
        ReducedMarking m = markReduced(job, source, largest, s.watermarkFullsize, r.messages);
        if (m.marked.isNull()) {
            r.messages << QStringLiteral("Problems making image ") + job.productName;
            r.outcome = Outcome::Failed;
            return;
        }
        if (target.isEmpty()) {
            // A height setting of 0 or less makes no image; the thumbnail still comes from the picture.
            r.messages << failure;
            makeThumbnail(
                job, s.watermarkFullsize ? m.unmarked : m.marked, s.watermarkFullsize ? m.turnedSize : m.markedSize);
            return;
        }
        scaled = smoothScaled(m.marked, target);
        m.marked = QImage();
        // The unmarked twin at the scaled image's size: the whole unmarked picture, not a piece of it.
        if (s.watermarkFullsize)
            unmarked = smoothScaled(m.unmarked, target);
    } else {
        const QSize target = scaledImageSize(turn.applied(source.stored), s.scaledHeight);
        // Without a mark the source may be decoded at a reduced size: a 24-megapixel source never has to be held
        // whole for an image of a few hundred pixels.
        QImage picture = decodeInOutputColours(source, turn.applied(target));
        if (picture.isNull()) {
            r.messages << QStringLiteral("Problems making image ") + job.productName;
            r.outcome = Outcome::Failed;
            return;
        }
        stopPoint(job);
        if (target.isEmpty()) {
            r.messages << failure;
            picture = turn.applied(picture);
            makeThumbnail(job, picture, picture.size());
            return;
        }
        // Scaled in its stored orientation and turned once small.
        scaled = turn.applied(smoothScaled(picture, turn.applied(target)));
    }
    stopPoint(job);
    writeProductImage(job, scaled, failure);
    thumbnailOfImage(job, (s.watermark && s.watermarkFullsize) ? unmarked : scaled);
}

void fullSizeImage(ImageJob& job)
{
    ImageJobResult& r = job.result;
    const ImageBuildSettings& s = *job.settings;
    const QString notPicture = QStringLiteral("Not a Valid BackGround image file");
    const PictureFile source = PictureFile::probe(job.sourcePath);
    if (!source.isPicture()) {
        r.messages << pictureFailure(notPicture, source);
        r.outcome = Outcome::Failed;
        return;
    }
    const PictureTurn turn = turnOf(job, source);
    const QSize turned = turn.applied(source.stored);
    if (s.htmlOnly) {
        const QSize thumb = thumbnailSize(turned, s.thumbHeight);
        r.full = turned;
        r.thumb = thumb.isValid() ? thumb : QSize(0, 0);
        r.outcome = Outcome::Done;
        return;
    }
    const QString failure = QStringLiteral("Unable to create the JPEG images for ") + nameOf(job.imageFile);
    r.cutOff = source.isCutOff();
    // An unturned, unmarked JPEG goes over byte for byte, its orientation tag with it, which browsers honour. Any
    // other kind of file is written as a real JPEG, since the image carries a ".jpg" name and browsers show no TIFF.
    const bool copy = job.rotation == QLatin1String("0") && !s.watermark && source.format == "jpeg";
    if (copy) {
        if (!copySiteFile(job, job.sourcePath, job.imageFile))
            r.messages << failure; // an image an earlier build copied there stays as it was
        // The thumbnail needs only a small decode of the picture.
        const QSize upright = source.upright();
        const QSize atLeast = source.orientation.applied(thumbnailSize(upright, s.thumbHeight));
        makeThumbnail(job, source.orientation.applied(decodeInOutputColours(source, atLeast)), upright);
        return;
    }
    const FullResolutionTurn budget(source.stored);
    QImage picture = turn.applied(decodeInOutputColours(source));
    if (picture.isNull()) {
        r.messages << notPicture;
        r.outcome = Outcome::Failed;
        return;
    }
    stopPoint(job);
    QImage marked = !s.watermark ? picture
        : s.watermarkFullsize    ? watermarked(job, picture, r.messages)
                                 : watermarked(job, std::move(picture), r.messages);
    stopPoint(job);
    writeProductImage(job, marked, failure);
    stopPoint(job);
    const QImage from = (s.watermark && s.watermarkFullsize) ? picture : marked;
    picture = QImage();
    marked = QImage();
    thumbnailOfImage(job, from);
}

} // namespace

std::shared_ptr<const ImageBuildSettings> ImageBuildSettings::fromSettings(const ProjectSettings& settings)
{
    auto s = std::make_shared<ImageBuildSettings>();
    s->scaled = settings.prefs.ImgHeight;
    s->scaledHeight = settings.prefs.ImgHeightSize;
    s->thumbHeight = settings.prefs.ThumbField;
    s->htmlOnly = settings.shoppingcart.CreateHTMLOnly;
    s->watermark = settings.shoppingcart.WATERMARKBox;
    s->watermarkFullsize = settings.shoppingcart.WatermarkFullsize;
    s->water = settings.WaterVars;
    s->frame = settings.FrameVars;
    return s;
}

namespace {

// A picture with transparency as a page shows it: laid on the page's white in sRGB, the colours a browser lays on the
// page. Its colours are brought into sRGB first, each pixel's own colour (not premultiplied), and only then mixed
// with the white by their alpha: mixed in the picture's own colours (a wide gamut's cyan half over white), they would
// come out as the browser shows no pixel of the picture.
QImage onThePage(const QImage& picture)
{
    QImage colours = picture;
    const QColorSpace space = picture.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb)) {
        colours = picture.convertToFormat(picture.depth() > 32 ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
        colours.convertToColorSpace(QColorSpace::SRgb);
    }
    colours.setColorSpace(QColorSpace());
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, colours);
    }
    return flat;
}

} // namespace

QByteArray jpegBytes(const QImage& picture, int quality)
{
    if (picture.isNull())
        return QByteArray();
    QImage out = picture.hasAlphaChannel() ? onThePage(picture) : picture;
    // A profile the framework cannot apply (one of CMYK or grey) would go into the file and contradict its RGB pixels.
    if (!out.colorSpace().isValid())
        out.setColorSpace(QColorSpace());
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!writeJpegPicture(&buffer, out, quality))
        return QByteArray();
    return jpeg;
}

bool writeJpeg(const QString& path, const QImage& picture, int quality)
{
    const QByteArray jpeg = path.isEmpty() ? QByteArray() : jpegBytes(picture, quality);
    return !jpeg.isEmpty() && writeFileReplacing(path, jpeg);
}

namespace {

// A product's image or thumbnail, written into the job's site.
bool writeJpeg(const ImageJob& job, const QString& path, const QImage& picture)
{
    const QByteArray jpeg = path.isEmpty() ? QByteArray() : jpegBytes(picture, kProductJpegQuality);
    return !jpeg.isEmpty() && writeSiteFile(job, path, jpeg);
}

} // namespace

void makeProductImages(ImageJob& job)
{
    job.result = ImageJobResult();
    if (!job.settings)
        return;
    if (job.sourcePath.isEmpty()) {
        job.result.outcome = Outcome::TextProduct;
        return;
    }
    try {
        stopPoint(job);
        if (job.settings->scaled)
            scaledImage(job);
        else
            fullSizeImage(job);
    } catch (const Stopped&) {
        job.result = ImageJobResult();
    }
}

Q_GLOBAL_STATIC(QThreadPool, g_pictureThreads)

QThreadPool& pictureThreadPool()
{
    // The pool's threads end with the application object, before the program's statics go: a thread that outlived
    // them would end after the per-thread data of Qt's image code was gone, and say so on stderr.
    static const bool endsWithTheApplication = [] {
        qAddPostRoutine([] { g_pictureThreads->waitForDone(); });
        return true;
    }();
    (void)endsWithTheApplication;
    return *g_pictureThreads;
}

ImageJobRun::ImageJobRun(QList<ImageJob> jobs, QThreadPool* pool)
    : m_jobs(std::move(jobs))
    , m_done(new std::atomic_bool[size_t(m_jobs.size())])
    , m_wake(new QObject)
{
    // A product without a picture has no picture work: its job is done here at once, so a store of text products
    // hands nothing to the pool and starts none of its threads.
    for (qsizetype i = 0; i < m_jobs.size(); ++i) {
        ImageJob& job = m_jobs[i];
        job.stop = &m_stop;
        m_done[size_t(i)] = false;
        if (job.sourcePath.isEmpty() || !job.settings) {
            makeProductImages(job);
            m_done[size_t(i)] = true;
            ++m_finished;
        } else {
            m_pictures << &job;
        }
    }
    if (m_pictures.isEmpty())
        return; // m_future stays a future that is finished, as the work is
    ImageJob* first = m_jobs.data();
    m_future = QtConcurrent::map(pool ? pool : &pictureThreadPool(), m_pictures, [this, first](ImageJob* job) {
        makeProductImages(*job);
        if (job->result.outcome == ImageJobResult::Outcome::Pending)
            return; // stopped
        m_done[size_t(job - first)].store(true, std::memory_order_release);
        ++m_finished;
        QMetaObject::invokeMethod(
            m_wake.get(),
            [this] {
                if (m_waiting)
                    m_waiting->quit();
            },
            Qt::QueuedConnection);
    });
}

ImageJobRun::~ImageJobRun()
{
    stop();
    m_future.waitForFinished();
}

void ImageJobRun::stop()
{
    m_stop = true;
    m_future.cancel();
}

bool ImageJobRun::waitFor(qsizetype position, Progress& progress)
{
    if (position < 0 || position >= m_jobs.size())
        return false;
    return wait([this, position] { return m_done[size_t(position)].load(std::memory_order_acquire); }, progress, false);
}

bool ImageJobRun::waitForAll(Progress& progress)
{
    return wait([this] { return m_finished.load() == m_jobs.size(); }, progress, true);
}

bool ImageJobRun::wait(const std::function<bool()>& done, Progress& progress, bool showShare)
{
    while (!done()) {
        if (m_future.isFinished())
            return false; // the job was stopped and will never be done
        if (m_stop || progress.cancelRequested()) {
            stop();
            m_future.waitForFinished();
            return done();
        }
        if (showShare)
            progress.setValue(int(qint64(m_finished.load()) * 100 / std::max<qsizetype>(1, m_jobs.size())));
        // Woken by a job done, or after a moment to look at Cancel again (a large picture takes seconds).
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        m_waiting = &loop;
        if (!done())
            loop.exec();
        m_waiting = nullptr;
    }
    if (showShare)
        progress.setValue(100);
    return true;
}

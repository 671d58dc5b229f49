#include "sitekit/SiteWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringEncoder>

#include <string_view>

#include "platform/PictureScaling.h"
#include "platform/FileCopy.h"
#include "platform/FileMeta.h"
#include "platform/PathCodec.h"
#include "platform/RegularFile.h"
#include "platform/WriteWatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void SiteFileLedger::noteNotWritten(const QString& relative)
{
    const QMutexLocker lock(&m_mutex);
    if (!m_notWrittenSet.contains(relative)) {
        m_notWrittenSet.insert(relative);
        m_notWritten << relative;
    }
}

QStringList SiteFileLedger::notWritten() const
{
    const QMutexLocker lock(&m_mutex);
    return m_notWritten;
}

SiteWriter::SiteWriter(std::shared_ptr<const OutputFolder> folder, std::shared_ptr<SiteFileLedger> ledger)
    : m_root(folder ? folder->path() : QString())
    , m_folder(std::move(folder))
    , m_ledger(std::move(ledger))
{
}

SiteWriter::SiteWriter(const QString& outputFolder)
{
    const QString native = PathCodec::toNative(outputFolder);
    if (PathCodec::isPosix(native))
        m_root = QDir::cleanPath(native);
}

namespace {

QString relativeOf(const QString& folder, const QString& name)
{
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

// Tells the write watch in force (a build's) that path could not be written or made, and why.
bool failed(const QString& path, const QString& reason)
{
    if (WriteWatch* watch = WriteWatch::current())
        watch->noteFailure(path, reason);
    return false;
}

} // namespace

bool SiteWriter::refused(const QString& folder, const QString& name) const
{
    // A name that is no file name of the output folder is the caller's to report; a folder on the way that is a link
    // is a write that failed, told with its reason.
    if (m_root.isEmpty() || !isSafeFolder(folder) || !PathCodec::isSafeComponent(name) || !m_folder)
        return false;
    const int error = m_folder->folder(folder) < 0 ? errno : 0;
    if (error == 0 || error == ENOENT)
        return false;
    return failed(m_folder->pathOf(relativeOf(folder, name)),
        QStringLiteral("could not be written: \"%1\" %2")
            .arg(m_folder->pathOf(folder), m_folder->unreachableReason(folder, error)));
}

bool SiteWriter::notWriting(const QString& folder, const QString& name) const
{
    // A name that is no file name of the output folder is refused as ever; one in a folder that cannot be reached is
    // still a file the build did not write.
    if (!m_ledger || m_root.isEmpty() || !isSafeFolder(folder) || !PathCodec::isSafeComponent(name))
        return false;
    const WriteWatch* watch = WriteWatch::current();
    if (!watch || !watch->failed())
        return false;
    m_ledger->noteNotWritten(relativeOf(folder, name));
    return true;
}

bool SiteWriter::isThere(const OutputFolder& site, const QString& folder, const QString& name) const
{
    if (!m_ledger || m_ledger->replacedAny())
        return false;
    const int in = site.folder(folder);
    struct stat st { };
    return in >= 0 && ::fstatat(in, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

const std::shared_ptr<const OutputFolder>& SiteWriter::reached(bool make, QString* reason) const
{
    if (!m_folder && !m_root.isEmpty())
        m_folder = OutputFolder::open(m_root, make, reason);
    else if (!m_folder && reason)
        *reason = QStringLiteral("is not a full path");
    return m_folder;
}

const std::shared_ptr<const OutputFolder>& SiteWriter::folder(QString* reason) const
{
    return reached(false, reason);
}

bool SiteWriter::isSafeFolder(const QString& folder)
{
    return folder.isEmpty() || PathCodec::isSafeRelativePath(folder);
}

QString SiteWriter::filePath(const QString& folder, const QString& name) const
{
    if (m_root.isEmpty() || !isSafeFolder(folder) || !PathCodec::isSafeComponent(name))
        return QString();
    // A folder of the site that is a link would lead the path outside the output folder. One the writer holds open
    // (opening it now if it can) was no link when it was opened, and the writes go to that folder whatever stands at
    // its path since. A folder still to be made is none of these.
    if (const OutputFolder* site = this->folder().get(); site && site->folder(folder) < 0 && errno != ENOENT)
        return QString();
    return PathCodec::join(folder.isEmpty() ? m_root : PathCodec::join(m_root, folder), name);
}

bool SiteWriter::makeFolder(const QString& folder) const
{
    if (m_root.isEmpty() || !isSafeFolder(folder))
        return false;
    // After a failed write the build makes no folder either: its files are only named.
    if (const WriteWatch* watch = m_ledger ? WriteWatch::current() : nullptr; watch && watch->failed())
        return true;
    // Outside a build the output folder itself is made as its path says; the site's folders in it only as folders of
    // its own.
    QString reason;
    const OutputFolder* site = reached(true, &reason).get();
    if (!site)
        return failed(m_root, reason);
    QString at;
    if (!site->makeFolder(folder, &at, &reason))
        return failed(at, reason);
    return true;
}

bool SiteWriter::writeText(
    const QString& folder, const QString& name, const QString& text, const QString& creator, const QString& type) const
{
    return writeBytes(folder, name, text.toUtf8(), creator, type);
}

bool SiteWriter::writeTextPieces(const QString& folder, const QString& name, std::initializer_list<QStringView> pieces,
    const QString& creator, const QString& type) const
{
    qsizetype length = 0;
    QChar last;
    for (const QStringView piece : pieces) {
        length += piece.size();
        if (!piece.isEmpty())
            last = piece.back();
    }
    // One encoder for all the pieces: a character whose two halves stand in two pieces is written whole.
    QStringEncoder utf8(QStringEncoder::Utf8);
    QByteArray bytes(utf8.requiredSpace(length), Qt::Uninitialized);
    char* end = bytes.data();
    for (const QStringView piece : pieces)
        end = utf8.appendToBuffer(end, piece);
    bytes.truncate(end - bytes.constData());
    // Half a character without its other half is written as the replacement character U+FFFD by the encoder (and one
    // at the very end kept back), as "?" by writeText's conversion: a text that may hold one is written as writeText
    // writes it.
    if (last.isHighSurrogate()
        || std::string_view(bytes.constData(), size_t(bytes.size())).find("\xEF\xBF\xBD") != std::string_view::npos) {
        QString joined;
        joined.reserve(length);
        for (const QStringView piece : pieces)
            joined += piece;
        return writeText(folder, name, joined, creator, type);
    }
    return writeBytes(folder, name, bytes, creator, type);
}

bool SiteWriter::writeBytes(const QString& folder, const QString& name, const QByteArray& bytes, const QString& creator,
    const QString& type) const
{
    if (notWriting(folder, name))
        return true;
    const QString path = filePath(folder, name);
    if (path.isEmpty())
        return refused(folder, name);
    QString reason;
    const OutputFolder* site = this->folder(&reason).get();
    if (!site)
        return failed(path, QStringLiteral("could not be written: \"%1\" %2").arg(m_root, reason));
    const bool there = isThere(*site, folder, name);
    if (!writeFileReplacingBeneath(*site, relativeOf(folder, name), bytes))
        return false;
    if (there)
        m_ledger->noteReplaced();
    if (!creator.isEmpty() || !type.isEmpty())
        FileMeta::setCreatorType(path, creator, type);
    return true;
}

bool SiteWriter::copyFile(const QString& sourcePath, const QString& folder, const QString& name) const
{
    if (notWriting(folder, name))
        return true;
    const QString target = filePath(folder, name);
    if (target.isEmpty())
        return refused(folder, name);
    QString reason;
    const OutputFolder* site = this->folder(&reason).get();
    if (!site)
        return failed(target, QStringLiteral("could not be written: \"%1\" %2").arg(m_root, reason));
    const QString source = PathCodec::toNative(sourcePath);
    // Already in place only when the site's own file is the source itself, not a link to it: a link is replaced.
    const int in = site->folder(folder);
    struct stat placed { };
    struct stat from { };
    const bool there = in >= 0 && ::fstatat(in, QFile::encodeName(name).constData(), &placed, AT_SYMLINK_NOFOLLOW) == 0;
    if (there && S_ISREG(placed.st_mode) && ::stat(QFile::encodeName(source).constData(), &from) == 0
        && placed.st_dev == from.st_dev && placed.st_ino == from.st_ino)
        return true;
    if (!copyFileReplacingBeneath(source, *site, relativeOf(folder, name)))
        return false;
    if (there && m_ledger)
        m_ledger->noteReplaced();
    return true;
}

bool SiteWriter::removeFile(const QString& folder, const QString& name) const
{
    if (filePath(folder, name).isEmpty())
        return false;
    // After a failed write the build leaves every file of the site where it is.
    if (const WriteWatch* watch = m_ledger ? WriteWatch::current() : nullptr; watch && watch->failed())
        return true;
    const OutputFolder* site = this->folder().get();
    if (!site)
        return errno == ENOENT; // no output folder, so no file in it either
    return removeFileGuarded(*site, relativeOf(folder, name));
}

bool SiteWriter::removeStaleFile(const QString& folder, const QString& name) const
{
    WriteWatch* watch = WriteWatch::current();
    if (!watch)
        return removeFile(folder, name);
    const QString path = filePath(folder, name);
    if (path.isEmpty())
        return false;
    watch->noteStale(path);
    return true;
}

std::optional<QList<OutputFolder::Entry>> SiteWriter::entries(const QString& folder) const
{
    const OutputFolder* site = isSafeFolder(folder) ? this->folder().get() : nullptr;
    return site ? site->entries(folder) : std::nullopt;
}

int SiteWriter::folderOf(const QString& folder, const QString& name) const
{
    const OutputFolder* site
        = isSafeFolder(folder) && PathCodec::isSafeComponent(name) ? this->folder().get() : nullptr;
    return site ? site->folder(folder) : -1;
}

std::optional<QByteArray> SiteWriter::read(const QString& folder, const QString& name, qint64 maxBytes) const
{
    const int in = folderOf(folder, name);
    if (in < 0)
        return std::nullopt;
    return readRegularFileAt(in, name, maxBytes);
}

std::optional<QByteArray> SiteWriter::readStart(const QString& folder, const QString& name, qint64 count) const
{
    const int in = folderOf(folder, name);
    if (in < 0)
        return std::nullopt;
    const int fd = ::openat(in, QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st { };
    QByteArray bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.resize(count);
        const ssize_t n = ::read(fd, bytes.data(), size_t(count));
        bytes.resize(n < 0 ? 0 : n);
    }
    ::close(fd);
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    return bytes;
}

bool SiteWriter::isFile(const QString& folder, const QString& name) const
{
    const int in = folderOf(folder, name);
    struct stat st { };
    return in >= 0 && ::fstatat(in, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(st.st_mode);
}

bool SiteWriter::copyPicture(const QString& sourcePath, const QString& folder, const QString& name) const
{
    static const QHash<QString, QByteArray> kinds = {
        { QStringLiteral("jpg"), "jpeg" },
        { QStringLiteral("jpeg"), "jpeg" },
        { QStringLiteral("jpe"), "jpeg" },
        { QStringLiteral("gif"), "gif" },
        { QStringLiteral("png"), "png" },
        { QStringLiteral("bmp"), "bmp" },
        { QStringLiteral("webp"), "webp" },
        { QStringLiteral("tif"), "tiff" },
        { QStringLiteral("tiff"), "tiff" },
    };
    const QString source = PathCodec::toNative(sourcePath);
    const QByteArray claimed = kinds.value(QFileInfo(source).suffix().toLower());
    if (claimed.isEmpty() || !QFileInfo(source).isFile())
        return false;
    const PictureFile picture = PictureFile::probe(source);
    if (picture.format != claimed || !picture.damage.isEmpty())
        return false;
    return copyFile(sourcePath, folder, name);
}

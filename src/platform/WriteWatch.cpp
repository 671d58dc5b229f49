#include "platform/WriteWatch.h"

#include "platform/FileCopy.h"
#include "platform/OutputFolder.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

std::atomic<WriteWatch*> g_current { nullptr };

} // namespace

FileSet::FileSet(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (const auto id = idOf(path))
            m_ids.insert(*id);
    }
}

std::optional<FileSet::FileId> FileSet::idOf(const QString& path)
{
    struct stat st { };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileId(quint64(st.st_dev), quint64(st.st_ino));
}

bool FileSet::contains(const QString& path) const
{
    if (m_ids.isEmpty())
        return false;
    const auto id = idOf(path);
    return id && m_ids.contains(*id);
}

WriteWatch::WriteWatch(const QStringList& untouchable, QString untouchableReason)
    : m_untouchable(untouchable)
    , m_reason(std::move(untouchableReason))
    , m_outer(g_current.load())
{
    g_current.store(this);
}

WriteWatch::~WriteWatch()
{
    g_current.store(m_outer);
}

WriteWatch* WriteWatch::current()
{
    return g_current.load();
}

bool WriteWatch::isUntouchable(const QString& path) const
{
    return m_untouchable.contains(path);
}

void WriteWatch::noteWritten(const QString& path)
{
    const QMutexLocker lock(&m_mutex);
    if (!m_writtenSet.contains(path)) {
        m_writtenSet.insert(path);
        m_written << path;
    }
}

void WriteWatch::noteFailure(const QString& path, const QString& reason)
{
    const QMutexLocker lock(&m_mutex);
    if (!m_failure)
        m_failure = Failure { path, reason };
    m_failed.store(true, std::memory_order_release);
}

void WriteWatch::noteStale(const QString& path)
{
    const QMutexLocker lock(&m_mutex);
    if (!m_stale.contains(path))
        m_stale << path;
}

QStringList WriteWatch::stale() const
{
    const QMutexLocker lock(&m_mutex);
    return m_stale;
}

QStringList WriteWatch::written() const
{
    const QMutexLocker lock(&m_mutex);
    return m_written;
}

std::optional<WriteWatch::Failure> WriteWatch::firstFailure() const
{
    const QMutexLocker lock(&m_mutex);
    return m_failure;
}

namespace {

// Removes name from the open folder unless the watch in force keeps the file, or the file a link of that name leads
// to. Closes the folder when owned. path names the file for the change hook.
bool removeFrom(int folder, const QByteArray& name, const QString& path, bool owned = true)
{
    struct stat st { };
    bool gone = false;
    if (name.isEmpty() || name == "." || name == "..") {
        gone = false;
    } else if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        gone = errno == ENOENT;
    } else {
        WriteWatch* watch = WriteWatch::current();
        bool kept = watch && S_ISREG(st.st_mode) && watch->isUntouchable(quint64(st.st_dev), quint64(st.st_ino));
        struct stat target { };
        if (watch && !kept && S_ISLNK(st.st_mode) && ::fstatat(folder, name.constData(), &target, 0) == 0)
            kept = watch->isUntouchable(quint64(target.st_dev), quint64(target.st_ino));
        if (!kept)
            beforeFolderChange(FolderChange::Remove, path);
        gone = !kept && (::unlinkat(folder, name.constData(), 0) == 0 || errno == ENOENT);
    }
    if (owned)
        ::close(folder);
    return gone;
}

} // namespace

bool removeFileGuarded(const QString& path)
{
    // The folder that holds the file is opened without following a link of its own name, so a site folder swapped
    // for a link leads no removal into the place it points to.
    const QFileInfo file(path);
    const int folder
        = ::open(QFile::encodeName(file.path()).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return errno == ENOENT; // no folder there, so no file either
    return removeFrom(folder, QFile::encodeName(file.fileName()), path);
}

bool removeFileGuarded(const OutputFolder& site, const QString& relative)
{
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    const int folder = site.folder(slash < 0 ? QStringView() : QStringView(relative).left(slash));
    if (folder < 0)
        return errno == ENOENT; // no folder there, so no file either
    return removeFrom(folder, QFile::encodeName(relative.mid(slash + 1)), site.pathOf(relative), false);
}

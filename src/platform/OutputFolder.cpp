/*
 * Reaches the tree below an output folder through descriptors instead of paths. open() resolves
 * the path once and keeps the descriptor; folder() walks down from it one name at a time and keeps
 * each descriptor it opens in m_folders, under the relative path and guarded by m_mutex.
 * makeFolder(), entries() and sync() work on those descriptors. Failures of folder() and
 * makeFolder() travel in errno, which unreachableReason() turns into words, so callers must read
 * it before another call changes it.
 */
#include "platform/OutputFolder.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lets beforeFolderChange() pass with one atomic load when there is no hook. The hook itself has
// no lock and the load is relaxed, so set it before the threads that make changes start.
std::atomic_bool g_hookSet { false };
FolderChangeHook g_hook;

QString systemWords(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

bool isPlainName(QStringView part)
{
    return !part.isEmpty() && part != QLatin1String(".") && part != QLatin1String("..");
}

// The folder at name in the open folder `in`, never through a link; -1 with errno set.
int openBelow(int in, QStringView name)
{
    return ::openat(
        in, QFile::encodeName(name.toString()).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

void setFolderChangeHook(FolderChangeHook hook)
{
    g_hook = std::move(hook);
    g_hookSet.store(bool(g_hook));
}

void beforeFolderChange(FolderChange change, const QString& path)
{
    if (g_hookSet.load(std::memory_order_relaxed))
        g_hook(change, path);
}

void beforeFolderChange(FolderChange change, const OutputFolder& folder, QStringView relative)
{
    // The full path is put together only when a hook is there to take it.
    if (g_hookSet.load(std::memory_order_relaxed))
        g_hook(change, folder.pathOf(relative));
}

OutputFolder::OutputFolder(QString path, int fd)
    : m_path(std::move(path))
    , m_prefix(m_path.endsWith(QLatin1Char('/')) ? m_path : m_path + QLatin1Char('/'))
    , m_fd(fd)
{
}

OutputFolder::~OutputFolder()
{
    // m_fd is never in m_folders, because folder() returns it for an empty path before it touches
    // the map, so no descriptor is closed twice.
    for (const int held : std::as_const(m_folders))
        ::close(held);
    ::close(m_fd);
}

std::shared_ptr<const OutputFolder> OutputFolder::open(const QString& path, bool make, QString* reason)
{
    const auto refuse = [reason](const QString& why, int error) -> std::shared_ptr<const OutputFolder> {
        if (reason)
            *reason = why;
        // Set last, since storing the text may change errno.
        errno = error;
        return nullptr;
    };
    if (!QDir::isAbsolutePath(path))
        return refuse(QStringLiteral("is not a full path"), EINVAL);
    const QString cleaned = QDir::cleanPath(path);
    const QByteArray name = QFile::encodeName(cleaned);
    if (make) {
        // The folder and those above it are made as the path names them: every link on the way is the user's own.
        for (qsizetype slash = name.indexOf('/', 1);; slash = name.indexOf('/', slash + 1)) {
            // For "/a/b" the turns make "/a" and then, with no slash left, "/a/b". EEXIST also
            // comes back for a name that is no folder; the O_DIRECTORY of the open below catches
            // that.
            const QByteArray upTo = slash < 0 ? name : name.left(slash);
            if (::mkdir(upTo.constData(), 0777) != 0 && errno != EEXIST)
                return refuse(QStringLiteral("could not be made: ") + systemWords(errno), errno);
            if (slash < 0)
                break;
        }
    }
    // No O_NOFOLLOW here, unlike openBelow(): a link at this path is followed this one time.
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // Copied at once, because building the texts below may change errno.
        const int error = errno;
        if (error == ENOTDIR)
            return refuse(QStringLiteral("is no folder"), error);
        if (error == ENOENT)
            return refuse(QStringLiteral("does not exist"), error);
        return refuse(QStringLiteral("could not be opened: ") + systemWords(error), error);
    }
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<const OutputFolder>(new OutputFolder(cleaned, fd));
}

QString OutputFolder::pathOf(QStringView relative) const
{
    if (relative.isEmpty())
        return m_path;
    // Made once for every file a build writes: one allocation.
    QString path;
    path.reserve(m_prefix.size() + relative.size());
    return path.append(m_prefix).append(relative);
}

QString OutputFolder::currentPath() const
{
    char link[40];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", m_fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target);
    // readlink() adds no terminating zero and cuts a long target without saying so; a result that
    // fills the whole buffer may be cut, so it counts as unknown.
    if (n <= 0 || n >= ssize_t(sizeof target))
        return m_path;
    return QFile::decodeName(QByteArray(target, n));
}

int OutputFolder::folder(QStringView relative) const
{
    if (relative.isEmpty())
        return m_fd;
    // Held for the whole walk: two threads opening the same name at once would both insert it, and
    // the descriptor replaced in the map would never be closed.
    const QMutexLocker lock(&m_mutex);
    // Looked up as it stands, without a copy: every write of a build asks for its folder.
    if (const auto held = m_folders.constFind(QString::fromRawData(relative.data(), relative.size()));
        held != m_folders.cend())
        return *held;
    // Each folder on the way is opened from the one above it and held, so that a deeper folder is reached from the
    // same folders as its neighbours.
    int in = m_fd;
    for (qsizetype start = 0;;) {
        const qsizetype slash = relative.indexOf(QLatin1Char('/'), start);
        const qsizetype end = slash < 0 ? relative.size() : slash;
        const QStringView part = relative.mid(start, end - start);
        // ".." would climb out of the output folder. An empty part, as in "a//b" or "a/", is
        // refused too, so that a folder has one spelling as a key.
        if (!isPlainName(part)) {
            errno = EINVAL;
            return -1;
        }
        // A copy of its own, since the key stays in the map after the caller's text is gone.
        // "orderdata/attempts" leaves two entries: "orderdata" and "orderdata/attempts".
        const QString upTo = relative.left(end).toString();
        if (const auto held = m_folders.constFind(upTo); held != m_folders.cend()) {
            in = *held;
        } else {
            const int next = openBelow(in, part);
            if (next < 0)
                return -1; // errno from openat
            // Only successes are kept. A folder that was missing is therefore looked for again at
            // the next call, which makeFolder() relies on after mkdirat().
            m_folders.insert(upTo, next);
            in = next;
        }
        if (slash < 0)
            return in;
        start = slash + 1;
    }
}

bool OutputFolder::makeFolder(const QString& relative, QString* failedAt, QString* reason) const
{
    const auto failed = [&](const QString& upTo, int error) {
        if (failedAt)
            *failedAt = pathOf(upTo);
        if (reason)
            *reason = unreachableReason(upTo, error, "could not be made");
        // Put back last, because unreachableReason() makes system calls of its own that may
        // overwrite errno.
        errno = error;
        return false;
    };
    qsizetype start = 0;
    for (;;) {
        const qsizetype slash = relative.indexOf(QLatin1Char('/'), start);
        const QString upTo = slash < 0 ? relative : relative.left(slash);
        // Opening comes first, so folders already held cost no system call and only ENOENT leads
        // to making one. An empty relative makes nothing and succeeds.
        if (!upTo.isEmpty() && folder(upTo) < 0) {
            if (errno != ENOENT)
                return failed(upTo, errno);
            // For "a/b" cut is 1: "b" is made in folder("a"), which the turn before has opened or
            // made. With no slash cut is -1, and mid(0) below takes the whole name.
            const qsizetype cut = upTo.lastIndexOf(QLatin1Char('/'));
            const int in = cut < 0 ? m_fd : folder(QStringView(upTo).left(cut));
            if (in < 0)
                return failed(upTo, errno);
            beforeFolderChange(FolderChange::MakeFolder, pathOf(upTo));
            // EEXIST means someone else made the name since the look above. Whether it is a real
            // folder is decided by the folder() call that follows, which refuses a link.
            if (::mkdirat(in, QFile::encodeName(upTo.mid(cut + 1)).constData(), 0777) != 0 && errno != EEXIST)
                return failed(upTo, errno);
            if (folder(upTo) < 0)
                return failed(upTo, errno);
        }
        if (slash < 0)
            return true;
        start = slash + 1;
    }
}

QString OutputFolder::unreachableReason(QStringView relative, int error, const char* failing) const
{
    // Only these errors can come from a link or a non-folder on the way; others go straight to the
    // system's words.
    if (error == ELOOP || error == ENOTDIR || error == EEXIST) {
        // The first name on the way that is a link or no folder.
        for (qsizetype end = relative.indexOf(QLatin1Char('/'));; end = relative.indexOf(QLatin1Char('/'), end + 1)) {
            const QStringView upTo = end < 0 ? relative : relative.left(end);
            struct stat st { };
            // AT_SYMLINK_NOFOLLOW covers only the last name of a path. Going from the shortest
            // path to the longest makes the first link show up before a longer path would lead
            // through it.
            if (::fstatat(m_fd, QFile::encodeName(upTo.toString()).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
                && !S_ISDIR(st.st_mode)) {
                const QString what
                    = S_ISLNK(st.st_mode) ? QStringLiteral("a link to another place") : QStringLiteral("no folder");
                // Here the last name itself is in the way, and the caller's message already names
                // it; for one further up, the text has to name it.
                if (end < 0)
                    return QStringLiteral("is ") + what;
                return QStringLiteral("cannot be reached: \"%1\" is %2").arg(pathOf(upTo), what);
            }
            if (end < 0)
                break;
        }
    }
    return QLatin1String(failing) + QStringLiteral(": ") + systemWords(error);
}

std::optional<QList<OutputFolder::Entry>> OutputFolder::entries(
    QStringView relative, bool (*wanted)(const char* name)) const
{
    const int in = folder(relative);
    if (in < 0)
        return std::nullopt;
    // A descriptor of its own: the held one keeps no reading position that two listings would share.
    const int fd = ::openat(in, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        // fdopendir() takes over the descriptor only when it succeeds; from then on closedir()
        // closes it.
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    QList<Entry> list;
    while (const dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        // Skips exactly "." and ".."; other names that begin with a dot, such as ".htaccess", are
        // listed.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        if (wanted && !wanted(name))
            continue;
        unsigned char type = e->d_type;
        // Some file systems leave the type out of the listing, so the entry itself is asked,
        // without following a link. DT_FIFO stands for all the remaining kinds, which become
        // Other, as does an entry that cannot be examined.
        if (type == DT_UNKNOWN) {
            struct stat st { };
            if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISREG(st.st_mode) ? DT_REG
                    : S_ISDIR(st.st_mode)  ? DT_DIR
                    : S_ISLNK(st.st_mode)  ? DT_LNK
                                           : DT_FIFO;
        }
        Entry entry;
        entry.name = QFile::decodeName(name);
        entry.kind = type == DT_REG ? Entry::Kind::File
            : type == DT_DIR        ? Entry::Kind::Folder
            : type == DT_LNK        ? Entry::Kind::Link
                                    : Entry::Kind::Other;
        list << entry;
    }
    ::closedir(dir);
    return list;
}

bool OutputFolder::sync() const
{
    // The descriptors are copied under the lock and synced after it is released, so a slow disk
    // does not hold up folder() in other threads. They stay valid because only the destructor
    // closes them.
    QList<int> folders { m_fd };
    {
        const QMutexLocker lock(&m_mutex);
        for (const int held : std::as_const(m_folders))
            folders << held;
    }
    // syncfs() writes out all that is pending on the file system of the folder it is given: once a file system.
    QSet<dev_t> synced;
    for (const int fd : std::as_const(folders)) {
        struct stat st { };
        if (::fstat(fd, &st) != 0 || synced.contains(st.st_dev))
            continue;
        synced.insert(st.st_dev);
        if (::syncfs(fd) != 0)
            return false;
    }
    return true;
}

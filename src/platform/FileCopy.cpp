#include "platform/FileCopy.h"

#include "platform/OutputFolder.h"
#include "platform/PathCodec.h"
#include "platform/RegularFile.h"
#include "platform/WriteWatch.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

// What a file written beside its target is named: the target's name, this mark and as many letters or digits.
constexpr char kLeftoverMark[] = ".kx";
constexpr int kLeftoverLetters = 4;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// False, with the refusal noted as the write's failure, when the watch in force keeps target as it is.
bool mayReplace(const QString& target)
{
    WriteWatch* watch = WriteWatch::current();
    if (!watch || !watch->isUntouchable(target))
        return true;
    watch->noteFailure(target, watch->untouchableReason());
    return false;
}

// Tells the watch in force how the write of target ended; returns whether it succeeded. error: why it failed, the
// words that follow "could not be written: " unless whole is false (they are the whole reason then).
bool finished(const QString& target, bool written, const QString& error, bool prefixed = true)
{
    if (WriteWatch* watch = WriteWatch::current()) {
        if (written)
            watch->noteWritten(target);
        else
            watch->noteFailure(target, prefixed ? QStringLiteral("could not be written: ") + error : error);
    }
    return written;
}

// True where a file made with O_TMPFILE can be given a name: through its entry in /proc/self/fd, which every Linux
// with /proc mounted has. Asked once; where it is missing, files are written under a name of their own and renamed.
bool unnamedFilesCanBeNamed()
{
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// Gives the open unnamed file fd the name `name` in folder; fails with EEXIST where something stands there. The
// descriptor names the file itself where the system lets this process do so (AT_EMPTY_PATH, which asks for a right
// that most users lack: refused once, it is not asked again); else its entry in /proc does.
int nameUnnamedFile(int fd, int folder, const char* name)
{
    static std::atomic_bool byDescriptor { true };
    if (byDescriptor.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT && errno != EPERM)
            return -1;
        byDescriptor.store(false, std::memory_order_relaxed);
    }
    char path[40];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, path, folder, name, AT_SYMLINK_FOLLOW);
}

/**
 * The file that takes target's place once it is complete: target is only ever replaced by a whole file, and a write
 * that failed leaves it as it was.
 *
 * Outside a build the file is the user's own work, and is synced to the disk before it takes target's place. The
 * files of a build (a write watch is in force) can be made again from the project: they skip that sync, which took
 * most of a build's time at one per file, and the build syncs their file system once at its end
 * (OutputFolder::sync). They replace whatever stands at target, a link included, as a whole.
 *
 * Where target's folder is open (the site's files), the file is first made without a name in that folder (O_TMPFILE)
 * and named target when it is complete: a new file appears whole or not at all, at no more cost than writing it
 * under its name, and nobody sees a half-written file under any name. Only where the name is taken (a rebuild) is
 * what stands there looked at, and the file named beside it and renamed over it. Where the folder's file system
 * makes no unnamed files, or they cannot be named, every file is written beside target under a name of its own.
 */
class Replacement {
public:
    // QSaveFile writes a link's target in its place; a replacement that must not reach past the link's name writes
    // beside it and renames itself over the name, syncing first when the file is the user's own work. folder, when
    // given, is target's folder already opened by the caller (the replacement closes it unless the write watch
    // holds it, ownsFolder false); else it is opened by its path.
    explicit Replacement(const QString& target, bool throughLinks = true, int folder = -1, bool ownsFolder = true)
        : m_target(target)
        , m_durable(!WriteWatch::current() && throughLinks && folder < 0)
        , m_sync(!WriteWatch::current() && !m_durable)
        , m_saved(target)
        , m_folder(folder)
        , m_ownsFolder(ownsFolder || folder < 0)
        , m_name(QFile::encodeName(QFileInfo(target).fileName()))
    {
    }
    ~Replacement()
    {
        cancel();
        if (m_folder >= 0 && m_ownsFolder)
            ::close(m_folder);
    }

    // False, with the refusal noted as the write's failure, when the watch in force keeps target as it is. With
    // target's folder open, the file is made there unnamed at once, and what stands at target's name is looked at
    // only when the name turns out to be taken (commit() may then refuse: refused()); where no unnamed file can be
    // made it is looked at now, once for this and for open()'s rights.
    bool mayReplace()
    {
        if (m_folder < 0 || m_durable)
            return ::mayReplace(m_target);
        if (unnamedFilesCanBeNamed()) {
            beforeFolderChange(FolderChange::NewFile, m_target);
            m_fd = ::openat(m_folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
            if (m_fd >= 0) {
                m_unnamed = true;
                return true;
            }
        }
        return lookAtName();
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // True when the write failed because the watch in force keeps target (noted as the write's failure already).
    bool refused() const { return m_refused; }

    // Unbuffered: with a write buffer, a final flush that fails inside commit() is not reported, and a cut file
    // would replace the old one as if all had gone well.
    bool open()
    {
        if (m_durable)
            return m_saved.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        if (m_unnamed)
            return true;
        if (m_folder < 0) {
            m_folder = ::open(
                QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (m_folder < 0)
                return failedWith(errno);
        }
        // The file beside target is made in target's folder as that folder was opened, so a folder swapped for a
        // link meanwhile leads it nowhere else.
        const int fd = createBeside([this](const char* name) {
            beforeFolderChange(FolderChange::NewFile, m_target);
            return ::openat(m_folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        });
        if (fd < 0)
            return false;
        m_fd = fd;
        // As QSaveFile does: a file that replaces another keeps its rights.
        if (!m_looked && ::fstatat(m_folder, m_name.constData(), &m_old, AT_SYMLINK_NOFOLLOW) != 0)
            m_old.st_mode = 0;
        if (S_ISREG(m_old.st_mode))
            ::fchmod(fd, m_old.st_mode & 07777);
        return true;
    }

    // A write cut short by a full disk reports no error of its own (the device's text stays "Unknown error"): the
    // rest is written on, which meets the failure at once and gives the system's reason.
    bool write(const char* data, qint64 size)
    {
        if (!m_durable) {
            // Straight to the descriptor: the file is new and written once from its start.
            while (size > 0) {
                const ssize_t n = ::write(m_fd, data, size_t(size));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return failedWith(n < 0 ? errno : ENOSPC);
                data += n;
                size -= n;
            }
            return true;
        }
        while (size > 0) {
            const qint64 n = device().write(data, size);
            if (n <= 0)
                return false;
            data += n;
            size -= n;
        }
        return true;
    }

    bool commit()
    {
        if (m_durable)
            return m_saved.commit();
        if (m_sync && ::fsync(m_fd) != 0)
            return failedWith(errno);
        if (m_unnamed)
            return commitUnnamed();
        return closeAndRenameOverTarget();
    }

    QString errorString() const { return m_ownError.isEmpty() ? m_saved.errorString() : m_ownError; }

private:
    QFileDevice& device() { return m_saved; }

    bool failedWith(int error)
    {
        m_ownError = QString::fromStdString(std::generic_category().message(error));
        return false;
    }

    // What stands at target's name in its folder, looked at once: false, with the refusal noted as the write's
    // failure, when the watch in force keeps it.
    bool lookAtName()
    {
        m_looked = true;
        if (::fstatat(m_folder, m_name.constData(), &m_old, AT_SYMLINK_NOFOLLOW) != 0) {
            m_old.st_mode = 0; // nothing there: nothing kept, no rights to keep
            return true;
        }
        WriteWatch* watch = WriteWatch::current();
        if (!watch)
            return true;
        // A link of that name counts by the file it leads to, as target's path would.
        struct stat led { };
        const bool kept = S_ISLNK(m_old.st_mode) ? ::fstatat(m_folder, m_name.constData(), &led, 0) == 0
                && watch->isUntouchable(quint64(led.st_dev), quint64(led.st_ino))
                                                 : watch->isUntouchable(quint64(m_old.st_dev), quint64(m_old.st_ino));
        if (!kept)
            return true;
        watch->noteFailure(m_target, watch->untouchableReason());
        m_refused = true;
        return false;
    }

    // Makes something under a name beside target's in its folder, target's name and seven characters more
    // (kMaxReplacedNameBytes): ".kx" and four letters or digits, which a later build knows as what a killed one left
    // (isLeftoverName). Remembered as m_tempName for the replacement to remove; make(name) returns a descriptor or 0
    // for success, -1 with errno set for failure. Another name is tried while one is taken.
    template <class Make> int createBeside(Make make)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_tempName = m_name + kLeftoverMark;
            for (int i = 0; i < kLeftoverLetters; ++i)
                m_tempName += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
            const int made = make(m_tempName.constData());
            if (made >= 0) {
                m_created = true;
                return made;
            }
            if (errno != EEXIST) {
                failedWith(errno); // not a name taken: the folder refuses
                return -1;
            }
        }
        failedWith(EEXIST);
        return -1;
    }

    // The unnamed file takes target's name: at once where the name is free; where it is taken, the file is named
    // beside it (with the rights of a file that stood there) and renamed over it, unless the watch keeps what is there.
    bool commitUnnamed()
    {
        beforeFolderChange(FolderChange::Name, m_target);
        if (nameUnnamedFile(m_fd, m_folder, m_name.constData()) == 0) {
            const int closed = ::close(m_fd);
            m_fd = -1;
            if (closed != 0) {
                const int error = errno;
                beforeFolderChange(FolderChange::Remove, m_target);
                ::unlinkat(m_folder, m_name.constData(), 0); // nothing stood there: the name was free
                return failedWith(error);
            }
            return true;
        }
        if (errno != EEXIST)
            return failedWith(errno);
        if (!lookAtName())
            return false;
        if (S_ISREG(m_old.st_mode))
            ::fchmod(m_fd, m_old.st_mode & 07777);
        if (createBeside([this](const char* name) {
                beforeFolderChange(FolderChange::Name, m_target);
                return nameUnnamedFile(m_fd, m_folder, name);
            })
            < 0)
            return false;
        return closeAndRenameOverTarget();
    }

    // The file beside target, whole, takes target's name.
    bool closeAndRenameOverTarget()
    {
        const int closed = ::close(m_fd);
        m_fd = -1;
        if (closed != 0)
            return failedWith(errno);
        beforeFolderChange(FolderChange::Rename, m_target);
        if (::renameat(m_folder, m_tempName.constData(), m_folder, m_name.constData()) != 0)
            return failedWith(errno);
        m_created = false;
        return true;
    }

    void cancel()
    {
        if (m_durable) {
            m_saved.cancelWriting();
            return;
        }
        // An unnamed file that is closed is gone with nothing left of it.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (m_created) {
            beforeFolderChange(FolderChange::Remove, m_target);
            ::unlinkat(m_folder, m_tempName.constData(), 0);
            m_created = false;
        }
    }

    const QString m_target;
    const bool m_durable;
    const bool m_sync; // fsync before target is replaced
    QSaveFile m_saved;
    int m_folder; // target's folder, when not durable
    const bool m_ownsFolder; // closed with the replacement, unless the write watch holds it
    const QByteArray m_name; // target's name in it
    QByteArray m_tempName;
    int m_fd = -1; // the file that takes target's place, when not durable
    bool m_unnamed = false; // m_fd was made without a name (O_TMPFILE)
    struct stat m_old { }; // what stood at target's name (st_mode 0: nothing), when m_looked
    bool m_looked = false;
    bool m_refused = false; // the watch keeps what stands at target
    bool m_created = false; // m_tempName is ours to remove
    QString m_ownError;
};

bool commit(Replacement& out, const QString& target)
{
    const bool committed = out.commit();
    // A refusal was noted as the write's failure where it was found.
    if (!committed && out.refused())
        return false;
    return finished(target, committed, out.errorString());
}

} // namespace

namespace {

// folder: as for Replacement; -1 for target's folder by its path, links followed.
bool copyReplacing(const QString& source, const QString& target, int folder, bool ownsFolder = true)
{
    Replacement out(target, folder < 0, folder, ownsFolder);
    if (!out.mayReplace())
        return false;
    // A pipe or device as the source would keep the copy waiting, or never end.
    if (const QString reason = irregularFileReason(source); !reason.isEmpty())
        return finished(target, false, QStringLiteral("\"%1\" %2").arg(source, reason));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return finished(target, false, QStringLiteral("\"%1\" cannot be read (%2)").arg(source, in.errorString()));
    if (!out.open())
        return finished(target, false, out.errorString());
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0 || (n > 0 && !out.write(buffer.constData(), n))) {
            const QString error = n < 0 ? QStringLiteral("\"%1\" cannot be read (%2)").arg(source, in.errorString())
                                        : out.errorString();
            return finished(target, false, error);
        }
        if (n == 0)
            break;
    }
    return commit(out, target);
}

bool writeReplacing(const QString& target, const QByteArray& bytes, QString* error, bool throughLinks, int folder = -1,
    bool ownsFolder = true)
{
    Replacement out(target, throughLinks, folder, ownsFolder);
    const auto failed = [&](const QString& reason) {
        if (error)
            *error = reason;
        return finished(target, false, reason);
    };
    // The watch in force keeps target; the refusal was noted as the write's failure where it was found.
    const auto refused = [&] {
        if (error)
            *error = WriteWatch::current()->untouchableReason();
        return false;
    };
    if (!out.mayReplace())
        return refused();
    if (!out.open())
        return failed(out.errorString());
    if (!out.write(bytes.constData(), bytes.size()))
        return failed(out.errorString());
    if (!out.commit())
        return out.refused() ? refused() : failed(out.errorString());
    return finished(target, true, QString());
}

// The folder of the file relative below the output folder, held by it (the caller must not close it); -1, with the
// watch in force told why, when it cannot be reached.
int folderOfFileBeneath(const OutputFolder& site, const QString& relative, const QString& target, QString* error)
{
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    const QStringView folderPath = slash < 0 ? QStringView() : QStringView(relative).left(slash);
    const int folder = site.folder(folderPath);
    if (folder < 0) {
        const QString reason = QStringLiteral("could not be written: \"%1\" %2")
                                   .arg(site.pathOf(folderPath), site.unreachableReason(folderPath, errno));
        if (error)
            *error = reason;
        finished(target, false, reason, false);
    }
    return folder;
}

} // namespace

bool copyFileReplacing(const QString& source, const QString& target)
{
    return copyReplacing(source, target, -1);
}

bool copyFileReplacingBeneath(const QString& source, const OutputFolder& site, const QString& relative)
{
    const QString target = site.pathOf(relative);
    const int folder = folderOfFileBeneath(site, relative, target, nullptr);
    return folder >= 0 && copyReplacing(source, target, folder, false);
}

bool writeFileReplacingBeneath(
    const OutputFolder& site, const QString& relative, const QByteArray& bytes, QString* error)
{
    const QString target = site.pathOf(relative);
    const int folder = folderOfFileBeneath(site, relative, target, error);
    return folder >= 0 && writeReplacing(target, bytes, error, false, folder, false);
}

QStringView leftoverTarget(QStringView name)
{
    return name.chopped(qMin(name.size(), qsizetype(sizeof kLeftoverMark - 1 + kLeftoverLetters)));
}

bool isLeftoverName(QStringView name)
{
    constexpr qsizetype mark = sizeof kLeftoverMark - 1;
    const qsizetype at = name.size() - kLeftoverLetters - mark;
    if (at <= 0 || name.mid(at, mark) != QLatin1String(kLeftoverMark))
        return false;
    for (const QChar c : name.mid(at + mark)) {
        if (c.unicode() == 0 || c.unicode() > 0x7f || !std::strchr(kLetters, char(c.unicode())))
            return false;
    }
    return true;
}

bool mayBeLeftoverName(const char* name)
{
    // The mark and the letters are ASCII, which a name's bytes spell as its text does, at its end.
    constexpr std::size_t mark = sizeof kLeftoverMark - 1;
    const std::size_t size = std::strlen(name);
    if (size <= mark + kLeftoverLetters)
        return false;
    const char* const tail = name + size - kLeftoverLetters - mark;
    if (std::memcmp(tail, kLeftoverMark, mark) != 0)
        return false;
    for (const char* c = tail + mark; *c; ++c) {
        if (!std::strchr(kLetters, *c))
            return false;
    }
    return true;
}

bool writeFileReplacing(const QString& target, const QByteArray& bytes, QString* error)
{
    return writeReplacing(target, bytes, error, true);
}

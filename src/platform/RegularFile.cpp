/*
 * Opens a file by path or by name in an open folder, looks with fstat at what was opened, and
 * reads it to its end under a byte limit. Both readers differ mainly in the open call and hand its
 * descriptor to readOpened, which owns it from then on. A refusal is a short phrase that begins
 * with a verb, and refusedFileMessage builds its sentence from how that phrase begins.
 */
#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString kindReason(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISDIR(mode))
        return QStringLiteral("is a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("is a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("is a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("is a socket");
    return QStringLiteral("is not a regular file");
}

QString errnoReason(int error)
{
    // ENOTDIR comes from a path that goes on below something that is no folder, so nothing can
    // exist there either.
    if (error == ENOENT || error == ENOTDIR)
        return QStringLiteral("does not exist");
    return QStringLiteral("cannot be read: ") + QString::fromLocal8Bit(std::strerror(error));
}

QString sizeText(qint64 bytes)
{
    constexpr qint64 kMegabyte = 1024 * 1024;
    // Only whole megabytes are shortened, so the limit is stated exactly: 104857600 gives "100
    // MB", 1572864 stays "1572864 bytes".
    return bytes >= kMegabyte && bytes % kMegabyte == 0 ? QString::number(bytes / kMegabyte) + QStringLiteral(" MB")
                                                        : QString::number(bytes) + QStringLiteral(" bytes");
}

// Closes the descriptor when it goes.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

QString irregularFileReason(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("does not exist");
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return errnoReason(errno);
    return kindReason(st.st_mode);
}

namespace {

std::optional<QByteArray> readOpened(int fd, qint64 maxBytes, QString* reason)
{
    auto refuse = [reason](const QString& why) -> std::optional<QByteArray> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    // Takes the descriptor over, so each return below closes it; a failed open's -1 is passed
    // over.
    const Descriptor file { fd };
    // errno is still that of the caller's open here, so no call that may set it can come before
    // this test. O_NOFOLLOW reports a link as ELOOP.
    if (file.fd < 0)
        return refuse(errno == ELOOP ? QStringLiteral("is a link") : errnoReason(errno));
    struct stat st { };
    if (::fstat(file.fd, &st) != 0)
        return refuse(errnoReason(errno));
    if (const QString kind = kindReason(st.st_mode); !kind.isEmpty())
        return refuse(kind);
    const QString tooLarge = QStringLiteral("is larger than ") + sizeText(maxBytes);
    if (st.st_size > maxBytes)
        return refuse(tooLarge);
    QByteArray bytes;
    // The size only saves reallocations: the loop reads until read gives 0, so a file that reports
    // size 0 but has content is still read.
    bytes.reserve(qsizetype(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return refuse(errnoReason(errno));
        if (n == 0)
            break;
        // A file that grows while it is read is held to the limit all the same.
        if (bytes.size() + n > maxBytes)
            return refuse(tooLarge);
        bytes.append(buffer, n);
    }
    return bytes;
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* reason)
{
    if (path.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("does not exist");
        return std::nullopt;
    }
    // Without O_NONBLOCK, opening a named pipe waits for a writer; a regular file reads the same either way.
    return readOpened(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC), maxBytes, reason);
}

// An empty name needs no test of its own: openat fails with ENOENT, which becomes "does not
// exist".
std::optional<QByteArray> readRegularFileAt(int folder, const QString& name, qint64 maxBytes, QString* reason)
{
    return readOpened(::openat(folder, QFile::encodeName(name).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC),
        maxBytes, reason);
}

QString refusedFileMessage(const QString& path, const QString& reason)
{
    // "is a folder" gets ", not a file" added, while "is not a regular file" and "is larger than
    // 100 MB" stand as they are.
    const bool notAFile = reason.startsWith(QLatin1String("is a ")) || reason.startsWith(QLatin1String("is not"));
    return QStringLiteral("The file \"%1\" %2%3.")
        .arg(path, reason,
            notAFile && !reason.startsWith(QLatin1String("is not")) ? QStringLiteral(", not a file") : QString());
}

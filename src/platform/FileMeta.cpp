/*
 * Reads and writes a file's comment through Linux's extended-attribute calls, and takes its
 * creation date from Qt's file information. Nothing is remembered between calls, and a failure
 * comes back as false, an empty text or an invalid date.
 */
#include "platform/FileMeta.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/types.h>
#include <sys/xattr.h>

namespace {
constexpr const char* kCommentAttribute = "user.xdg.comment";
}

void FileMeta::setCreatorType(const QString& path, const QString& creator, const QString& type)
{
    Q_UNUSED(path)
    Q_UNUSED(creator)
    Q_UNUSED(type)
}

bool FileMeta::setComment(const QString& path, const QString& comment)
{
    const QByteArray file = QFile::encodeName(path);
    if (comment.isEmpty()) {
        if (::removexattr(file.constData(), kCommentAttribute) == 0)
            return true;
        // ENODATA means there was no comment to remove, which is already the state asked for, so
        // clearing twice succeeds.
        return errno == ENODATA;
    }
    const QByteArray value = comment.toUtf8();
    return ::setxattr(file.constData(), kCommentAttribute, value.constData(), size_t(value.size()), 0) == 0;
}

bool FileMeta::setComment(int fd, const QString& comment)
{
    if (comment.isEmpty())
        return ::fremovexattr(fd, kCommentAttribute) == 0 || errno == ENODATA;
    const QByteArray value = comment.toUtf8();
    return ::fsetxattr(fd, kCommentAttribute, value.constData(), size_t(value.size()), 0) == 0;
}

QString FileMeta::comment(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    // The first call only asks for the size, the second reads into a buffer of that size. Three
    // rounds bound the work on a comment that keeps growing.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = ::getxattr(file.constData(), kCommentAttribute, nullptr, 0);
        if (size <= 0)
            return QString();
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t read = ::getxattr(file.constData(), kCommentAttribute, value.data(), size_t(value.size()));
        // A comment that shrank between the calls fills only part of the buffer, so just the bytes
        // read are decoded.
        if (read >= 0)
            return QString::fromUtf8(value.constData(), read);
        if (errno != ERANGE) // the comment grew between the two calls: ask again
            return QString();
    }
    return QString();
}

QDateTime FileMeta::creationDate(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QDateTime();
    const QDateTime born = info.birthTime();
    return born.isValid() ? born : info.lastModified();
}

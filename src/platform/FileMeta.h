#pragma once

#include <QDateTime>
#include <QString>

/**
 * What the program asks of a file beyond its bytes: classic creator and type, the comment that the file manager
 * shows, and the creation date. Linux has no creator and type, so they are kept by the callers as data and have no
 * effect here. The comment is the extended attribute "user.xdg.comment" where the file system takes extended
 * attributes; elsewhere it is left out. None of these is ever an error for the caller.
 */
class FileMeta {
public:
    // Classic creator and type: no effect on this system; never fails.
    static void setCreatorType(const QString& path, const QString& creator, const QString& type);
    // Sets the file's comment (UTF-8 in "user.xdg.comment"); an empty comment removes it. True when the file now
    // carries it; false when the file system takes no such attribute or the file is missing (not an error).
    static bool setComment(const QString& path, const QString& comment);
    // The same for a file already open (fd), whatever name it has now.
    static bool setComment(int fd, const QString& comment);
    // The file's comment; "" when it has none or the file system keeps none.
    static QString comment(const QString& path);
    // When the file was made: its birth time where the file system records one, else its last modification.
    // An invalid date for a missing file.
    static QDateTime creationDate(const QString& path);
};

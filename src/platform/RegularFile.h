#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/**
 * Reading a file that a project, a chooser or a stored setting names. Only regular files are opened: a named pipe
 * would keep the program waiting until something writes into it, a device such as /dev/zero never ends, and a
 * folder has no content. A refusal comes with its reason in words, for the message that names the file.
 */

// "" when path names a regular file (or a link to one); else why its content cannot be read, in words that follow
// the file's name in a message: "does not exist", "is a folder", "is a named pipe", "is a device", "is a socket".
QString irregularFileReason(const QString& path);

// Reads a regular file whole when it holds at most maxBytes. The file is opened without waiting and checked on the
// open descriptor, so a pipe or device put in its place is refused, never waited on. No value otherwise; *reason
// then says why, as irregularFileReason does ("is larger than 100 MB", "cannot be read: Permission denied").
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes, QString* reason = nullptr);

// As readRegularFile, for the file name in the open folder `folder`; a link of that name is not followed (it is no
// file of the folder: "is a link").
std::optional<QByteArray> readRegularFileAt(
    int folder, const QString& name, qint64 maxBytes, QString* reason = nullptr);

// A message naming the file and the reason: "The file "/x/y" is a named pipe, not a file."
QString refusedFileMessage(const QString& path, const QString& reason);

#pragma once

#include <QString>

// Turns a stored absolute path (POSIX, or a classic colon path from a project made on the Mac) into the path of a
// file item: the containing folder must exist, with the names the file system gives it; the item itself need not.
// Gives "" (no item) when the folder does not resolve. Never shows a message.
QString GetFolderItemFromAbsolutePath(const QString& path);

/*
 * Resolves a path to an item whose parent folder must exist, giving an empty string on failure.
 * Links are resolved in the folder part only, and the item itself need not exist.
 */
#include "app/GetFolderItemModule.h"

#include "platform/PathCodec.h"

#include <QDir>
#include <QFileInfo>

QString GetFolderItemFromAbsolutePath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    if (!PathCodec::isPosix(PathCodec::toNative(path)))
        return QString();
    // Cleaned, so that "." and ".." never stand as the item's name.
    const QString native = PathCodec::toStored(path);
    const QString name = PathCodec::fileName(native);
    const QString parent = PathCodec::parentPath(native);
    // Without a parent, only a nameless path starting with a slash passes, as the root.
    if (parent.isEmpty())
        return name.isEmpty() && native.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    const QFileInfo folder(parent);
    if (!folder.isDir())
        return QString();
    const QString folderPath = folder.canonicalFilePath();
    if (folderPath.isEmpty())
        return QString();
    if (name.isEmpty())
        return folderPath;
    return PathCodec::join(folderPath, name);
}

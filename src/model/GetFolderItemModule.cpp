#include "model/GetFolderItemModule.h"

#include "platform/PathCodec.h"

#include <QDir>
#include <QFileInfo>

QString GetFolderItemFromAbsolutePath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    // A classic path is mapped once (mapping reads the mounted volumes); the native form then passes unchanged.
    const QString mapped = PathCodec::toNative(path);
    if (!PathCodec::isPosix(mapped))
        return QString();
    // Cleaned, so that "." and ".." never stand as the item's name.
    const QString native = PathCodec::toStored(mapped);
    const QString name = PathCodec::fileName(native);
    const QString parent = PathCodec::parentPath(native);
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

/*
 * Converts classic paths, whose names are separated by colons, to slash paths, and takes both
 * kinds apart. isClassic() picks the branch: classic paths are split by classicNames(), others are
 * cut at their slashes. toNative() finds the place of the first name through volumeRoot(), which
 * searches mountedVolumes(); toStored(), join() and resolveInExistingFolder() all start from its
 * result. Separate helpers check and shorten names by their size in UTF-8 bytes.
 */
#include "platform/PathCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "platform/FrameworkText.h"

namespace {

constexpr qsizetype kMaxNameBytes = 255;
constexpr qsizetype kMaxKeptExtension = 16;

// While set, mountedVolumes() returns this list instead of asking the system. An empty list means
// no volumes at all; only nullopt goes back to the real ones.
std::optional<QList<PathCodec::Volume>> g_volumes;

const QChar kSlash(QLatin1Char('/'));
const QChar kColon(QLatin1Char(':'));

// The names of a classic path with the empty ones (a folder's trailing ":", "::") left out.
QStringList classicNames(const QString& path)
{
    QStringList names = path.split(kColon);
    names.removeAll(QString());
    return names;
}

// Where a classic volume name lives on this system: the last mounted volume of that name (volume names compare
// without regard to letter case, as on the Mac), else the root folder.
QString volumeRoot(const QString& name)
{
    const QList<PathCodec::Volume> volumes = PathCodec::mountedVolumes();
    for (qsizetype i = volumes.size() - 1; i >= 0; --i) {
        const PathCodec::Volume& v = volumes.at(i);
        if (fw::equals(v.name, name) && !v.rootPath.isEmpty())
            return v.rootPath;
    }
    return QStringLiteral("/");
}

// The size of the text's UTF-8 form, counted without making it (a surrogate, paired or not, is left to the converter).
qsizetype utf8Size(QStringView s)
{
    // "aé€" counts 1 + 2 + 3 = 6 bytes.
    qsizetype n = 0;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            n += 1;
        else if (u < 0x800)
            n += 2;
        else if (QChar::isSurrogate(u))
            return s.toUtf8().size();
        else
            n += 3;
    }
    return n;
}

bool isSafeName(QStringView name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(kSlash) || name.contains(QChar(0)))
        return false;
    return utf8Size(name) <= kMaxNameBytes;
}

// Drops characters from the end until the UTF-8 form fits, never splitting a surrogate pair.
QString cutToBytes(QString s, qsizetype bytes)
{
    while (!s.isEmpty() && utf8Size(s) > bytes) {
        s.chop(1);
        // The character just dropped was then the second half of a pair, so its first half has to
        // go as well.
        if (!s.isEmpty() && s.back().isHighSurrogate())
            s.chop(1);
    }
    return s;
}

} // namespace

bool PathCodec::isClassic(const QString& path)
{
    // The leading slash decides first: "/a:b" is a slash path with a colon in a name. A bare
    // "notes.txt" is neither classic nor POSIX.
    return !path.startsWith(kSlash) && path.contains(kColon);
}

bool PathCodec::isPosix(const QString& path)
{
    return path.startsWith(kSlash);
}

QString PathCodec::toNative(const QString& stored)
{
    if (!isClassic(stored))
        return stored;
    const QStringList names = classicNames(stored);
    if (names.isEmpty())
        return QStringLiteral("/");
    // With a volume Disk mounted at /media/Disk, "Disk:Docs:a/b" becomes "/media/Disk/Docs/a:b".
    QString result = volumeRoot(names.first());
    for (qsizetype i = 1; i < names.size(); ++i) {
        // The root may be "/" itself, which already ends in the separator.
        if (!result.endsWith(kSlash))
            result += kSlash;
        QString name = names.at(i);
        // A slash is an ordinary character in a classic name but would split a native one. The
        // colon is free to stand for it, since no name can still hold one after the split.
        name.replace(kSlash, kColon);
        result += name;
    }
    return result;
}

QString PathCodec::toStored(const QString& path)
{
    if (path.isEmpty())
        return QString();
    // A relative path is resolved against the current working directory, so the result depends on
    // it.
    return QDir::cleanPath(QFileInfo(toNative(path)).absoluteFilePath());
}

QString PathCodec::fileName(const QString& path)
{
    if (isClassic(path)) {
        const QStringList names = classicNames(path);
        if (names.isEmpty())
            return QString();
        QString name = names.last();
        // Gives the spelling toNative() uses. A name standing alone is the volume, which
        // toNative() looks up unchanged.
        if (names.size() > 1)
            name.replace(kSlash, kColon);
        return name;
    }
    QString p = path;
    while (p.size() > 1 && p.endsWith(kSlash))
        p.chop(1);
    if (p == QLatin1String("/"))
        return QString();
    return p.mid(p.lastIndexOf(kSlash) + 1);
}

QString PathCodec::parentPath(const QString& path)
{
    if (isClassic(path)) {
        const QStringList names = classicNames(path);
        if (names.size() < 2)
            return QString();
        // The colon keeps the result classic: the parent of "Disk:Docs" is "Disk:", as "Disk"
        // alone would be taken for a relative name. Longer results hold a colon anyway.
        if (names.size() == 2)
            return names.first() + kColon;
        return names.mid(0, names.size() - 1).join(kColon);
    }
    QString p = path;
    while (p.size() > 1 && p.endsWith(kSlash))
        p.chop(1);
    const qsizetype at = p.lastIndexOf(kSlash);
    if (at < 0 || p == QLatin1String("/"))
        return QString();
    // The parent of "/a" is the root, where left(0) would give an empty text, which means no
    // parent.
    return at == 0 ? QStringLiteral("/") : p.left(at);
}

QString PathCodec::join(const QString& dir, const QString& name)
{
    QString d = toNative(dir);
    QString n = name;
    // Leading slashes go, so a name that looks like a full path still lands below dir.
    while (n.startsWith(kSlash))
        n.remove(0, 1);
    if (d.isEmpty())
        return n;
    if (n.isEmpty())
        return d;
    // Stops at one character, so the root keeps its slash and the return below adds no second one.
    while (d.size() > 1 && d.endsWith(kSlash))
        d.chop(1);
    return d.endsWith(kSlash) ? d + n : d + kSlash + n;
}

std::optional<QString> PathCodec::resolveInExistingFolder(const QString& stored)
{
    const QString native = toNative(stored);
    if (!isPosix(native))
        return std::nullopt;
    const QString name = fileName(native);
    const QString folder = parentPath(native);
    // Only the folder has to exist; the file itself may be missing, as for one about to be
    // written.
    if (name.isEmpty() || folder.isEmpty() || !QFileInfo(folder).isDir())
        return std::nullopt;
    return join(folder, name);
}

bool PathCodec::isSafeComponent(const QString& name)
{
    return isSafeName(name);
}

bool PathCodec::isSafeRelativePath(const QString& path)
{
    // Each part between the slashes, an empty one at either end or between two slashes included.
    for (qsizetype start = 0;;) {
        const qsizetype slash = path.indexOf(kSlash, start);
        if (!isSafeName(QStringView(path).mid(start, (slash < 0 ? path.size() : slash) - start)))
            return false;
        if (slash < 0)
            return true;
        start = slash + 1;
    }
}

QString PathCodec::shortened(const QString& name, qsizetype maxBytes)
{
    if (utf8Size(name) <= maxBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    QString extension;
    // A dot at the very start begins no extension, and one too long, or leaving no byte for the
    // stem, is cut like the rest. The length counts the dot.
    if (dot > 0 && name.size() - dot <= kMaxKeptExtension && utf8Size(name.mid(dot)) < maxBytes)
        extension = name.mid(dot);
    const QString stem = name.left(name.size() - extension.size());
    // With maxBytes 10, "abcdefgh.html" keeps the 5 bytes of ".html" and has 5 left for the stem:
    // "abcde.html".
    return cutToBytes(stem, maxBytes - utf8Size(extension)) + extension;
}

QList<PathCodec::Volume> PathCodec::mountedVolumes()
{
    if (g_volumes)
        return *g_volumes;
    QList<Volume> volumes;
    const QList<QStorageInfo> mounted = QStorageInfo::mountedVolumes();
    for (const QStorageInfo& info : mounted) {
        if (!info.isValid())
            continue;
        const QString root = info.rootPath();
        // A volume is known by its label and by the name of the folder it is mounted on (/media/user/Disk).
        if (!info.name().isEmpty())
            volumes << Volume { info.name(), root };
        const QString folderName = fileName(root);
        // The root folder "/" has no file name, so it is known by its label alone; a folder named
        // like the label is not listed twice.
        if (!folderName.isEmpty() && folderName != info.name())
            volumes << Volume { folderName, root };
    }
    return volumes;
}

void PathCodec::setMountedVolumes(const std::optional<QList<Volume>>& volumes)
{
    g_volumes = volumes;
}

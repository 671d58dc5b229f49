#pragma once

#include <QList>
#include <QString>

#include <optional>

/**
 * The one place where file paths are read, split and joined.
 *
 * The program stores absolute POSIX paths. Projects made on the Mac hold classic colon paths instead
 * ("Volume:folder:file", the volume name first); readers pass every stored path through toNative(), which maps the
 * volume name to a mounted volume of that name, or to "/" when none is mounted, and turns a "/" inside a classic
 * name into ":" (the way such names appear on a POSIX file system).
 *
 * The two forms are told apart once, here: a path that begins with "/" is POSIX, even when a name in it holds ":"
 * (legal in POSIX names); any other text that holds ":" is classic. A text with neither is not a stored path
 * (a relative name) and passes through unchanged.
 */
class PathCodec {
public:
    // A mounted volume as the codec sees it: its name and the folder where it is mounted.
    struct Volume {
        QString name;
        QString rootPath;
    };

    // True for a classic colon path: does not begin with "/" and holds ":".
    static bool isClassic(const QString& path);
    // True for an absolute POSIX path.
    static bool isPosix(const QString& path);

    // The native (POSIX) form of a stored path. Classic paths are mapped as described above; empty classic names
    // (a trailing ":" of a folder, "::") are skipped. POSIX paths and other texts come back unchanged.
    static QString toNative(const QString& stored);
    // The form to store: the native form, made absolute and cleaned ("a/./b", "//" and trailing "/" removed).
    // The empty text stays empty.
    static QString toStored(const QString& path);

    // The name after the last separator ("/" for POSIX, ":" for classic paths, where a "/" in the name comes back
    // as ":", as toNative() writes it); trailing separators are ignored. A classic volume root gives the volume
    // name; "/" gives "".
    static QString fileName(const QString& path);
    // The path of the containing folder, in the path's own form: "/a/b" gives "/a", "/a" gives "/", "Disk:a:b"
    // gives "Disk:a", "Disk:a" gives "Disk:". A root, a bare name or the empty text gives "".
    static QString parentPath(const QString& path);
    // dir (made native) joined with a relative path by one "/".
    static QString join(const QString& dir, const QString& name);

    // For a stored absolute path: its native path when the containing folder exists (the item itself need not),
    // else no value. Used where a stored file reference must resolve or count as missing.
    static std::optional<QString> resolveInExistingFolder(const QString& stored);

    // True when name is usable as one path component inside a folder: not empty, not "." or "..", no "/", no NUL
    // character, at most 255 bytes in UTF-8.
    static bool isSafeComponent(const QString& name);
    // True when path is one or more safe components joined by "/": a relative path that stays inside its folder.
    static bool isSafeRelativePath(const QString& path);
    // name cut to at most maxBytes of UTF-8, keeping its extension when that is short (16 characters with the
    // "."); characters go whole, never half a pair. A name that fits comes back unchanged.
    static QString shortened(const QString& name, qsizetype maxBytes);

    // The mounted volumes used to map classic volume names: QStorageInfo's list unless a fixed list was set.
    static QList<Volume> mountedVolumes();
    // Replaces the mounted-volume list (for tests and tools); an empty optional goes back to the system's list.
    static void setMountedVolumes(const std::optional<QList<Volume>>& volumes);
};

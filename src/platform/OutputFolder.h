#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

/**
 * The folder a site is written into, opened once. Create holds it from its first look at the folder to the end of
 * the build, and every folder, file, list and removal of the site is reached through this one descriptor, never by
 * the folder's path again: someone who may write the folder's parent (a shared web folder, a stick others use) and
 * swaps the folder for a link to another place while the build runs leads nothing there, since the folder opened
 * stays the folder written. A link the user made to the folder is followed once, when it is opened.
 *
 * The site's folders below it are opened from it one name at a time, never through a link, and held open from
 * their first use: each write then opens no folder of its own, and one swapped for a link later is still written as
 * the folder that was opened. The path it was opened by only names it, in messages and in the list of written files.
 * Safe to use from several threads.
 */
class OutputFolder {
public:
    // What stands at a name in one of its folders, as the folder holds it (a link is never followed).
    struct Entry {
        QString name;
        enum class Kind { File, Folder, Link, Other } kind = Kind::Other;
    };

    // Opens the folder at path (absolute, native). With make, the folder and the folders above it that are missing are
    // made first. None when it cannot be made or opened; *reason then says why, in words that follow its name
    // ("could not be made: Read-only file system", "is no folder").
    static std::shared_ptr<const OutputFolder> open(const QString& path, bool make = false, QString* reason = nullptr);
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // The path it was opened by, cleaned.
    const QString& path() const { return m_path; }
    // The full path of relative below it ("pages/p001.html"), to name it.
    QString pathOf(QStringView relative) const;
    // The folder as the system names it now, wherever it was moved since it was opened; its path where the system
    // cannot tell.
    QString currentPath() const;
    int descriptor() const { return m_fd; }

    // The folder relative below it ("" for itself, "pages", "orderdata/attempts"), reached from it one name at a time
    // without following a link, and held open for as long as this lives: the caller must not close it. -1, with errno
    // telling why (ELOOP or ENOTDIR: a link or no folder on the way; ENOENT: missing), when it cannot be opened; it is
    // tried again at the next call.
    int folder(QStringView relative) const;
    // Makes the folder relative and those above it that are missing, never through a link; true when it is a folder
    // of this one afterwards. Else *failed names the folder on the way that failed (a full path) and *reason says why
    // in words that follow its name ("is a link to another place", "could not be made: Read-only file system").
    bool makeFolder(const QString& relative, QString* failed = nullptr, QString* reason = nullptr) const;
    // The entries of the folder relative (as folder() reaches it), "." and ".." left out; none when it cannot be read.
    // With `wanted`, only those whose name as the system spells it (bytes, before it is made a text) it takes: a
    // listing that looks for a few names among thousands makes no text of the others.
    std::optional<QList<Entry>> entries(QStringView relative, bool (*wanted)(const char* name) = nullptr) const;
    // Syncs the file systems of the folder and of the folders held open below it to the disk, once each. False, with
    // errno set, when the system reported a write that never reached the disk.
    bool sync() const;

    // Words for why the folder relative could not be reached or made, from the errno that folder() or makeFolder()
    // left, which follow its name: the name on the way that is a link or no folder ("is a link to another place"),
    // else `failing` and the system's words ("could not be made: Read-only file system").
    QString unreachableReason(QStringView relative, int error, const char* failing = "could not be opened") const;

private:
    OutputFolder(QString path, int fd);

    const QString m_path;
    const QString m_prefix; // m_path ending in "/", that of each path below it
    const int m_fd;
    mutable QMutex m_mutex;
    mutable QHash<QString, int> m_folders; // below it, by relative path
};

// The changes the writers make in an output folder, in the order of the system calls that make them.
enum class FolderChange {
    MakeFolder, // mkdirat
    NewFile, // a file made in a folder, unnamed or under a name beside its target
    Name, // a made file given a name
    Rename, // a file renamed over its target
    Remove, // unlinkat
    Stamp, // the dates or comment of a written picture
};

// A test seam: called with the path of the file or folder before each change the writers make below an output folder
// (and for the files they write by path), on the thread that makes it. None in the program.
using FolderChangeHook = std::function<void(FolderChange change, const QString& path)>;
void setFolderChangeHook(FolderChangeHook hook);
// Tells the hook, when one is set, of the change about to be made at path.
void beforeFolderChange(FolderChange change, const QString& path);
void beforeFolderChange(FolderChange change, const OutputFolder& folder, QStringView relative);

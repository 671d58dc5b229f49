#pragma once

#include <QMutex>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

class OutputFolder;

/// Files known as files, by device and inode, not by the path that names them: any other path to one of them (a
/// link, a second name, a folder reached another way) is found as well.
class FileSet {
public:
    FileSet() = default;
    // Missing files are passed over.
    explicit FileSet(const QStringList& paths);
    bool contains(const QString& path) const;
    bool contains(quint64 device, quint64 inode) const { return m_ids.contains(FileId(device, inode)); }
    bool isEmpty() const { return m_ids.isEmpty(); }

private:
    using FileId = QPair<quint64, quint64>;
    static std::optional<FileId> idOf(const QString& path);
    QSet<FileId> m_ids;
};

/**
 * What a site build asks of every file write while it runs, on whatever thread the write happens:
 * - files that it must never replace or remove, the products' own pictures, known as files (FileSet);
 * - the files it wrote, for the site's list of its own files;
 * - the first write that failed, with its reason, at which the build stops with one message;
 * - the files of the site it found it no longer needs, which go only once it has written the whole site.
 * The replacing writers of FileCopy.h and removeFileGuarded() consult the watch in force. Outside a build there is
 * none, and they write as asked.
 *
 * A build's files can be made again from the project, so while a watch is in force they are put in place whole
 * without a sync each; the build then syncs them all at once (OutputFolder::sync).
 */
class WriteWatch {
public:
    struct Failure {
        QString path;
        QString reason;
    };

    // untouchable: paths of the files to keep as they are (missing ones are passed over). untouchableReason: the
    // words that follow a file's name when a write to one of them is refused ("is the picture of a product").
    WriteWatch(const QStringList& untouchable, QString untouchableReason);
    ~WriteWatch();
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;

    // The watch in force (the one made last that still lives), or none.
    static WriteWatch* current();

    // True when path leads to one of the untouchable files.
    bool isUntouchable(const QString& path) const;
    bool isUntouchable(quint64 device, quint64 inode) const { return m_untouchable.contains(device, inode); }
    const QString& untouchableReason() const { return m_reason; }

    void noteWritten(const QString& path);
    void noteFailure(const QString& path, const QString& reason);

    // A file of the site (its path as the writers name it) that the build no longer needs, to be removed once the build
    // has written the whole site, unless it wrote the file again meanwhile.
    void noteStale(const QString& path);

    // The paths written, as the writers were given them, each once, in the order first written.
    QStringList written() const;
    // The paths noted stale, each once, in the order noted.
    QStringList stale() const;
    std::optional<Failure> firstFailure() const;
    // Cheap to ask for every file: no lock is taken.
    bool failed() const { return m_failed.load(std::memory_order_acquire); }

private:
    const FileSet m_untouchable; // fixed once made: read without the lock
    QString m_reason;
    WriteWatch* m_outer;
    mutable QMutex m_mutex;
    QStringList m_written;
    QSet<QString> m_writtenSet;
    QStringList m_stale;
    std::optional<Failure> m_failure;
    std::atomic_bool m_failed { false }; // m_failure is set
};

// Removes a file unless the watch in force keeps it (or the file that a link of that name leads to); a link is removed
// itself, never what it points to. The folder holding the file is opened without following a link of its name, so
// nothing is removed from the place a folder swapped for a link points to. True when no file is at path afterwards.
bool removeFileGuarded(const QString& path);
// As removeFileGuarded, for the file relative below the output folder: the name is removed from its folder as the
// output folder reaches it (OutputFolder.h), so a folder that is a link, or was swapped for one meanwhile, leads
// nowhere. A link of that name is removed itself, never what it points to; a hard link loses only this name. True
// when no file is at relative afterwards.
bool removeFileGuarded(const OutputFolder& site, const QString& relative);

#pragma once

#include "platform/OutputFolder.h"
#include "project/SiteFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// What a folder holds, entry by entry, as the file system has it: kind, size, modification time to the nanosecond,
// and the bytes of a file or the text of a link. Links are never followed.
using FolderState = std::map<QString, std::tuple<unsigned, qint64, qint64, QByteArray>>;

inline FolderState folderStateOf(const QString& root)
{
    FolderState state;
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st { };
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        QByteArray body;
        if (S_ISREG(st.st_mode)) {
            QFile f(path);
            body = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        } else if (S_ISLNK(st.st_mode)) {
            body = QFile::encodeName(QFile::symLinkTarget(path));
        }
        state[QDir(root).relativeFilePath(path)] = { unsigned(st.st_mode & S_IFMT), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, body };
    }
    return state;
}

// Someone who may write a folder's parent swaps the folder for a link to another place while a build runs: at the
// change the build's writers make as their step number `at` (0 the first: every mkdir, new file, naming, rename,
// removal and stamp is one, whichever thread makes it), the folder is moved aside and a link to `to` takes its name;
// restore() (or the swap's end) puts the folder back. With at below 0 nothing is swapped and the steps are counted.
class FolderSwap {
public:
    FolderSwap(QString folder, QString to, int at)
        : m_folder(std::move(folder))
        , m_to(std::move(to))
        , m_at(at)
    {
        setFolderChangeHook([this](FolderChange, const QString& path) { step(path); });
    }
    ~FolderSwap()
    {
        setFolderChangeHook(nullptr);
        restore();
    }
    FolderSwap(const FolderSwap&) = delete;
    FolderSwap& operator=(const FolderSwap&) = delete;

    int steps() const { return m_seen.load(); }
    // The last step, while counting, whose change lay in the folder relative below folder; -1 for none.
    int lastStepIn(const QString& relative)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const QString prefix = m_folder + QLatin1Char('/') + relative + QLatin1Char('/');
        for (int i = int(m_paths.size()) - 1; i >= 0; --i) {
            if (m_paths[size_t(i)].startsWith(prefix))
                return i;
        }
        return -1;
    }
    bool swapped() const { return m_swapped; }
    void restore()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_swapped)
            return;
        ::unlink(QFile::encodeName(m_folder).constData());
        ::rename(
            QFile::encodeName(m_folder + QStringLiteral(".away")).constData(), QFile::encodeName(m_folder).constData());
        m_swapped = false;
    }

private:
    void step(const QString& path)
    {
        const int seen = m_seen.fetch_add(1);
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_at < 0) {
            if (m_paths.size() <= size_t(seen))
                m_paths.resize(size_t(seen) + 1);
            m_paths[size_t(seen)] = path;
        }
        if (seen != m_at)
            return;
        if (::rename(QFile::encodeName(m_folder).constData(),
                QFile::encodeName(m_folder + QStringLiteral(".away")).constData())
            != 0)
            return; // not there (yet): nothing to swap
        m_swapped = ::symlink(QFile::encodeName(m_to).constData(), QFile::encodeName(m_folder).constData()) == 0;
        if (!m_swapped)
            ::rename(QFile::encodeName(m_folder + QStringLiteral(".away")).constData(),
                QFile::encodeName(m_folder).constData());
    }

    const QString m_folder;
    const QString m_to;
    const int m_at;
    std::atomic_int m_seen { 0 };
    std::mutex m_mutex;
    bool m_swapped = false;
    std::vector<QString> m_paths; // of each step, while counting
};

// Copies the tree at from into to (made anew), files with their bytes, or as second names of the same files with
// hardLinks (for a tree that is only ever replaced name by name, as a build replaces its files); links are left out.
inline bool copyTree(const QString& from, const QString& to, bool hardLinks = false)
{
    QDir(to).removeRecursively();
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(
        from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (info.isSymLink())
            continue;
        if (info.isDir()    ? !QDir().mkpath(target)
                : hardLinks ? ::link(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0
                            : !QFile::copy(path, target))
            return false;
    }
    return true;
}

// The site kept at from put in place at to as a build left it: second names of its files (a build only ever replaces
// a file's name, never writes into it), its list naming each file as it is now, so that a rebuild there removes the
// pages and pictures it no longer writes, as over the site itself.
inline void putBackSite(const QString& from, const QString& to)
{
    ASSERT_TRUE(copyTree(from, to, true));
    std::optional<SiteFileList> list = readSiteFileList(to);
    ASSERT_TRUE(list);
    for (SiteFileEntry& entry : list->files) {
        if (const auto now = siteFileEntry(to, entry.path))
            entry = *now;
    }
    ASSERT_TRUE(writeSiteFileList(to, *list));
}

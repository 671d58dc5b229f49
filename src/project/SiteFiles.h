#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class OutputFolder;

/**
 * The list of its own files that a site build keeps in the output folder, "kestrix-files.json": which project
 * built the site there, and each file the build wrote (path relative to the output folder, "/" between names),
 * with its size, modification time and change time as the build left it. Create reads it to tell a rebuild of the same
 * project from a folder that holds another project's site or files of the merchant; the next build removes the product
 * pages and pictures on it that it no longer writes, and only those that nobody changed since; a folder import
 * passes over the files on it.
 *
 * The list is JSON, which a web server serves as plain data: it holds nothing that the site does not show anyway
 * but the project file's name and a keyed digest of the project file's path (never the path itself, nor a plain
 * digest of it, against which one who reads the list could test guesses of the merchant's folders). The key is the
 * program's own, kept in the per-user config folder (SecretStore); lists of older builds, which hold a plain
 * digest, are still recognised.
 */
struct SiteFileEntry {
    QString path; // relative to the output folder
    qint64 size = 0; // bytes
    qint64 modified = 0; // milliseconds since 1970 (UTC)
    // When the file's entry last changed (written, renamed, its rights or times set), milliseconds since 1970; -1 in
    // lists of older builds. Unlike the modification time, nobody can set it back: an edited file whose time was put
    // back still differs here.
    qint64 changed = -1;
};

struct SiteFileList {
    QString projectName; // the project file's name, for the question that names it
    QString projectKey; // keyed digest of the project file's path ("k1:" and hex); "" for a project never saved
    QList<SiteFileEntry> files;

    bool contains(const QString& relative) const;
    // The entries, by relative path.
    QStringList paths() const;
};

inline constexpr char kSiteFileListName[] = "kestrix-files.json";

// Each of these reaches the list and the files through the output folder as a build holds it open (OutputFolder.h),
// never by a path: the list and the files it names are the folder's own, whatever stands at its path meanwhile. The
// forms that take a folder's path open it first, for callers outside a build.

// The list that folder holds; none when it holds none, or a file of that name that is no such list (a link of that
// name included).
std::optional<SiteFileList> readSiteFileList(const OutputFolder& folder);
std::optional<SiteFileList> readSiteFileList(const QString& folder);
// Whose list the folder holds: the list as readSiteFileList reads it, without its files (`files` stays empty), for
// the checks that ask only that. None where readSiteFileList gives none.
std::optional<SiteFileList> readSiteFileListProject(const OutputFolder& folder);
std::optional<SiteFileList> readSiteFileListProject(const QString& folder);
// Writes the list into folder, replacing an older one (a link of that name is replaced, never written through), its
// files in the order of their paths (so that one site always gives one text, times apart). False when it could not be
// written.
bool writeSiteFileList(const OutputFolder& folder, const SiteFileList& list);
bool writeSiteFileList(const QString& folder, const SiteFileList& list);

// The entry of the file relative below folder as it is now; none when it is not a regular file.
std::optional<SiteFileEntry> siteFileEntry(const OutputFolder& folder, const QString& relative);
std::optional<SiteFileEntry> siteFileEntry(const QString& folder, const QString& relative);
// True when entry.path below folder is still the regular file the entry describes (same size, modification time and,
// where the entry has one, change time).
bool siteFileUnchanged(const OutputFolder& folder, const SiteFileEntry& entry);

// The open project as a list names it: the name of its file and the keyed digest of its path (both "" while the
// project has never been saved; the key also "" where the program's key cannot be had).
QString openProjectName();
QString openProjectKey();
// The same for the project file projectFile (a stored path; "" for a project never saved): a build names the project
// of its own copy of the settings, whatever is saved under which name while it runs.
QString siteListProjectName(const QString& projectFile);
QString siteListProjectKey(const QString& projectFile);
// True when a list's project key names the open project: a keyed digest that equals its own, or the plain digest of
// its path that older builds wrote. False for "" and for a project never saved.
bool isOpenProjectKey(const QString& listed);

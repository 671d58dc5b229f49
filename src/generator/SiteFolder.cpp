#include "generator/SiteFolder.h"

#include "generator/CreateSite.h"
#include "model/Prefs.h"
#include "model/WaterVars.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/FileCopy.h"
#include "platform/OutputFolder.h"
#include "platform/PathCodec.h"
#include "platform/WriteWatch.h"
#include "project/SiteFiles.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using Entry = OutputFolder::Entry;

// The folders of the output folder that a build makes, and among them those that hold its product files.
const char* const kSiteFolders[] = { "images", "thumbnails", "pages", "scripts", "includes" };
const char* const kProductFolders[] = { "images", "thumbnails", "pages" };

QList<Entry> entriesOf(const OutputFolder& site, const QString& relative)
{
    return site.entries(relative).value_or(QList<Entry>());
}

// The file at name in the open folder `in` (a link followed when follow), as the system knows it; none when nothing
// is there.
std::optional<struct stat> statAt(int in, const QString& name, bool follow)
{
    struct stat st { };
    if (in < 0 || ::fstatat(in, QFile::encodeName(name).constData(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return st;
}

bool isEmptyFolder(const OutputFolder& site, const Entry& entry)
{
    if (entry.kind != Entry::Kind::Folder)
        return false;
    const auto inside = site.entries(entry.name);
    return inside && inside->isEmpty();
}

// The entries of the output folder that are neither the site's (its list, the project copy, its folders while empty)
// nor the project's own files.
QStringList foreignEntries(const ProjectSettings& settings, const OutputFolder& site)
{
    const FileSet own(projectOwnFiles(settings));
    QStringList foreign;
    for (const Entry& entry : entriesOf(site, QString())) {
        const QString& name = entry.name;
        // Only as plain files: a link of either name would have the build write through it.
        if ((name == QLatin1String(kSiteFileListName) || name == QLatin1String("shoplet.xml"))
            && entry.kind == Entry::Kind::File)
            continue;
        bool siteFolder = false;
        for (const char* folder : kSiteFolders)
            siteFolder = siteFolder || name == QLatin1String(folder);
        if (siteFolder && isEmptyFolder(site, entry))
            continue;
        if (entry.kind == Entry::Kind::File) {
            const auto st = statAt(site.descriptor(), name, false);
            if (st && own.contains(quint64(st->st_dev), quint64(st->st_ino)))
                continue;
        }
        foreign << name;
    }
    std::sort(foreign.begin(), foreign.end());
    return foreign;
}

// True for a folder that a build wrote a site into before the list of its files was kept: it holds the style sheet
// that every build writes, as a file of its own. An index page alone is no such sign: any folder of web pages has one.
bool holdsUnlistedSite(const OutputFolder& site)
{
    const auto sheet = statAt(site.descriptor(), QStringLiteral("KVRDefault.css"), false);
    return sheet && S_ISREG(sheet->st_mode);
}

// The name of the first product picture that lies directly in the output folder; "" for none.
QString productPictureIn(const ProjectSettings& settings, const OutputFolder& site)
{
    struct stat root { };
    if (::fstat(site.descriptor(), &root) != 0)
        return QString();
    for (const QString& file : productSourceFiles(settings)) {
        const QFileInfo picture(file);
        struct stat folder { };
        if (picture.isFile() && ::stat(QFile::encodeName(picture.absolutePath()).constData(), &folder) == 0
            && folder.st_dev == root.st_dev && folder.st_ino == root.st_ino)
            return picture.fileName();
    }
    return QString();
}

// A refusal: the message, and no build.
bool refuse(const QString& text)
{
    notifier().message(text);
    return false;
}

// A question whose Cancel, the default, builds nothing.
bool askToBuild(const QString& text)
{
    return notifier().ask(text, { Notifier::Answer::Cancel, Notifier::Answer::Yes }) == Notifier::Answer::Yes;
}

bool inProductFolder(const QString& relative)
{
    const qsizetype slash = relative.indexOf(QLatin1Char('/'));
    if (slash < 0 || relative.indexOf(QLatin1Char('/'), slash + 1) >= 0)
        return false;
    for (const char* folder : kProductFolders) {
        if (QStringView(relative).left(slash) == QLatin1String(folder))
            return true;
    }
    return false;
}

// True when the file relative below the output folder is one of keep, as the folder reaches it.
bool keptFile(const OutputFolder& site, const QString& relative, const FileSet& keep)
{
    if (keep.isEmpty())
        return false;
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    const int in = site.folder(slash < 0 ? QStringView() : QStringView(relative).left(slash));
    const auto st = statAt(in, relative.mid(slash + 1), true);
    return st && keep.contains(quint64(st->st_dev), quint64(st->st_ino));
}

} // namespace

QStringList productSourceFiles(const ProjectSettings& settings)
{
    QStringList files;
    for (const Product& product : std::as_const(settings.prefs.products)) {
        const QString path = fw::trim(product.imagePath);
        if (!path.isEmpty())
            files << PathCodec::toNative(path);
    }
    return files;
}

QStringList projectOwnFiles(const ProjectSettings& settings)
{
    QStringList files = productSourceFiles(settings);
    for (const QString& stored : { settings.prefs.albumFilePath, settings.prefs.CustomPathField,
             settings.prefs.CustomLogoPath, settings.prefs.BGIMagePath, settings.WaterVars.WiPath }) {
        if (!fw::trim(stored).isEmpty())
            files << PathCodec::toNative(fw::trim(stored));
    }
    return files;
}

std::optional<SourceInSiteFolder> sourceInSiteFolders(const OutputFolder& site, const FileSet& sources)
{
    if (sources.isEmpty())
        return std::nullopt;
    for (const char* name : { "images", "thumbnails" }) {
        const QString folder = QLatin1String(name);
        const int in = site.folder(folder);
        for (const Entry& entry : entriesOf(site, folder)) {
            // A link counts by the file it leads to, as a write through its name would reach it.
            if (entry.kind != Entry::Kind::File && entry.kind != Entry::Kind::Link)
                continue;
            const auto st = statAt(in, entry.name, true);
            if (st && S_ISREG(st->st_mode) && sources.contains(quint64(st->st_dev), quint64(st->st_ino)))
                return SourceInSiteFolder { site.pathOf(folder), entry.name };
        }
    }
    return std::nullopt;
}

QString sourceInSiteFolderMessage(const SourceInSiteFolder& found)
{
    return QStringLiteral("The output folder cannot be used: its folder \"%1\" holds the pictures of your products "
                          "(\"%2\"), and a build writes its own pictures there. Please move your pictures to another "
                          "folder, or select another output folder.")
        .arg(found.folder, found.file);
}

bool acceptOutputFolder(const ProjectSettings& settings, std::shared_ptr<const OutputFolder> held)
{
    const QString stored = PathCodec::toNative(settings.prefs.outputFolder);
    // A folder that is no full path would be the folder the program was started in, which nobody chose.
    if (!stored.isEmpty() && !PathCodec::isPosix(stored)) {
        return refuse(
            QStringLiteral("The output folder \"%1\" is not a full path. Please select an output folder.").arg(stored));
    }
    if (stored.isEmpty())
        return true;
    // The folder as Create holds it open, else as it stands now. A folder still to be made holds nothing; a path that
    // is no folder is the build's own failure to report.
    std::shared_ptr<const OutputFolder> site = held;
    if (!site)
        site = OutputFolder::open(stored);
    if (!site)
        return true;
    const QString root = site->currentPath();
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    if (root == QLatin1String("/") || root == home || home.startsWith(root + QLatin1Char('/'))) {
        return refuse(
            QStringLiteral("The output folder \"%1\" %2. A site is built into a folder of its own: please "
                           "select an empty folder, or the folder of a site built from this project.")
                .arg(stored,
                    root == home ? QStringLiteral("is your home folder") : QStringLiteral("holds your home folder")));
    }
    // A site folder that is a link leads the build's writes and its removal of old files into the folder it points
    // to, whoever made it: refused, whatever the folder's list says.
    for (const char* folder : { "images", "thumbnails", "pages", "scripts", "includes", "orderdata" }) {
        const auto entry = statAt(site->descriptor(), QLatin1String(folder), false);
        if (entry && S_ISLNK(entry->st_mode)) {
            return refuse(QStringLiteral("The folder \"%1\" of the output folder \"%2\" is a link to another place. A "
                                         "build would write and remove files there: please remove the link, or "
                                         "select another output folder.")
                              .arg(QLatin1String(folder), stored));
        }
    }
    if (const auto found = sourceInSiteFolders(*site, FileSet(productSourceFiles(settings))))
        return refuse(sourceInSiteFolderMessage(*found));
    // The photos' own folder: the pages would stand beside the full-size originals, unmarked, and uploading the
    // folder as a site publishes them. Asked every time, since each upload does.
    const QString photo = productPictureIn(settings, *site);
    if (!photo.isEmpty()
        && !askToBuild(QStringLiteral("The output folder \"%1\" is the folder of your products' pictures (\"%2\"). "
                                      "The site would be written beside the full-size originals, and uploading "
                                      "the folder publishes them too. Build the site there anyway?")
                           .arg(stored, photo)))
        return false;

    if (const auto list = readSiteFileListProject(*site)) {
        // A rebuild of the project that built the site there, or of a project never saved, goes on unasked.
        if (list->projectKey.isEmpty() || isOpenProjectKey(list->projectKey))
            return true;
        return askToBuild(QStringLiteral("The folder \"%1\" holds a site built from another project (\"%2\"). Build "
                                         "this project's site there? Its pages and pictures replace the other site's, "
                                         "and the other site's product pages and pictures are removed.")
                              .arg(stored, list->projectName));
    }
    const QStringList foreign = foreignEntries(settings, *site);
    if (foreign.isEmpty())
        return true;
    if (holdsUnlistedSite(*site)) {
        return askToBuild(QStringLiteral("The folder \"%1\" holds a site that was built without a list of its files "
                                         "(by an earlier version, or from another project). Build this project's "
                                         "site there? Files of the same names are replaced.")
                              .arg(stored));
    }
    return refuse(QStringLiteral("The output folder \"%1\" holds files that no site build wrote (\"%2\"). Please "
                                 "select an empty folder, or the folder of a site built from this project.")
                      .arg(stored, foreign.first()));
}

bool claimSiteFolder(const ProjectSettings& settings, const OutputFolder& site)
{
    const QString& projectFile = settings.prefs.albumFilePath;
    const QString key = siteListProjectKey(projectFile);
    const QString name = siteListProjectName(projectFile);
    // A rebuild finds its own project named: the entries are read only when the list is written anew.
    if (const auto named = readSiteFileListProject(site);
        named && named->projectKey == key && named->projectName == name)
        return true;
    // The files an earlier list names stay on it, so that the end of this build still knows them.
    std::optional<SiteFileList> list = readSiteFileList(site);
    if (!list)
        list = SiteFileList {};
    list->projectName = name;
    list->projectKey = key;
    return writeSiteFileList(site, *list);
}

bool updateSiteFileList(const ProjectSettings& settings, const OutputFolder& site, const QStringList& written,
    bool finished, const FileSet& keep, const std::function<bool(const QString& relative)>& owned, QStringList* earlier)
{
    const std::optional<SiteFileList> before = readSiteFileList(site);
    SiteFileList list;
    list.projectName = siteListProjectName(settings.prefs.albumFilePath);
    list.projectKey = siteListProjectKey(settings.prefs.albumFilePath);
    QSet<QString> listed;
    listed.reserve(written.size());
    list.files.reserve(written.size());
    // A written path below the output folder, relative to it ("" for one that is not).
    const QString prefix = site.pathOf(QString()) + QLatin1Char('/');
    const auto relativeTo
        = [&prefix](const QString& path) { return path.startsWith(prefix) ? path.mid(prefix.size()) : QString(); };
    for (const QString& path : written) {
        const QString relative = relativeTo(path);
        if (relative.isEmpty() || relative == QLatin1String(kSiteFileListName) || listed.contains(relative))
            continue;
        if (auto entry = siteFileEntry(site, relative)) {
            list.files << std::move(*entry);
            listed.insert(relative);
        }
    }
    if (before) {
        for (const SiteFileEntry& old : before->files) {
            if (listed.contains(old.path))
                continue;
            const auto now = siteFileEntry(site, old.path);
            if (!now)
                continue;
            // A page or picture of an earlier build that no product has now: its old prices and cart forms go.
            if (finished && inProductFolder(old.path) && !(owned && owned(old.path)) && now->size == old.size
                && now->modified == old.modified && (old.changed < 0 || now->changed == old.changed)
                && !keptFile(site, old.path, keep) && removeFileGuarded(site, old.path))
                continue;
            list.files << old;
            listed.insert(old.path);
            if (earlier)
                *earlier << old.path;
        }
    }
    return writeSiteFileList(site, list);
}

void removeStaleFiles(const OutputFolder& site, const QStringList& stale, const QStringList& written)
{
    if (stale.isEmpty())
        return;
    const QSet<QString> again(written.cbegin(), written.cend());
    const QString prefix = site.pathOf(QString()) + QLatin1Char('/');
    for (const QString& path : stale) {
        if (!again.contains(path) && path.startsWith(prefix))
            removeFileGuarded(site, path.mid(prefix.size()));
    }
}

QStringList absentFiles(const OutputFolder& site, const QStringList& files, const QStringList& written)
{
    QSet<QString> made;
    const QString prefix = site.pathOf(QString()) + QLatin1Char('/');
    for (const QString& path : written) {
        if (path.startsWith(prefix))
            made.insert(path.mid(prefix.size()));
    }
    QStringList absent;
    for (const QString& relative : files) {
        if (made.contains(relative))
            continue;
        const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
        const int in = site.folder(slash < 0 ? QStringView() : QStringView(relative).left(slash));
        const auto st = statAt(in, relative.mid(slash + 1), false);
        if (!st || !S_ISREG(st->st_mode))
            absent << relative;
    }
    std::sort(absent.begin(), absent.end());
    return absent;
}

void removeLeftovers(const OutputFolder& site, const QStringList& written)
{
    // The folders this build wrote into: a build killed there before left its files there. (A build writes the files
    // of a folder one after another: a path's folder is mostly that of the path before.)
    QSet<QString> folders;
    const QString prefix = site.pathOf(QString()) + QLatin1Char('/');
    std::optional<QStringView> previous;
    for (const QString& path : written) {
        if (!path.startsWith(prefix))
            continue;
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        const QStringView folder
            = slash < prefix.size() ? QStringView() : QStringView(path).mid(prefix.size(), slash - prefix.size());
        if (previous && *previous == folder)
            continue;
        previous = folder;
        folders.insert(folder.toString());
    }
    // The site folders hold the build's files alone; beside them, in the output folder itself, the merchant may keep
    // files of their own: there only what a writer of this build's own files left goes.
    QSet<QString> writtenAtTop;
    for (const QString& path : written) {
        if (path.startsWith(prefix) && path.indexOf(QLatin1Char('/'), prefix.size()) < 0)
            writtenAtTop.insert(path.mid(prefix.size()));
    }
    // Of the thousands of files there, only the names a killed writer leaves are made texts and looked at.
    for (const QString& folder : std::as_const(folders)) {
        for (const Entry& entry : site.entries(folder, mayBeLeftoverName).value_or(QList<Entry>())) {
            if (entry.kind != Entry::Kind::File || !isLeftoverName(entry.name))
                continue;
            if (folder.isEmpty() && !writtenAtTop.contains(leftoverTarget(entry.name).toString()))
                continue;
            removeFileGuarded(site, folder.isEmpty() ? entry.name : folder + QLatin1Char('/') + entry.name);
        }
    }
}

#include "generator/SiteFolder.h"

#include "generator/CreateSite.h"
#include "model/Prefs.h"
#include "model/WaterVars.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "platform/WriteWatch.h"
#include "project/SiteFiles.h"
#include "sitekit/ProjectSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// The folders of the output folder that a build makes, and among them those that hold its product files.
const char* const kSiteFolders[] = { "images", "thumbnails", "pages", "scripts", "includes" };
const char* const kProductFolders[] = { "images", "thumbnails", "pages" };

QFileInfoList entriesOf(const QString& folder)
{
    return QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool isEmptyFolder(const QFileInfo& entry)
{
    return entry.isDir() && !entry.isSymLink() && entriesOf(entry.absoluteFilePath()).isEmpty();
}

// The entries of root that are neither the site's (its list, the project copy, its folders while empty) nor the
// project's own files.
QStringList foreignEntries(const QString& root)
{
    const FileSet own(projectOwnFiles());
    QStringList foreign;
    for (const QFileInfo& entry : entriesOf(root)) {
        const QString name = entry.fileName();
        // Only as plain files: a link of either name would have the build write through it.
        if ((name == QLatin1String(kSiteFileListName) || name == QLatin1String("shoplet.xml")) && entry.isFile()
            && !entry.isSymLink())
            continue;
        bool siteFolder = false;
        for (const char* folder : kSiteFolders)
            siteFolder = siteFolder || name == QLatin1String(folder);
        if ((siteFolder && isEmptyFolder(entry)) || (entry.isFile() && own.contains(entry.absoluteFilePath())))
            continue;
        foreign << name;
    }
    return foreign;
}

// True for a folder that a build wrote a site into before the list of its files was kept: it holds the style sheet
// that every build writes, as a file of its own. An index page alone is no such sign: any folder of web pages has one.
bool holdsUnlistedSite(const QString& root)
{
    const QFileInfo sheet(PathCodec::join(root, QStringLiteral("KVRDefault.css")));
    return sheet.isFile() && !sheet.isSymLink();
}

// The name of the first product picture that lies directly in root (a folder's canonical path); "" for none.
QString productPictureIn(const QString& root)
{
    for (const QString& file : productSourceFiles()) {
        const QFileInfo picture(file);
        if (picture.isFile() && QFileInfo(picture.absolutePath()).canonicalFilePath() == root)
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

} // namespace

QStringList productSourceFiles()
{
    QStringList files;
    for (const Product& product : std::as_const(project().prefs.products)) {
        const QString path = fw::trim(product.imagePath);
        if (!path.isEmpty())
            files << PathCodec::toNative(path);
    }
    return files;
}

QStringList projectOwnFiles()
{
    QStringList files = productSourceFiles();
    for (const QString& stored : { project().prefs.albumFilePath, project().prefs.CustomPathField,
             project().prefs.CustomLogoPath, project().prefs.BGIMagePath, project().WaterVars.WiPath }) {
        if (!fw::trim(stored).isEmpty())
            files << PathCodec::toNative(fw::trim(stored));
    }
    return files;
}

std::optional<SourceInSiteFolder> sourceInSiteFolders(const QString& root, const FileSet& sources)
{
    if (sources.isEmpty())
        return std::nullopt;
    for (const char* name : { "images", "thumbnails" }) {
        const QString folder = PathCodec::join(root, QLatin1String(name));
        for (const QFileInfo& entry : entriesOf(folder)) {
            if (entry.isFile() && sources.contains(entry.absoluteFilePath()))
                return SourceInSiteFolder { folder, entry.fileName() };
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

bool acceptOutputFolder()
{
    const QString stored = PathCodec::toNative(project().prefs.outputFolder);
    const QFileInfo info(stored);
    // A folder that is no full path would be the folder the program was started in, which nobody chose.
    if (!stored.isEmpty() && !PathCodec::isPosix(stored)) {
        return refuse(
            QStringLiteral("The output folder \"%1\" is not a full path. Please select an output folder.").arg(stored));
    }
    // A folder still to be made holds nothing; a path that is no folder is the build's own failure to report.
    if (stored.isEmpty() || !info.isDir())
        return true;
    const QString root = info.canonicalFilePath();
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
        const QFileInfo entry(root + QLatin1Char('/') + QLatin1String(folder));
        if (entry.isSymLink()) {
            return refuse(QStringLiteral("The folder \"%1\" of the output folder \"%2\" is a link to another place. A "
                                         "build would write and remove files there: please remove the link, or "
                                         "select another output folder.")
                              .arg(QLatin1String(folder), stored));
        }
    }
    if (const auto found = sourceInSiteFolders(root, FileSet(productSourceFiles())))
        return refuse(sourceInSiteFolderMessage(*found));
    // The photos' own folder: the pages would stand beside the full-size originals, unmarked, and uploading the
    // folder as a site publishes them. Asked every time, since each upload does.
    const QString photo = productPictureIn(root);
    if (!photo.isEmpty()
        && !askToBuild(QStringLiteral("The output folder \"%1\" is the folder of your products' pictures (\"%2\"). "
                                      "The site would be written beside the full-size originals, and uploading "
                                      "the folder publishes them too. Build the site there anyway?")
                           .arg(stored, photo)))
        return false;

    if (const auto list = readSiteFileListProject(root)) {
        // A rebuild of the project that built the site there, or of a project never saved, goes on unasked.
        if (list->projectKey.isEmpty() || isOpenProjectKey(list->projectKey))
            return true;
        return askToBuild(QStringLiteral("The folder \"%1\" holds a site built from another project (\"%2\"). Build "
                                         "this project's site there? Its pages and pictures replace the other site's, "
                                         "and the other site's product pages and pictures are removed.")
                              .arg(stored, list->projectName));
    }
    const QStringList foreign = foreignEntries(root);
    if (foreign.isEmpty())
        return true;
    if (holdsUnlistedSite(root)) {
        return askToBuild(QStringLiteral("The folder \"%1\" holds a site that was built without a list of its files "
                                         "(by an earlier version, or from another project). Build this project's "
                                         "site there? Files of the same names are replaced.")
                              .arg(stored));
    }
    return refuse(QStringLiteral("The output folder \"%1\" holds files that no site build wrote (\"%2\"). Please "
                                 "select an empty folder, or the folder of a site built from this project.")
                      .arg(stored, foreign.first()));
}

bool claimSiteFolder(const QString& root)
{
    const QString& projectFile = project().prefs.albumFilePath;
    const QString key = siteListProjectKey(projectFile);
    const QString name = siteListProjectName(projectFile);
    // A rebuild finds its own project named: the entries are read only when the list is written anew.
    if (const auto named = readSiteFileListProject(root);
        named && named->projectKey == key && named->projectName == name)
        return true;
    // The files an earlier list names stay on it, so that the end of this build still knows them.
    std::optional<SiteFileList> list = readSiteFileList(root);
    if (!list)
        list = SiteFileList {};
    list->projectName = name;
    list->projectKey = key;
    return writeSiteFileList(root, *list);
}

bool updateSiteFileList(const QString& root, const QStringList& written, bool finished, const FileSet& keep)
{
    const std::optional<SiteFileList> before = readSiteFileList(root);
    SiteFileList list;
    list.projectName = siteListProjectName(project().prefs.albumFilePath);
    list.projectKey = siteListProjectKey(project().prefs.albumFilePath);
    QSet<QString> listed;
    listed.reserve(written.size());
    list.files.reserve(written.size());
    // A written path below root, relative to it ("" for one that is not).
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    const auto relativeTo
        = [&prefix](const QString& path) { return path.startsWith(prefix) ? path.mid(prefix.size()) : QString(); };
    // A written path below a root in the native form names the same file as root and the relative path joined, so
    // its entry is taken from the path as it stands.
    const bool nativeRoot = PathCodec::toNative(root) == root;
    for (const QString& path : written) {
        const QString relative = relativeTo(path);
        if (relative.isEmpty() || relative == QLatin1String(kSiteFileListName) || listed.contains(relative))
            continue;
        if (auto entry = nativeRoot ? siteFileEntryOf(path, relative) : siteFileEntry(root, relative)) {
            list.files << std::move(*entry);
            listed.insert(relative);
        }
    }
    if (before) {
        for (const SiteFileEntry& old : before->files) {
            if (listed.contains(old.path) || !QFileInfo::exists(PathCodec::join(root, old.path)))
                continue;
            // A page or picture of an earlier build that no product has now: its old prices and cart forms go.
            const QString file = PathCodec::join(root, old.path);
            if (finished && inProductFolder(old.path) && siteFileUnchanged(root, old) && !keep.contains(file)
                && removeFileGuarded(file))
                continue;
            list.files << old;
            listed.insert(old.path);
        }
    }
    return writeSiteFileList(root, list);
}

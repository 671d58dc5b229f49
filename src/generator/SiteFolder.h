#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct ProjectSettings;

class FileSet;
class OutputFolder;

/**
 * What the build knows of the output folder beyond the files it writes: which files in it are the products' own
 * pictures, and the list of its own files that it keeps there (project/SiteFiles.h). Create's question and
 * refusals about the folder (acceptOutputFolder, CreateSite.h) are made of these.
 */

// The products' own pictures: every product image path of the project that names a file, as a native path.
QStringList productSourceFiles(const ProjectSettings& settings);
// The files of the project itself, which a build reads and never writes: the products' pictures, the project file,
// and the files its settings name (page template, logo, background picture, image mark).
QStringList projectOwnFiles(const ProjectSettings& settings);

// A product's own picture in one of the folders the build writes pictures into ("images", "thumbnails").
struct SourceInSiteFolder {
    QString folder; // the folder's full path
    QString file; // the picture's name in it
};
// The first one of the output folder that holds a file of sources; none when neither does.
std::optional<SourceInSiteFolder> sourceInSiteFolders(const OutputFolder& site, const FileSet& sources);
// The refusal that names it.
QString sourceInSiteFolderMessage(const SourceInSiteFolder& found);

// Each of these reaches the output folder through the descriptor the build holds (OutputFolder.h).

// Before a build writes anything into the output folder: the folder's list names the open project, so that a build
// stopped before its end (killed, the machine off) leaves a folder that the next Create knows as this project's. The
// files an earlier list names stay on it. False when the list could not be written.
bool claimSiteFolder(const ProjectSettings& settings, const OutputFolder& site);

// After a build: the list of the site's own files made anew. written: the paths the build wrote (under the output
// folder or not). owned: true for the product files ("pages/p001.html", "images/Mug.jpg") that the build's products
// have, whether the build could write them or not (asked only of files of the earlier list that it did not write). When
// the build finished, the product pages, pictures and thumbnails that the list held from before, that no product has
// any more, that this build did not write and that nobody changed since are removed, except the files of keep: a file a
// product still has stays as it was when the build could not make it anew. The list then names the open project and
// holds what this build wrote and what is left of the earlier list; *earlier, when given, gets the paths of what is
// left of it (relative to the output folder), the files that are still those of an earlier build. False when the list
// could not be written (the write watch in force hears of it).
bool updateSiteFileList(const ProjectSettings& settings, const OutputFolder& site, const QStringList& written,
    bool finished, const FileSet& keep, const std::function<bool(const QString& relative)>& owned = {},
    QStringList* earlier = nullptr);

// After a build that wrote the whole site: the files it noted stale (WriteWatch::noteStale) that it did not write
// again are removed.
void removeStaleFiles(const OutputFolder& site, const QStringList& stale, const QStringList& written);

// Of files (below the output folder), those that are neither among the paths written nor there now as files (a folder
// or a link in a file's place is no file of the site), in path order.
QStringList absentFiles(const OutputFolder& site, const QStringList& files, const QStringList& written);

// After a build: in each folder it wrote into, the files that a build killed before could not rename or remove
// (isLeftoverName, FileCopy.h) are removed. Nothing else is: not a file of the user's, whatever its name.
void removeLeftovers(const OutputFolder& site, const QStringList& written);

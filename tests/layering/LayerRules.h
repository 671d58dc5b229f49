#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

/**
 * The layering rule of src/: the floors of layers.txt, bottom first; a folder uses only its own files and the
 * folders on lower floors. Two checks read it from the program itself, so that it holds for every file added:
 * - the includes of the sources, in every spelling ("folder/File.h", <folder/File.h>, "../folder/File.h");
 * - the symbols of the compiled objects: a name that a folder's objects use and a folder on its own floor or above
 *   defines is a call up, whatever the headers say (a class declared low and defined partly high shows here).
 */
struct LayerViolation {
    QString file; // relative to the source folder, "imaging/ProductPage.cpp"; "stray/" for a folder without floor
    int line = 0;
    QString included; // the include as written, delimiters and all: "\"generator/CreateSite.h\"", "<top/W.h>"
    QString why;

    QString text() const;
};

// Folder name -> floor number, from the text of layers.txt ("# " comments, "N folder folder..." lines). A line that
// cannot be read, or a folder named twice, goes to `errors`.
QMap<QString, int> readFloors(const QString& text, QStringList* errors);

// Every include of every source and header under `sourceDir`'s folders that breaks the rule; a folder that the
// table does not name is reported once, so that no new folder escapes the rule.
QList<LayerViolation> findViolations(const QString& sourceDir, const QMap<QString, int>& floors);

// Pairs of folders that include each other, directly or through others ("a <-> b"), whatever their floors.
QStringList findFolderCycles(const QString& sourceDir);

// ---- symbols ---------------------------------------------------------------------------------------------------

// One compiled object and the folder of src/ its source is in; "" for a file directly in src/ (the wiring above
// every floor).
struct ObjectFile {
    QString folder;
    QString path;
};

// The objects of `paths` (as the build lists a target's objects) with their folders: the first folder of the part
// of each path after `below` (".dir/" for a library's objects). Objects the build generated (moc, resources: a
// folder ending in "_autogen") are left out.
QList<ObjectFile> objectsByFolder(const QStringList& paths, const QString& below);

// A symbol used by the objects of one folder and defined by the objects of a folder on the same floor or above.
struct CallUp {
    QString caller; // folder
    QString definer; // folder
    QString symbol; // demangled: "SiteRun::CreateFormLine(int)"

    // "caller -> definer: symbol", as the list of known calls up spells it.
    QString text() const;
    friend bool operator==(const CallUp&, const CallUp&) = default;
    friend bool operator<(const CallUp& a, const CallUp& b) { return a.text() < b.text(); }
};

// Every call up among the objects, each (caller, definer, symbol) once, sorted. Symbols are read with the nm
// program at `nm`; only strong definitions count (an inline function or a template is defined weakly by every
// object that uses it, on any floor). Files directly in src/ stand above every floor. Objects of a folder without
// a floor are passed over (findViolations reports the folder). On failure no calls, and *error says why.
QList<CallUp> findCallsUp(
    const QList<ObjectFile>& objects, const QMap<QString, int>& floors, const QString& nm, QString* error);

// The list of known calls up: one "caller -> definer: symbol" a line, "#" comment lines and empty lines passed
// over. A line that cannot be read goes to `errors`.
QList<CallUp> readKnownCallsUp(const QString& text, QStringList* errors);

// The calls of `these` that are not in `those`.
QList<CallUp> callsNotIn(const QList<CallUp>& these, const QList<CallUp>& those);

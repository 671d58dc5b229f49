#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

/**
 * The layering rule of src/: the floors of layers.txt, bottom first; a file of a folder includes only from its own
 * folder and from folders on lower floors. Read from the tree itself, so that the rule holds for every file added.
 */
struct LayerViolation {
    QString file; // relative to the source folder, "imaging/ProductPage.cpp"
    int line = 0;
    QString included; // the include as written, "generator/CreateSite.h"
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

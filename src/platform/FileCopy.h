#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

class OutputFolder;

// The longest file name the two writers below can write: they write beside the file under its name and seven
// more characters first (".kx" and four letters, isLeftoverName), and a name on this system's file systems holds at
// most 255 bytes.
inline constexpr qsizetype kMaxReplacedNameBytes = 255 - 7;

// Both writers answer to the write watch in force (WriteWatch.h): a file it keeps is refused, and every write and
// failure is told to it. Without a watch a file is synced to the disk before it replaces the old one (QSaveFile); a
// build's files (under a watch) are not, and the build syncs them together (OutputFolder::sync).

// Copies source over target as one replacement: the target is written whole beside itself and then swapped in, so
// an older file of that name is replaced and a failed copy leaves it as it was. False when reading or writing
// failed; a source that is no regular file is not read.
bool copyFileReplacing(const QString& source, const QString& target);

// Writes bytes as target in the same way: an older file of that name is replaced only when every byte was written.
// False when the file could not be written (the older file is then left as it was), with the reason, the system's
// words for it where it gave some ("No space left on device"), in *error when error is given.
bool writeFileReplacing(const QString& target, const QByteArray& bytes, QString* error = nullptr);

// The files of a site live in folders that others may have filled: a name there may be a link, a hard link or a
// folder swapped for a link while a build runs. These reach them through the output folder opened once
// (OutputFolder.h), one folder at a time and never through a link, so nothing outside it is ever reached.

// As writeFileReplacing, for the file relative below the output folder, except that a link or hard link of that
// name is replaced, never written through, so the file it points to stays as it was. False, with the write watch told
// why, when a folder on the way is a link.
bool writeFileReplacingBeneath(
    const OutputFolder& site, const QString& relative, const QByteArray& bytes, QString* error = nullptr);
// As copyFileReplacing, into the file relative below the output folder in the same way.
//
// A file these two write where no file of that name stands is made without a name in its folder and given the name
// once it is whole: it appears whole or not at all, and nothing else is looked up or renamed for it.
bool copyFileReplacingBeneath(const QString& source, const OutputFolder& site, const QString& relative);

// True for the name of a file that a writer above made beside its target and that a process killed before it
// could rename or remove it left behind: the target's name, ".kx" and four letters or digits. No other file is
// named so, so the next build may remove it.
bool isLeftoverName(QStringView name);
// The name of the target whose writer left the file of such a name.
QStringView leftoverTarget(QStringView name);
// The same test on a name as the system spells it (bytes, not yet a text): true for every name that isLeftoverName
// takes once it is one (and rarely for another), so that a listing passes over the rest without making texts of them.
bool mayBeLeftoverName(const char* name);

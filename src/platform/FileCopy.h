#pragma once

#include <QByteArray>
#include <QString>

// The longest file name the two writers below can write: they write beside the file under its name and seven
// more characters first, and a name on this system's file systems holds at most 255 bytes.
inline constexpr qsizetype kMaxReplacedNameBytes = 255 - 7;

// Both writers answer to the write watch in force (WriteWatch.h): a file it keeps is refused, and every write and
// failure is told to it. Without a watch a file is synced to the disk before it replaces the old one (QSaveFile); a
// build's files (under a watch) are not, and WriteWatch::syncWritten() syncs them together.

// Copies source over target as one replacement: the target is written whole beside itself and then swapped in, so
// an older file of that name is replaced and a failed copy leaves it as it was. False when reading or writing
// failed; a source that is no regular file is not read.
bool copyFileReplacing(const QString& source, const QString& target);

// Writes bytes as target in the same way: an older file of that name is replaced only when every byte was written.
// False when the file could not be written (the older file is then left as it was), with the reason, the system's
// words for it where it gave some ("No space left on device"), in *error when error is given.
bool writeFileReplacing(const QString& target, const QByteArray& bytes, QString* error = nullptr);

// As writeFileReplacing, but a link named target is replaced by the file, never written through, so the file it
// points to stays as it was: for a name in a folder that others may have filled.
bool writeFileReplacingName(const QString& target, const QByteArray& bytes, QString* error = nullptr);

// The files of a site live in folders that others may have filled: a name there may be a link, a hard link or a
// folder swapped for a link while a build runs. These open the folders from root one at a time, never through a link
// (root itself is the folder the user chose, and may be one), so nothing outside root is ever reached.

// The folder relative ("" for root itself, "pages", "a/b") opened for reading as a descriptor the caller closes; -1
// when a folder on the way is missing, is no folder or is a link (errno tells which).
int openFolderBeneath(const QString& root, const QString& relative);
// Makes the folder relative below root and the folders above it that are missing, never through a link; true when
// it is a folder of root afterwards.
bool makeFolderBeneath(const QString& root, const QString& relative);
// As writeFileReplacingName, for the file relative below root (its folder opened as above): a link or hard link of
// that name is replaced, never written through. False, with the write watch told why, when a folder on the way is
// a link.
bool writeFileReplacingBeneath(const QString& root, const QString& relative, const QByteArray& bytes);
// As copyFileReplacing, into the file relative below root in the same way.
//
// A file these two write where no file of that name stands is made without a name in its folder and given the name
// once it is whole: it appears whole or not at all, and nothing else is looked up or renamed for it.
bool copyFileReplacingBeneath(const QString& source, const QString& root, const QString& relative);

#pragma once

#include "sitekit/ProgramTemplate.h"

#include <QByteArray>
#include <QString>

struct SiteRun;

/**
 * The step by which the order scripts and their companion files reach the output folder prefs.outputFolder. Every
 * script carries the marker line of its language at its head, so that a build can tell the scripts it wrote from
 * files the merchant put there and remove the marked scripts it no longer writes; data files carry none. Files are
 * written whole (an older file is replaced only by a complete one) as the bytes given.
 * While the site's writers are redirected to a demonstration folder (SiteOutput.h) nothing is written, and the
 * writers go on as if it had been.
 */
class SiteWriter;

namespace ScriptFile {

// The words of the marker line.
inline constexpr char kMarker[] = "Kestrix order script: written by the site build, removed by it when no longer due";

// The marker as the first line of a PHP file: a PHP block of its own that prints nothing (PHP drops the line end
// after "?>").
QString phpMarkerLine();
// The marker as a line of an ASP page, ended by a carriage return.
QString aspMarkerLine();

// Writes name into the output folder, with the classic creator and type prefs.indexcreator and prefs.indextype1
// when withCreatorType. False when the name is refused or the file cannot be written.
bool write(const SiteRun& run, const QString& name, const QByteArray& bytes, bool withCreatorType);
// Writes the PHP program the build made as name, with the marker line at its head and the classic creator and type.
bool writePhp(const SiteRun& run, const QString& name, const ProgramTemplate::Code& program);
// Writes name into folder of the output folder (made where missing): the files the build puts into the folder where
// the order scripts keep their records. Never marked, never removed by a build.
bool writeInFolder(const SiteRun& run, const QString& folder, const QString& name, const QByteArray& bytes);

// The blank page that stands in each folder of the order scripts' data folder, so that no web server lists what the
// folder holds: the build writes it, and the scripts (the order scripts, the coupon lookup, the ASP order script)
// write it where they make such a folder.
QString dataFolderBlankPage();

// The PHP routines of the template at path (relative to resources/site/) without their opening "<?php" line, to be
// placed inside a script: the hourly counts ("sitekit/hour-counts.php") that the order scripts and the coupon lookup
// keep.
ProgramTemplate::Code phpRoutines(const QString& path);

// True when the file at path begins with a marker line.
bool isMarked(const QString& path);
// The same for the file name of the site's own folder, read through the output folder (SiteWriter).
bool isMarked(const SiteWriter& site, const QString& name);

} // namespace ScriptFile

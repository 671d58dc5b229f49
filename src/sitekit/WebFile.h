#pragma once

#include "sitekit/ProgramTemplate.h"

#include <QString>
#include <QStringView>

#include <initializer_list>

struct SiteRun;

// Writes one generated web file (page, script, style sheet) into the run's output folder (SiteRun::output), in folder
// ("" for the output folder itself) under name, as UTF-8, with the classic creator and type prefs.indexcreator and
// prefs.indextype1 of the run's settings. False when the name is refused or the file cannot be written; the caller
// shows its message.
bool writeWebFile(const SiteRun& run, const QString& folder, const QString& name, const QString& text);
// The same for the text of the pieces one after another (SiteWriter::writeTextPieces).
bool writeWebFile(
    const SiteRun& run, const QString& folder, const QString& name, std::initializer_list<QStringView> pieces);
// The same for a script file (.js) the build made as code.
bool writeWebFile(const SiteRun& run, const QString& folder, const QString& name, const ProgramTemplate::Code& script);

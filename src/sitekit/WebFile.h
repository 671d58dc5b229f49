#pragma once

#include "sitekit/ProgramTemplate.h"

#include <QString>
#include <QStringView>

#include <initializer_list>

// Writes one generated web file (page, script, style sheet) into the output folder (siteOutput(): the build's, else
// prefs.outputFolder unless redirected), in folder ("" for the output folder itself) under name, as UTF-8, with the
// classic creator and type prefs.indexcreator and prefs.indextype1. False when the name is refused or the file cannot
// be written; the caller shows its message.
bool writeWebFile(const QString& folder, const QString& name, const QString& text);
// The same for the text of the pieces one after another (SiteWriter::writeTextPieces).
bool writeWebFile(const QString& folder, const QString& name, std::initializer_list<QStringView> pieces);
// The same for a script file (.js) the build made as code.
bool writeWebFile(const QString& folder, const QString& name, const ProgramTemplate::Code& script);

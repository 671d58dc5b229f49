#pragma once

#include <QString>
#include <QStringList>

/**
 * The file and folder choosers of the main window and of the project commands it starts. The program shows the
 * platform's dialogs; tests install their own and answer in advance, so that no dialog ever waits for a user.
 */
class FileChoosers {
public:
    virtual ~FileChoosers() = default;
    // A folder chooser; "" when cancelled.
    virtual QString chooseFolder(const QString& title, const QString& acceptCaption, const QString& startFolder);
    // An open-file chooser offering the given name filters; "" when cancelled.
    virtual QString chooseOpenFile(const QString& title, const QString& startFolder, const QStringList& nameFilters);
    // A save chooser; "" when cancelled.
    virtual QString chooseSaveFile(const QString& title, const QString& proposedPath, const QStringList& nameFilters);
};

// The installed choosers: the platform's dialogs until another is installed.
FileChoosers& fileChoosers();
// Installs choosers (not owned); nullptr goes back to the platform's dialogs.
void setFileChoosers(FileChoosers* choosers);

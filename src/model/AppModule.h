#pragma once

#include "model/RecentItemsManager.h"

#include <QString>
#include <QStringList>

/**
 * The program-wide values of the application object that the rest of the program reads: the line end and path
 * separator of stored texts, the media-layer flag, the version texts, the save-prompt answer, the recent items and
 * the folders picked while a project was loading. Start-up fills it; the window-side application class handles
 * the events and menus.
 */
struct AppModule {
    QString KCr; // carriage return, set at start-up
    QString kBreak; // ":", set at start-up
    int quick = 0; // 1 when the media layer is present (always, here, once start-up has run)
    QString CurrentVersionKVR; // version text, built at start-up
    QString ZQVersion; // settings version of the project file, restored and written by the project code
    bool PromptSave = false; // set true by the save prompt's Cancel button: ends the New command
    RecentItemsManager RecentItems;
    QStringList tempfolders; // folders picked for missing images while loading; only grows

    // Back to the values before start-up: empty texts, 0, false, an empty recent list with limit 0.
    void reset();
};

// The application's values, reached everywhere as the rest of the program names them (`App.KCr`).
extern AppModule App;

// The version text: "major.minor.third " followed by " Alpha n" or " Beta n" for those stages (stage compared
// without regard to case), nothing for the others. 2.1.3 final gives "2.1.3 ", beta 4 gives "2.1.3  Beta 4".
QString makeVersionText(int major, int minor, int third, const QString& stage, int nonRelease);

#pragma once

#include <QStringList>

class Application;

// What the first start-up of the test program left behind, taken right after Event_Open.
struct FirstStart {
    QStringList messages; // messages shown during start-up
    QStringList questions; // questions asked during start-up (each answered No)
    bool defaultFoldersWritten = false;
    bool mainWindowShown = false;
    QStringList openRecentEntries; // captions of the Open Recent submenu, separators as "-"
};

// The one application object of the test program, with its handlers bound and Event_Open run once on a first run
// (no recent-items file, no "defaultfolders.txt", no "main_prefs").
Application& startedApplication();
const FirstStart& firstStart();

// Captions of a menu's entries, separators as "-".
class QMenu;
QStringList captions(const QMenu& menu);

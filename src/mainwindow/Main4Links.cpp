#include "mainwindow/Main4Links.h"

#include "platform/Progress.h"

// >>> Windows of this folder that are not in the program yet. Each call below is replaced by the window's own
// accessor once it is here: AddText (showAddTextWindow), ProgressWin (showBuildProgress, hideBuildProgress),
// Main1 (hideMain1).

void showAddTextWindow()
{
}

Progress& showBuildProgress()
{
    static NullProgress none;
    return none;
}

void hideBuildProgress()
{
}

void hideMain1()
{
}

// <<<

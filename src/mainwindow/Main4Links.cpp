#include "mainwindow/Main4Links.h"

#include "mainwindow/AddText.h"
#include "mainwindow/ProgressWin.h"

void showAddTextWindow()
{
    AddText& window = addText();
    window.show();
    window.raise();
    window.activateWindow();
}

Progress& showBuildProgress()
{
    ProgressWin& window = progressWin();
    window.beginBuild(); // application-modal while the build runs
    return window;
}

void hideBuildProgress()
{
    progressWin().Hide();
}

void hideMain1()
{
    // The hidden product window is never shown, so there is nothing to hide.
}

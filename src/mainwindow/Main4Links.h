#pragma once

class Progress;

/**
 * The main window's calls into the other windows of its folder: the add products window, the progress window, the
 * hidden product window and the new-project prompt. They are gathered here so that each is made in one place.
 */

// Shows the "Add Text, Image, Folder" window (its one instance).
void showAddTextWindow();
// Shows the progress window for a build, application-modal, and returns what the build reports to.
Progress& showBuildProgress();
// Hides the progress window; harmless when it is hidden.
void hideBuildProgress();
// Hides the hidden product window (it is never shown; hiding it has no visible effect).
void hideMain1();

#pragma once

// The note on viewing a site's pages from the disk, shown once per run of the program: by the first site build and
// by the first ad hoc sample page, whichever comes first (prefs.ShowedMacWarning).
void showLocalViewingWarningOnce();

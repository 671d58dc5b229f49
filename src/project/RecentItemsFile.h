#pragma once

#include <QString>

class RecentItemsManager;

// The recent-items file (in the per-user config folder); "" after a failure, which is reported.
QString RecentItemsFile();

// Start-up: fills the manager from the recent-items file when it exists. A file that exists but cannot be read is
// reported and leaves the list as it was; a missing file is no failure.
void loadRecentItems(RecentItemsManager& manager);

// Writes the default-folders file, then the recent items of App into the recent-items file. The new file replaces
// the old one only once it is complete; when it cannot be written the old file stays and the failure is reported.
void SaveRecentItems();

#pragma once

#include "model/Prefs.h"
#include "model/SettingsTable.h"

/**
 * The application settings of the project file: one row per element, in the order the writer writes them, from
 * "outfield" to the rows that end the section. The writer walks the rows in order; the settings dispatcher finds a
 * tag in them without regard to case; the tests use the same rows.
 *
 * Most rows carry a `prefs` member. A few carry a setting of another module (the option rows and gateway settings of
 * `shoppingcart`, `App.ZQVersion`) and act on that module's one instance, whatever Prefs object they are given.
 * Rows that reach the main window (the output-folder mark, the shipping column) do not touch it while a file is
 * loading: they note the effect in PrefsLoadEffects, and the loader passes it on once the whole file has loaded.
 */
SettingTable<Prefs> prefsSettingRows();

// Window effects noted by the rows while a file loads; the loader hands them to the window when the load succeeds.
struct PrefsLoadEffects {
    bool showOutputFolderMark = false; // an "outfield" element with content was read
    bool setShipColumn = false; // an "indship" element was read
    bool undecryptable = false; // a protected value could not be decrypted and was kept as it stands
};
PrefsLoadEffects& prefsLoadEffects();

// Entry 0 of prefs.SelectedProcessType's twelve processor flags is prefs.BevelNone; codes outside 0..11 select it.
void setProcessorFlagsFromCode(int code);

// The ECHO merchant PIN as the "EchOpin" element holds it: the protected form, never the PIN in the clear. Throws
// std::runtime_error when no key can be had, so that the save fails instead of writing the PIN away.
QString echoPinForFile(const QString& pin);
// The PIN from an "EchOpin" element: protected content is decrypted; content that cannot be decrypted is kept as
// it stands (so the next save writes it back unchanged) and reported; plain content from older files is the PIN.
QString echoPinFromFile(const QString& content);

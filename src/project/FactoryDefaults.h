#pragma once

#include <QString>

#include <array>

// The factory values of a new project: the few values that no element of the file carries, then
// ShoppingCart::ShoppingCartSetPrefsOnLoad, which loads the factory column of every settings table. Start-up calls it
// once, before "main_prefs" is read. A failure shows "Error in CreateLoadSettingsXMLDefault" and keeps what was set
// until then.
void CreateLoadSettingXMLDefault();

// A project from nothing, as the program's first start has it: every project module back to its start values, then
// the built-in values and the factory defaults; no products. What belongs to the running program and not to a
// project stays: the open file's name, the default and last used folders, the currency sign the main window shows,
// the local-viewing warning once given, a build's Cancel and the list of saved watermark setups.
void applyFactoryProject();

// The factory names of the 30 common option rows: rows 0 to 9 are print sizes, rows 10 to 29 have none.
const std::array<QString, 30>& factoryOptionNames();

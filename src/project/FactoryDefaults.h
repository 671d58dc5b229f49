#pragma once

#include <QString>

#include <array>

// The factory values of the page, caption and layout settings and of a few cart texts, then the cart's own factory
// values (which give seven page settings their final value). Start-up calls it once, before "main_prefs" is read;
// nothing else does. A failure shows "Error in CreateLoadSettingsXMLDefault" and keeps what was set until then.
void CreateLoadSettingXMLDefault();

// The factory names of the 30 common option rows: rows 0 to 9 are print sizes, rows 10 to 29 have none.
const std::array<QString, 30>& factoryOptionNames();

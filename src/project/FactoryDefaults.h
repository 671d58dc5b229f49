#pragma once

// The factory values of the page, caption and layout settings and of a few cart texts, then the cart's own factory
// values (which give seven page settings their final value). Start-up calls it once, before "main_prefs" is read;
// nothing else does. A failure shows "Error in CreateLoadSettingsXMLDefault" and keeps what was set until then.
void CreateLoadSettingXMLDefault();

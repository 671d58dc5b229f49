#pragma once

#include "widgets/SettingsForm.h"

#include <QString>

#include <vector>

/**
 * What the site properties window's controls show: one binding row per control (control, setting, link kind), in
 * the order in which the window loads them, and the check boxes that enable other controls. The window walks the
 * rows to open and to save; the tests walk them to set every setting and to read it back.
 */
namespace mainsettings {

const std::vector<settings::Binding>& bindings();
const std::vector<settings::EnablingPair>& enablingPairs();

// The checks of single fields: the reason a text cannot be stored, or "".
QString plainNumber(const QString& shown); // fee, minimum order, tax rate
QString startNumber(const QString& shown); // a whole number from 1
QString pixelHeight(const QString& shown); // image heights: a whole number above 0
QString indexName(const QString& shown); // a page name of the site, as the loader takes ("" takes the default)
QString cookieName(const QString& shown); // usable by the cart scripts ("" or blanks take the default)
QString cookiePath(const QString& shown); // begins with "/" ("" or blanks take the default)

} // namespace mainsettings

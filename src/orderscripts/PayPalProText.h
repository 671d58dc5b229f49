#pragma once

#include "sitekit/ProgramTemplate.h"

#include <QString>

struct SiteRun;

// What the PayPal Pro page writers share: the writing step and the names the pages give one another.
namespace PayPalPro {

// Writes one page of the set into the root of the output folder, as an order script with its marker line first:
// trimmed at both ends when asked, every carriage return made a line feed. Shows "Error in PHPemail" and returns
// false when the page cannot be written.
bool writePage(const SiteRun& run, const QString& name, const ProgramTemplate::Code& program, bool trim);

// The cart page, to which a cancelled checkout returns; the store's first index page.
QString cartPageName(const SiteRun& run);
QString indexPageName(const SiteRun& run);

} // namespace PayPalPro

#pragma once

#include <QString>

struct SiteRun;

// The store's keyword search, which runs wholly in the shopper's browser over the site owner's "list.js".

// Writes the search page "search" + prefs.filesuffix into the output folder, framed by the site template.
// Reports its own failure ("Error in createSearchPage").
void CreateSearchPage(const SiteRun& run);

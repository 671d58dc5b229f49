#pragma once

#include <QString>

struct SiteRun;

// The search box (caption, keyword field "keywords", submit button) for a form sent to the search page; empty text
// while the search is switched off. The index pages and the product pages show it.
QString CreateSearch(const SiteRun& run);

// True when the search box's form cannot hold the page's rows: with Google Checkout each row has a buy-now form of
// its own, which may not stand inside another form. The page then writes the empty search form from
// detachedSearchForm() apart from the rows, and the search box's fields name it in their form attribute.
bool searchFormDetached(const SiteRun& run);
// The empty form "form" that the detached search box sends: its address is the search page, up `depth` folders.
QString detachedSearchForm(const SiteRun& run, int depth);

#pragma once

#include <QString>

#include "sitekit/SiteRun.h"

// The index page's price list for the products of the page being written: its entries and counts (one entry for
// every ticked option with an outside checkout, else one for each product with a positive price), the run's priced
// items with the page's added (what the order scripts learn) and the page's cart script block (JStext). The driver
// keeps it in the run (run.prices()) before the rows are written. The run is taken mutably only for the texts the cart
// script keeps for the rest of the run; its counters are read, not advanced.
SiteRun::PriceList CreateJavaScript(SiteRun& run);

// The rows of product i of the index page being written: its first cell, description, price entries and cart
// controls, from the run's price list (run.prices()). Advances the item number, entry and stripe in `counters` (the
// build's run.counters); nothing for a product outside the option lists.
QString CreateFormLine(SiteRun& run, SiteRun::RowCounters& counters, int i);
// The first cell of product i's rows: its thumbnail or name linking its own page, whose picture, thumbnail and page
// it writes first (imgCreate).
QString CreateName(SiteRun& run, int i);
// What the first cell's writer made of a product's files: its page written, a thumbnail of it that the site holds.
struct NameCellFiles {
    bool page = false;
    bool thumbnail = false;
};
// The same, with the address of product i's page ("pages/" and its encoded name) when the caller has it already;
// a null pageAddress works it out. The cell links only a page that was written and shows only a thumbnail that the
// site holds: a product whose picture cannot be read shows its name alone. *files, when given, tells which.
QString CreateName(SiteRun& run, int i, const QString& pageAddress, NameCellFiles* files = nullptr);

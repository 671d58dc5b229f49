#pragma once

#include "sitekit/SiteRun.h"

#include <QString>

namespace shoppingcartJavascript {

/**
 * The order table of product i's own page (i indexes the build's product list): the
 * navigation line to the neighbouring product pages, the index, album and e-mail-a-friend links, the column titles,
 * one row per option of the product (or one pull-down row), the order total and item count, the View Cart and
 * Checkout buttons and the hidden fields. With PayPal or Google Checkout the option rows carry their buy links
 * instead of the cookie cart's controls. The page writer places it inside the page's form named "form"; the
 * product page script (CreateJSCookieInd) names the same controls. Reads the run's price list; of `counters` (the
 * build's run.counters) it reads the item and product numbers and turns only the product pages' stripe. On a failure
 * "error in createJSBody" and the text built so far.
 */
QString CreateJSBody(SiteRun& run, SiteRun::RowCounters& counters, int i);

} // namespace shoppingcartJavascript

#pragma once

#include <QString>

#include "sitekit/SiteRun.h"

/**
 * The store's price rules beside the order scripts, for the check that every order script runs before it charges,
 * mails or stores an order ("kx_check_order" in "orderkit.php"), and for the current prices the cart pages ask
 * ("orderprices.php"). Each is data, not code: the marker line, the exit line "<?php exit; __halt_compiler();", then
 * one line of JSON. The scripts read them as text at every request, never include them, so an opcode cache that never
 * looks at a file again still checks an order against the prices of the build uploaded last. Requested on its own,
 * each prints nothing.
 */
namespace ShoppingcartProcessing {

// The layout of the rules' and items' data, which the order scripts check before they read them: an order script of
// another layout refuses orders rather than misread them.
inline constexpr int kRulesFormat = 1;

// "orderrules.php": {"format", "build", "items", "checkout", "currency", "indship", "fee", "minimum", "discount",
// "coupons", "tax", "shipping", "asked"}: the rules the settings give (amounts are decimal text, at most six
// decimals); the stamp `build` of the order scripts written with them, which "process.php" and "orderkit.php" carry
// too, so the scripts tell a copy that an opcode cache kept from an earlier upload from the files uploaded; and the
// stamps of the rest of the upload the scripts read or take orders from: `items`, the MD5 digest (hex) of the data of
// "orderitems.php" as written with them (itemsDigest; none where no such file is written), and `checkout`, the file
// name and stamp of the checkout page the run writes (run.prices().checkoutPage; none where the scripts are written
// without it), so that an upload that is not whole, or an order sent from a copy of another upload's page, is told
// apart.
QString CreateOrderRulesPHP(const SiteRun& run, const QString& build, const QString& itemsDigest);

// "orderadhoc.php": the ad hoc items the project records, with their prices, own shipping and names. A file of its
// own, so that the ad hoc cart maker can make a new item sellable without a build (publishAdHocItems). It is data,
// not code: the marker line, the exit line "<?php exit; __halt_compiler();", then one line of JSON, an object by
// cart number of {"cost", "ship", "typed", "name"}; the order scripts read it at every order (kx_adhoc_items), so
// an opcode cache never keeps an old list.
inline constexpr char kAdHocRulesFile[] = "orderadhoc.php";
QString CreateOrderAdHocPHP(const SiteRun& run);

// Whether an ad hoc item the project records can be ordered on the built site in the output folder as it stands.
enum class AdHocPublished {
    Sellable, // the site's order scripts know it now, or no script of the store checks the items of an order
    NeedsBuild, // the site must be created again (order scripts of an older build, none yet, or the file unwritable)
};
// Writes the ad hoc items' file anew into the output folder where the built site's order scripts read it as data;
// scripts of an older build, which include the file as code, need a build first.
AdHocPublished publishAdHocItems(const SiteRun& run);

// "orderitems.php": {"format", "items"}: the price, own shipping and name of every item number the pages of the last
// build sell, an object by item number of {"cost", "ship", "name"}: the run's price list's items (run.prices()).
QString CreateOrderItemsPHP(const SiteRun::PriceList& prices);

} // namespace ShoppingcartProcessing

#pragma once

#include <QString>

/**
 * The store's price rules as PHP data beside the order scripts, for the check that every order script runs before
 * it charges, mails or stores an order ("kx_check_order" in "orderkit.php"). Each file prints nothing when
 * requested on its own. The build's own rules return their data to the script that includes them; what changes
 * without a build (the ad hoc items) is read as data.
 */
namespace ShoppingcartProcessing {

// "orderrules.php": the rules the settings give: currency, each item's own shipping, the fee, the minimum order,
// the discount levels, the coupons, the sales tax with its regions, the shipping mode, methods, ranges and prices.
QString CreateOrderRulesPHP();

// "orderadhoc.php": the ad hoc items the project records, with their prices, own shipping and names. A file of its
// own, so that the ad hoc cart maker can make a new item sellable without a build (publishAdHocItems). It is data,
// not code: the marker line, the exit line "<?php exit; __halt_compiler();", then one line of JSON, an object by
// cart number of {"cost", "ship", "typed", "name"}; the order scripts read it at every order (kx_adhoc_items), so
// an opcode cache never keeps an old list.
inline constexpr char kAdHocRulesFile[] = "orderadhoc.php";
QString CreateOrderAdHocPHP();

// Whether an ad hoc item the project records can be ordered on the built site in the output folder as it stands.
enum class AdHocPublished {
    Sellable, // the site's order scripts know it now, or no script of the store checks the items of an order
    NeedsBuild, // the site must be created again (order scripts of an older build, none yet, or the file unwritable)
};
// Writes the ad hoc items' file anew into the output folder where the built site's order scripts read it as data;
// scripts of an older build, which include the file as code, need a build first.
AdHocPublished publishAdHocItems();

// "orderitems.php": the price and own shipping of every item number the pages of the last build sell.
QString CreateOrderItemsPHP();

} // namespace ShoppingcartProcessing

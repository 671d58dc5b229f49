#pragma once

#include <QString>

/**
 * The store's price rules as PHP data beside the order scripts, for the check that every order script runs before
 * it charges, mails or stores an order ("kx_check_order" in "orderkit.php"). Each file returns its data to the
 * script that includes it and prints nothing when requested on its own.
 */
namespace ShoppingcartProcessing {

// "orderrules.php": the rules the settings give: currency, each item's own shipping, the fee, the minimum order,
// the discount levels, the coupons, the sales tax with its regions, the shipping mode, methods, ranges and prices,
// and the ad hoc items the project records.
QString CreateOrderRulesPHP();

// "orderitems.php": the price and own shipping of every item number the pages of the last build sell.
QString CreateOrderItemsPHP();

} // namespace ShoppingcartProcessing

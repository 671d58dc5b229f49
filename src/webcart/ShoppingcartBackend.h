#pragma once

#include <QString>

/**
 * The writers of the store's cart pages: "checkout" with the page suffix (titled "View Cart", where the
 * Checkout buttons lead) and "viewcart" with the suffix ("Configure Shipping Options", where the View Cart buttons
 * lead). Each page is built as one text from the settings and written whole into the output folder; in the
 * shopper's browser it reads the cart cookie, lists the items with their quantity boxes and Change and Delete
 * controls, adds the discount, tax, fee, shipping and total lines, offers the shipping methods, the tax regions
 * and the coupon box, and leads on to the checkout page, PayPal Pro's express checkout or Google Checkout.
 *
 * Every action of the shopper (a quantity, a delete, Empty Cart, a shipping method, a tax region, a coupon)
 * stores the cart and reloads the page once; loading the page never reloads it. Amounts are whole cents.
 * Everything the cart cookie holds is shopper data and reaches the page escaped for where it lands; items that
 * could not be shown safely are left out.
 *
 * The build calls CreateShoppingCartPage(true), then (false), then the checkout page writer; the coupon window
 * and the ad hoc sample page make the same calls outside a build.
 */
namespace ShoppingcartBackend {

// Writes "checkout" + prefs.filesuffix (checkoutVariant true) or "viewcart" + prefs.filesuffix into
// prefs.outfield. A page that cannot be written shows "Error in CreateShoppingCartPage" and the old file stays.
void CreateShoppingCartPage(bool checkoutVariant);

// The shipping price table and the method select `Ship_cost` of the "checkout" page: empty when no shipping mode
// is on (with each item's own shipping, only the select's caption). On a failure shows "Error in Shipping
// Options" and returns the empty text.
QString CreateShipOptions();

// Script functions that put cart values into markup: cartText(s) escapes a value for HTML text and attribute
// values; cartName(s) shows an item name as text, with the thumbnail picture that the product rows put in front
// of it shown as a picture. Both pages define them once in their script.
QString JSCartValueFunctions();

// Checks the settings that the cart and checkout scripts take as numbers (shipping prices and bounds, the sales
// tax rate, the minimum order, the discount levels); each bad value is reported through notifier() with its
// name. False when any was bad: the build then stops before it writes a page.
bool checkCartPageSettings();

} // namespace ShoppingcartBackend

namespace shoppingcartJavascript {

// The shipping script of the cart page: AddShip(selected), which charges the chosen method's price for the cart
// and stores it; SetShip(), which shows the stored method in the select; SetShip2(), which corrects a stored
// shipping total that does not fit the cart (a changed item count or subtotal, changed settings) without
// reloading. Empty when no shipping mode is on. On a failure shows "Error in JSShipping" and returns the empty
// text.
QString JSShipping();

} // namespace shoppingcartJavascript

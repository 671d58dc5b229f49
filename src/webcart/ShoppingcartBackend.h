#pragma once

#include <QString>

struct SiteRun;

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
// prefs.outputFolder. A page that cannot be written shows "Error in CreateShoppingCartPage" and the old file stays.
void CreateShoppingCartPage(SiteRun& run, bool checkoutVariant);

// The shipping price table and the method select `Ship_cost` of the "checkout" page: empty when no shipping mode
// is on (with each item's own shipping, only the select's caption). On a failure shows "Error in Shipping
// Options" and returns the empty text.
QString CreateShipOptions(const SiteRun& run);

// Script functions that put cart values into markup: cartText(s) escapes a value for HTML text and attribute
// values; cartName(s) shows an item name as text, with the thumbnail picture that the product rows put in front
// of it (with or without its alt text) shown as a picture of the site's thumbnails folder, built afresh from its
// address and alt text so that no markup of the cookie reaches the page; cartPlainName(s) is the name alone, as
// plain text, for the payment services. Both pages define them once in their script.
QString JSCartValueFunctions();

// Checks the settings that the cart and checkout scripts take as numbers (shipping prices and bounds, the sales
// tax rate, the minimum order, the discount levels); each bad value is reported through notifier() with its
// name. False when any was bad: the build then stops before it writes a page.
bool checkCartPageSettings(const SiteRun& run);

// ---- The checkout page "checkout1"

// Writes "checkout1" + prefs.filesuffix, or "checkout1.php" when the cart page posts the cart
// (shoppingcart.FinalCheckoutPost): the order table read from the cart with every total, the billing, payment and
// shipping sections and the order comments, and the order form "form77" sent to the chosen processor (or, when
// PayPal is offered beside it, to PayPal's web cart without card data). Also writes the search page and, through
// the form tag, the order scripts. A page that cannot be written shows "Error in CreateCheckoutPage in
// ShoppingCart" and the old one stays. The flag has no effect.
void CreateCheckoutPage(SiteRun& run, bool flag);

// The PHP that heads "checkout1.php" when the cart is posted: rebuilds the cart from a POST of the store's own
// pages into $my_body and the cart cookie; anything else leaves the cart alone. Empty when the cart is not posted.
QString ProcessPOSTData(const SiteRun& run);
// The opening tag of the order form "form77" for the chosen processor (with the form-mail service's two fields, or
// the Payflow Link amount field); writes the processor's order scripts and removes the marked order scripts of
// other processors.
QString CreateFormPostTag(SiteRun& run);
// The billing section with the payment method bar at its head; the flag has no effect.
QString CreateBill(const SiteRun& run, bool flag);
// The payment method bar: the payment types and, where the processor takes card data, the card rows.
QString CreateBillBar(const SiteRun& run);
// The shipping address section with the same-as-billing box, followed by the order comments; the flag has no
// effect.
QString CreateShip(const SiteRun& run, bool flag);
// The order comments box.
QString CreateComments(const SiteRun& run);

} // namespace ShoppingcartBackend

namespace shoppingcartJavascript {

// The shipping script of the cart page: AddShip(selected), which charges the chosen method's price for the cart
// and stores it; SetShip(), which shows the stored method in the select; SetShip2(), which corrects a stored
// shipping total that does not fit the cart (a changed item count or subtotal, changed settings) without
// reloading. Empty when no shipping mode is on. On a failure shows "Error in JSShipping" and returns the empty
// text.
QString JSShipping(const SiteRun& run);

} // namespace shoppingcartJavascript

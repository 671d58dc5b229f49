#pragma once

#include <QString>

#include "sitekit/ProgramTemplate.h"

#include "sitekit/SiteRun.h"

/**
 * The writers of the shopper's cart script. Each returns a piece of JavaScript (or a whole script element where
 * noted) built from the settings and the build state (ShoppingcartFrontEnd); none writes a file or changes a setting.
 * The page writers paste the pieces into their pages:
 *
 *  - index page head: CreateJSCookieMain() inside a script element (the build driver's CreateJavaScript);
 *  - product page head: CreateJSCookieInd(p) (a whole script element); its form: CreateJSBody(p) (ProductOrderTable.h);
 *  - cart pages: JSInitVariables, JS_coupon (coupons on), JSGetAllCookie, JSWriteCookie, JSOpenIn, JSRound;
 *  - checkout page: JSInitVariables, JSGetAllCookie, JSOpenIn, JSRound, JSsameasbill;
 *  - ad hoc window: JSSetCookieandRedirect; search page: JScreateRequestObject.
 *
 * The cart lives in cookies as the cart record: the fields ShipTotal, X1 (tax region), X2 (fee), X3 (shipping
 * method), X4 (redeemed coupon line) and then per item number, description, cost, shipping, quantity and, with
 * comments on, the comment, each escaped and followed by "^~^". The record is cut between items into chunk cookies
 * named CookieName, CookieName1 ... CookieName14, none over 4,096 bytes; chunk 0 ends with "!" and the number of
 * numbered chunks that belong to it, so the reader never joins chunks left from an older, longer cart. Every
 * writer and eraser uses the path shoppingcart.CookiePath.
 *
 * A writer that fails shows its fixed message ("Error in JSSetCookie" ...) and returns the empty text.
 */
namespace shoppingcartJavascript {

// Page globals shared by every cart script of a page.
QString JSInitVariables(SiteRun& run);
// round(number): the amount at two decimals (text "12.00", "12.50", or a number such as 19.99), in whole cents.
QString JSRound();
// OpenIn(NewLocation): goes to the page and returns false.
QString JSOpenIn();
// SAB(): copies the checkout form's billing fields into the shipping fields present on the page.
QString JSsameasbill(const SiteRun& run);

// Calculate(): the cart subtotal (in whole cents) into the field "total", the line totals of the page's rows
// through lineTotalClauses, with each item's own shipping the shipping total, and with countAllowed and the
// item-count setting the number of items into "totalincart".
QString JSCalculate(SiteRun& run, const ProgramTemplate::Code& lineTotalClauses, bool countAllowed);
// setCookie(...): adds or updates the item through clauseText, recomputes the totals and stores the cart.
QString JSSetCookie(SiteRun& run, const ProgramTemplate::Code& clauseText, bool productPage);
// WriteCookie(): stores the page's cart.
QString JSWriteCookie(SiteRun& run);
// getallCookie(): the cart record read back from its chunks by name, decoded; "" when there is no cart.
QString JSGetAllCookie(SiteRun& run);
// Statements (inside a function, after CookieAll = getallCookie() gave a record that is not empty) that read the
// record into ShipTotal, X1 to X4 and the item arrays, leaving out items that could not be shown or added up
// safely (an item number with quotes or markup characters, a price or shipping cost that is no plain number, a
// quantity that is no whole number up to 99999). The cart and checkout pages read the cart with them.
ProgramTemplate::Code JSReadRecord(SiteRun& run);

// The index page script (no script element) for the page's price list `prices`; the short form with PayPal or Google
// Checkout.
QString CreateJSCookieMain(SiteRun& run, const SiteRun::PriceList& prices);
// The product page script of product p of the page, a whole script element; "" when p has no option list.
QString CreateJSCookieInd(SiteRun& run, int p);

// The ad hoc add-and-redirect script, a whole script element: its setCookie adds the item to the shopper's cart
// (read from the cookies first), stores it and opens the cart page. The text argument has no effect.
QString JSSetCookieandRedirect(SiteRun& run, const QString& text, bool flag);

// The cart page's coupon check: checkIt(code) asks "coupon.php" and showIt(reply) reports it and keeps a valid
// coupon in X4. Lines end with "\n".
QString JS_coupon(const SiteRun& run);

// createRequestObject(): reads the "keywords" pairs of the page's address and, with callSearch, hands each
// decoded value to search(); without a query it calls CreateForm().
QString JScreateRequestObject(bool callSearch);

} // namespace shoppingcartJavascript

#pragma once

#include "sitekit/ProgramTemplate.h"
#include "sitekit/TaxRegions.h"

#include <QList>
#include <QString>

#include <utility>

/**
 * The statements that the cart page and the checkout page share in their cart-reading function GetFromCart, so
 * that both read the same cart and add it up alike: the same items, fee, discount, tax, shipping and total in
 * whole cents.
 */
namespace CartScriptParts {

using ProgramTemplate::Code;

// A text for a double-quoted string of the page script that the page then writes as markup.
QString js(const QString& html);
// An amount in whole cents, as a script expression.
Code inCents(const Code& amount);

bool shippingModeOn();
QList<TaxRegion> taxRegions();
bool taxRegionsSetUp();
// The options of a tax region pick list: each region's code as the value, its name as the text.
QString regionOptions();

// Reads the cart from `source` (a script expression giving the cart record, "" for none) into the page globals:
// ShipTotal, X1 to X4 and the item arrays; the fee is the setting's when it is on, else none; without a shipping
// mode, or with each item's own shipping, the shipping total starts from 0.
Code readCart(const Code& source);
// With each item's own shipping: inside the item loop, adds the item's shipping to shipCents; and after it, makes
// shipCents the shipping total. Empty otherwise.
Code itemShipping();
Code shippingTotal();
// Adds the fee to a total that holds something.
Code addFee();
// Declares SaleTotal: the tax on Total in cents at the rate of the settings, or 0 without sales tax.
Code saleTotal();
// Opens the test under which the tax line is written: tax above 0 and, with tax regions, the shopper's region
// among the taxed ones (never true when none is taxed).
Code taxTest();
// Declares xShipTotal: the shipping charged, in cents; the no-shipping choice charges nothing.
Code shippingAmount();
// Adds shipping and tax to a total above 0.
Code grandTotal();

// A hidden field of the order form that the page script writes: `value` is a script expression; closeCell ends the
// cell the field stands in.
Code hiddenField(const QString& name, const Code& value, bool closeCell);

// A row under the items of the cart table (tax, fee, shipping, total): its opening, then the caption cell with the
// row's hidden order fields, then the amount cell. The cart page and the checkout page write their rows with
// totalsRow(), and differ only in the opening and the amount cell's start.
struct TotalsRow {
    // The statements that write the row's start tag and the cells before the caption, each ending a line.
    Code opening;
    // The merchant's caption as stored.
    QString caption;
    // The hidden fields in the caption cell, as (name, script expression); the last one closes the cell.
    QList<std::pair<QString, Code>> fields;
    // The statement start of the amount cell, up to the currency sign (inside the statement's string).
    ProgramTemplate::Fixed amountCell;
    // The amount, a script expression.
    Code amount;
};
// The statements of the row; the last has no line end, so that the caller may close a block after it.
Code totalsRow(const TotalsRow& row);
// The opening of a row with a spacer cell over `columns` item columns. `rowTag` is the start tag up to its class
// attribute ("<tr " and the like): the pages' rows have kept their own spacing there.
Code spacerOpening(ProgramTemplate::Fixed rowTag, ProgramTemplate::Fixed rowClass, int columns);

// EmptyCart(): erases every chunk of the cart, then runs `then` (a statement).
Code emptyCart(const Code& then);

// The cart brought to the store's current prices when the page has loaded: the page asks the store's order scripts
// ("orderprices.php") for the price of each item in the cart, takes the store's prices, stores the cart and shows
// itself again with a notice of what changed. "" where the page cannot ask them: the store has no PHP order scripts,
// or a cart page (checkoutPage false) stands on another host than the checkout page beside them. The checkout page
// keeps what the shopper typed over its showing again.
Code currentPrices(bool checkoutPage);

} // namespace CartScriptParts

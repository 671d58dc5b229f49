#pragma once

#include "sitekit/ProgramTemplate.h"
#include "sitekit/TaxRegions.h"

#include <QList>
#include <QString>

struct SiteRun;

/**
 * The statements that the cart page and the checkout page share in their cart-reading function GetFromCart, so
 * that both read the same cart and add it up alike: the same items, fee, discount, tax, shipping and total in
 * whole cents.
 */
namespace CartScriptParts {

using ProgramTemplate::Code;

bool shippingModeOn(const SiteRun& run);
QList<TaxRegion> taxRegions(const SiteRun& run);
bool taxRegionsSetUp(const SiteRun& run);
// The options of a tax region pick list: each region's code as the value, its name as the text.
Code regionOptions(const SiteRun& run);

// Reads the cart into the page globals: ShipTotal, X1 to X4 and the item arrays, from the cookies, or with posted
// the cart that the checkout page's prologue rebuilt from the cart page's post (the cookies where there was none);
// the fee is the setting's when it is on, else none; without a shipping mode, or with each item's own shipping, the
// shipping total starts from 0.
Code readCart(SiteRun& run, bool posted);
// With each item's own shipping: inside the item loop, adds the item's shipping to shipCents; and after it, makes
// shipCents the shipping total. Empty otherwise.
Code itemShipping(const SiteRun& run);
Code shippingTotal(const SiteRun& run);
// Adds the fee to a total that holds something.
Code addFee();

// A hidden field of the order form that the page script writes: the page's value `value` (an identifier) shown
// through `shown` ("round" for an amount, "cartText" for a text).
struct HiddenField {
    QString name;
    QString shown;
    QString value;
};
Code hiddenField(const HiddenField& field);
// A field holding the amount `amount` (an identifier) in two decimals.
HiddenField amountField(const QString& name, const QString& amount);
// A field holding the text `value` (an identifier).
HiddenField textField(const QString& name, const QString& value);

// A hidden field of the order form holding one of the item's values: `values` is the page's array of them.
Code itemField(char letter, const char* values);

// A row under the items of the cart table (tax, fee, shipping, and the checkout page's total), the same on the cart
// page and the checkout page: a spacer cell over the item columns, the caption cell with the row's hidden order
// fields, the last of which holds the row's amount, then the amount.
struct TotalsRow {
    // The blanks between "<tr" and the row's class (the pages' rows have kept their own spacing there), and what
    // follows the class in the start tag.
    QString tagBlanks;
    QString rowClass;
    QString rowAttributes;
    // The item columns the spacer spans.
    int columns = 0;
    // The merchant's caption as stored.
    QString caption;
    // The fields before the row's own amount field.
    QList<HiddenField> fields;
    // The name of the row's own amount field.
    QString field;
    // The amount cell's start tag.
    QString amountCell;
    // The amount, the identifier of a page variable.
    QString amount;
};
Code totalsRow(const SiteRun& run, const TotalsRow& row);

// The rows of the lines under the items that the settings ask for, each made by the page.
struct TotalsLines {
    Code salesRow;
    Code feeRow;
    Code shippingRow;
};
// The sales tax, fee and shipping lines and the total with them, added up alike on both pages: the tax on Total at
// the rate of the settings (where the shopper's region is taxed), the fee line where it is charged, shipping as the
// rules choose it (the no-shipping choice charges nothing), and the total in whole cents.
Code totalsLines(const SiteRun& run, const TotalsLines& rows);

// The statements that erase every chunk of the cart and its checkout key.
Code eraseCart(const SiteRun& run);

// The cart brought to the store's current prices when the page has loaded: the page asks the store's order scripts
// ("orderprices.php") for the price of each item in the cart, takes the store's prices, stores the cart and shows
// itself again with a notice of what changed. "" where the page cannot ask them: the store has no PHP order scripts,
// or a cart page (checkoutPage false) stands on another host than the checkout page beside them. The checkout page
// keeps what the shopper typed over its showing again.
Code currentPrices(const SiteRun& run, bool checkoutPage);

} // namespace CartScriptParts

#pragma once

#include <QString>

#include <functional>
#include <optional>

struct SiteRun;

/**
 * The add-to-cart code of the ad hoc cart maker: for one item that is not in the product list, the code that the
 * merchant pastes into a page of their own, in three kinds. Normal: the site's cookie cart, with the add-and-go-to-
 * the-cart script for the head and a form holding the theme's add-to-cart button for the body. PayPal: a link that
 * opens the PayPal cart with the item added. Google: a signed Google Checkout buy-now form.
 *
 * The name and the cart number are the merchant's text and may hold anything: each lands escaped for where it
 * stands (script string inside an attribute, attribute, address), so an apostrophe or "&" in a name works. The code
 * never holds the Google key, only the signature made with it.
 */
namespace AdHoc {

enum class Kind { Normal, PayPal, Google };

struct Item {
    QString name; // as typed; trimmed only to test that it is not blank
    QString number; // the cart number, as typed
    QString cost;
    QString ship; // Normal kind only
    Kind kind = Kind::Normal;
    bool userCost = false; // Normal and PayPal kinds: the shopper types the cost into a box
};

// What the code takes from writers beside this one.
struct Sources {
    // The head script of the Normal kind (the cart script's add-and-redirect element).
    std::function<QString()> cartScript;
};

struct Code {
    std::optional<QString> header; // no value: the head code stays as it is
    QString body;
};

enum class Refused { None, Name, Number, Cost, FreeCost, Ship };
// The first field the code cannot be made from: the name, then the number when blank (only blanks, tabs or line
// ends); the cost, then (Normal kind) the shipping when it is not a plain number (digits with at most one "."), which
// the cart would take as 0. A cost of 0 is refused too (FreeCost), unless the shopper enters the cost (Normal kind).
Refused refusedField(const Item& item);
// What to tell of the field: "Please enter a name for the item to add", "Please enter a cart number for the item to
// add (must be unique)", or the cost or shipping field named, as the settings windows name their figures.
QString refusalMessage(Refused field);

// The code for the item. The Normal kind's button may copy the theme's image into the site's output folder.
Code makeCode(SiteRun& run, const Item& item, const Sources& sources);

// The form name that carries the cart number: "addToCart" followed by the number.
QString formName(const QString& number);

} // namespace AdHoc

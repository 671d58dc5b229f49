#pragma once

#include <QString>

struct SiteRun;

/**
 * The cell that sells one entry of a product through PayPal or Google Checkout, in place of the own cart's
 * quantity, add-to-cart and total cells. An index page's product row and a product page's order table both write
 * it, so a product is offered alike on both.
 */
struct BuyNowItem {
    QString cartDescription; // the cart line's text, percent-encoded as the cart script keeps it
    QString productName; // the product's name: item numbers made of its name
    QString shortDescription; // the product's short description: item numbers made of it
    QString option; // the entry's option name
    QString price;
    int formNumber = 0; // names Google's buy-now form: unique on the page
};

// From "<td colspan=\"2\" ...> " to "</td>": Google's buy-now form while shoppingcart.bevelGoogle is on, else the
// PayPal add link (the run's PayPal links around the item name, the item number that prefs.PayNumberPop chooses and
// the amount).
QString buyNowCell(const SiteRun& run, const BuyNowItem& item);

#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "sitekit/ProgramTemplate.h"

struct SiteRun;

/**
 * Pieces of "process.php" that only the order scripts' own files assemble.
 */
namespace ShoppingcartProcessing {

// An order as the order mail states it: what the shopper posted (by field name) and what the order code worked out.
struct MailOrder {
    struct Item {
        QString number;
        QString name; // the store's name of the item
        int cents = 0; // its price
        int quantity = 0;
        QString comment; // the shopper's note to it
    };
    QString transaction; // the order numbers, where they are on
    QString order;
    QString reference; // the payment service's reference, where a service took the payment
    QString orderedOn; // the order's date as the mail writes it
    QList<Item> items;
    QString method; // the shipping method's name
    QString coupon; // the code of the coupon that gave the discount
    QHash<QString, int> figures; // "goods", "fee", "discount", "tax", "shipping", "total", in cents
    QHash<QString, QString> posted;
};

// The merchant's order mail (the plain text) that the order mail block writes for that order, with the settings of
// the moment: the same lines in the same order, for the order-mail preview, which must not need PHP. The order
// script tests hold the two equal.
QString orderMailText(const SiteRun& run, const MailOrder& order);

// The merchant's recipients, sender and subject as a PHP array ('to', 'from', 'subject'), for the notice the order
// script's guard mails should the script stop.
ProgramTemplate::Code merchantMailValue(const SiteRun& run);

// The order mail and its delivery: the mail text in $my_body, the customer's copy, the merchant's copy (through the
// secure-mail section) or the print-out, at `indent`. Runs inside the order code's approval block.
ProgramTemplate::Code orderMailBlock(const SiteRun& run, int indent);

// What stands for the stamp of the order scripts' build in "orderkit.php" and "process.php" until both are made: the
// stamp is a digest of the two texts as they stand with it, so it changes whenever the code either holds changes, and
// the price rules written with them carry it too (CreateOrderRulesPHP).
inline constexpr char kUnstampedBuild[] = "kx-build-unstamped";

// Where the order scripts' counters start on a new site: its first order takes the next number of each (the
// transaction number, then the order number), as the order-mail preview shows them.
inline constexpr int kTransactionCounterSeed = 10;
inline constexpr int kOrderCounterSeed = 1;

// The places of the order scripts' data folder that an order of this store writes, as the PHP array items that
// the order code checks before it takes an order ("attempts/" a folder, the others files).
QList<ProgramTemplate::Code> orderDataPlaces(const SiteRun& run);

// The receipt page's order summary, thanks or decline, in the place of the product table.
ProgramTemplate::Code receiptBlock(const SiteRun& run);
// The head's refresh to the shop, printed only after an order that went through; "" without an address.
ProgramTemplate::Code refreshBlock(const SiteRun& run);
// The refresh element itself (to the link target, after four seconds), as a PHP expression; "" without an address.
ProgramTemplate::Code refreshMeta(const SiteRun& run);
// Where the receipt's link (and refresh) lead: the refresh address, "clearcart.php"'s address when the cart is
// cleared through it, else the shop's first page.
QString linkTarget(const SiteRun& run);
// The link target as a PHP expression: the clear-cart address with the posted key of the cart on the shop's host
// ("kx_cart", when it is a valid key) in its query, else the address as it stands.
ProgramTemplate::Code linkTargetCode(const SiteRun& run);

} // namespace ShoppingcartProcessing

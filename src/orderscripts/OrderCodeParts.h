#pragma once

#include <QString>

/**
 * Pieces of "process.php" that only the order scripts' own files assemble.
 */
namespace ShoppingcartProcessing {

// The order mail and its delivery: the mail text in $my_body, the customer's copy, the merchant's copy (through the
// secure-mail section) or the print-out, at `indent`. Runs inside the order code's approval block.
QString orderMailBlock(int indent);

// The receipt page's order summary, thanks or decline, in the place of the product table.
QString receiptBlock();
// The head's refresh to the shop, printed only after an order that went through; "" without an address.
QString refreshBlock();
// The refresh element itself (to the link target, after four seconds); "" without an address.
QString refreshMeta();
// Where the receipt's link (and refresh) lead: the refresh address, "clearcart.php"'s address when the cart is
// cleared through it, else the shop's first page.
QString linkTarget();

} // namespace ShoppingcartProcessing

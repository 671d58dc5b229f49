/*
 * Returns the transaction-number template as a block at the caller's indent, with no values to
 * fill in.
 */
#include "orderscripts/ShoppingcartProcessing.h"

#include "orderscripts/OrderScriptText.h"

namespace ShoppingcartProcessing {

ProgramTemplate::Code CreatePHPordernum(int indent)
{
    return OrderText::block(QStringLiteral("orderscripts/transaction-number.php"), indent);
}

} // namespace ShoppingcartProcessing

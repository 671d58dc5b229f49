#include "orderscripts/ShoppingcartProcessing.h"

#include "orderscripts/OrderScriptText.h"

namespace ShoppingcartProcessing {

// Every submission that reaches the order code takes a transaction number. The counter is locked from its read to
// its write (two orders never share a number); the order number is taken later, once the order went through
// (OrderCode.cpp). A counter that cannot be advanced does not stop the order: the receipt reports it.
QString CreatePHPordernum()
{
    return OrderText::lines({
        QStringLiteral("$file = \"transaction.dat\";"),
        QStringLiteral("$count = kx_counter_next($file);"),
        QStringLiteral("if ($count === null) { $count = \"\"; $kx_problems[] = \"The order could not be given a "
                       "transaction number.\"; $kx_keep = true; }"),
        QStringLiteral("$trans = $count;"),
        QStringLiteral("$file1 = \"ordernum.dat\";"),
    });
}

} // namespace ShoppingcartProcessing

#include "orderscripts/ShoppingcartProcessing.h"

#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"

namespace ShoppingcartProcessing {

namespace T = ProgramTemplate;

QString CreateMySQLInsert(int indent)
{
    return OrderText::block(QStringLiteral("orderscripts/database.php"), indent,
        { T::php("HOST", shoppingcart.MYSQLhost), T::php("DATABASE", shoppingcart.MYSQLdb), T::php("USER", shoppingcart.MYSQLuser),
            T::php("PASSWORD", shoppingcart.MYSQLpass) });
}

} // namespace ShoppingcartProcessing

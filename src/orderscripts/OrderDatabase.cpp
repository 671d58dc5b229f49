#include "orderscripts/ShoppingcartProcessing.h"

#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "sitekit/ProjectSettings.h"

namespace ShoppingcartProcessing {

namespace T = ProgramTemplate;

ProgramTemplate::Code CreateMySQLInsert(int indent)
{
    return OrderText::block(QStringLiteral("orderscripts/database.php"), indent,
        { T::php("HOST", project().shoppingcart.MYSQLhost), T::php("DATABASE", project().shoppingcart.MYSQLdb),
            T::php("USER", project().shoppingcart.MYSQLuser), T::php("PASSWORD", project().shoppingcart.MYSQLpass) });
}

} // namespace ShoppingcartProcessing

/*
 * Fills the database.php template with the store's MySQL host, database name, user and password,
 * each passed as a PHP value, and returns the block indented for its place in the calling script.
 */
#include "orderscripts/ShoppingcartProcessing.h"

#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

namespace ShoppingcartProcessing {

namespace T = ProgramTemplate;

ProgramTemplate::Code CreateMySQLInsert(const SiteRun& run, int indent)
{
    return OrderText::block(QStringLiteral("orderscripts/database.php"), indent,
        { T::php("HOST", run.project().shoppingcart.MYSQLhost), T::php("DATABASE", run.project().shoppingcart.MYSQLdb),
            T::php("USER", run.project().shoppingcart.MYSQLuser),
            T::php("PASSWORD", run.project().shoppingcart.MYSQLpass) });
}

} // namespace ShoppingcartProcessing

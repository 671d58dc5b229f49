#include "orderscripts/ShoppingcartProcessing.h"

#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

namespace ShoppingcartProcessing {

namespace T = ProgramTemplate;

// The charge through the ECHO gateway class of "echophp.class". In debug mode the class writes every exchange to the
// server's error log.
ProgramTemplate::Code CreateEchoPHP(const SiteRun& run, int indent)
{
    const QString path = QStringLiteral("orderscripts/charge-echo.php");
    const T::Code debug = OrderText::blockIf(run.project().shoppingcart.ECHOdebug,
        QStringLiteral("orderscripts/charge-echo-debug.php"), path, "DEBUG", indent);
    return OrderText::block(path, indent,
        { T::php("URL", OrderText::echoUrl(run)), T::php("ECHO_ID", run.project().shoppingcart.ECHOid),
            T::php("PIN", run.project().shoppingcart.EchOpin), T::code("DEBUG", debug) });
}

} // namespace ShoppingcartProcessing

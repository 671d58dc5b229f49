#include "orderscripts/ShoppingcartProcessing.h"

#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "sitekit/ProjectSettings.h"

namespace ShoppingcartProcessing {

namespace T = ProgramTemplate;

// The charge through the ECHO gateway class of "echophp.class". In debug mode the class writes every exchange to the
// server's error log.
ProgramTemplate::Code CreateEchoPHP(int indent)
{
    const QString path = QStringLiteral("orderscripts/charge-echo.php");
    const T::Code debug = OrderText::blockIf(
        project().shoppingcart.ECHOdebug, QStringLiteral("orderscripts/charge-echo-debug.php"), path, "DEBUG", indent);
    return OrderText::block(path, indent,
        { T::php("URL", OrderText::echoUrl()), T::php("ECHO_ID", project().shoppingcart.ECHOid),
            T::php("PIN", project().shoppingcart.EchOpin), T::code("DEBUG", debug) });
}

} // namespace ShoppingcartProcessing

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
    const T::Code debug = project().shoppingcart.ECHOdebug
        ? OrderText::block(
            QStringLiteral("orderscripts/charge-echo-debug.php"), OrderText::column(path, "DEBUG", indent))
        : T::Code();
    return OrderText::block(path, indent,
        { T::php("URL", OrderText::echoUrl()), T::php("ECHO_ID", project().shoppingcart.ECHOid),
            T::php("PIN", project().shoppingcart.EchOpin), T::code("DEBUG", debug) });
}

} // namespace ShoppingcartProcessing

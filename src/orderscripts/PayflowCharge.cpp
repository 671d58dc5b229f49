#include "orderscripts/ShoppingcartProcessing.h"

#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "sitekit/ProjectSettings.h"

namespace ShoppingcartProcessing {

namespace T = ProgramTemplate;

namespace {

    // Both Payflow services: the sale at the service's address (shoppingcart.VeriAddress, a bare host made an https
    // address), and the reply's outcome.
    T::Code payflow(const QString& path, int indent, QList<T::Value> values)
    {
        values << T::php("LOGIN", project().shoppingcart.VeriLogin)
               << T::php("PARTNER", project().shoppingcart.veriPartner)
               << T::php("ADDRESS", project().shoppingcart.VeriAddress)
               << T::code("OUTCOME",
                      OrderText::block(QStringLiteral("orderscripts/payflow-outcome.php"),
                          OrderText::column(path, "OUTCOME", indent)));
        return OrderText::block(path, indent, values);
    }

} // namespace

ProgramTemplate::Code CreateVerisign(int indent)
{
    return payflow(QStringLiteral("orderscripts/charge-payflowpro.php"), indent,
        { T::php("PASSWORD", project().shoppingcart.VeriPass) });
}

ProgramTemplate::Code CreateVerisignLink(int indent)
{
    return payflow(QStringLiteral("orderscripts/charge-payflowlink.php"), indent, {});
}

} // namespace ShoppingcartProcessing

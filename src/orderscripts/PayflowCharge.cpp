/*
 * Builds the PHP charge section for the two Payflow services. Both generators go through one
 * helper, which adds the shared account values and the nested outcome block to the caller's list,
 * then fills the template at the given path. Only text is returned.
 */
#include "orderscripts/ShoppingcartProcessing.h"

#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

namespace ShoppingcartProcessing {

namespace T = ProgramTemplate;

namespace {

    // Both Payflow services: the sale at the service's address (shoppingcart.VeriAddress, a bare host made an https
    // address), and the reply's outcome.
    T::Code payflow(const SiteRun& run, const QString& path, int indent, QList<T::Value> values)
    {
        // The outcome block is indented to the column where its mark stands in this charge
        // template, so the same block fits both templates.
        values << T::php("LOGIN", run.project().shoppingcart.VeriLogin)
               << T::php("PARTNER", run.project().shoppingcart.veriPartner)
               << T::php("ADDRESS", run.project().shoppingcart.VeriAddress)
               << T::code("OUTCOME",
                      OrderText::block(QStringLiteral("orderscripts/payflow-outcome.php"),
                          OrderText::column(path, "OUTCOME", indent)));
        return OrderText::block(path, indent, values);
    }

} // namespace

ProgramTemplate::Code CreateVerisign(const SiteRun& run, int indent)
{
    // Only this service's template gets a password; the link variant passes an empty list.
    return payflow(run, QStringLiteral("orderscripts/charge-payflowpro.php"), indent,
        { T::php("PASSWORD", run.project().shoppingcart.VeriPass) });
}

ProgramTemplate::Code CreateVerisignLink(const SiteRun& run, int indent)
{
    return payflow(run, QStringLiteral("orderscripts/charge-payflowlink.php"), indent, {});
}

} // namespace ShoppingcartProcessing

#include "orderscripts/ShoppingcartProcessing.h"

#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

namespace ShoppingcartProcessing {

namespace T = ProgramTemplate;

// The charge through a gateway that speaks the Authorize.net protocol; with 2Checkout the 2Checkout window's
// settings are used. The request goes through the curl extension, or the curl program where the settings ask for it;
// in debug mode the reply goes to the server's error log. The merchant's description and invoice number, where the
// settings give them, stand in the place of the script's own, so the request names each once.
ProgramTemplate::Code CreateAuthorizenetPHP(const SiteRun& run, int indent)
{
    const OrderText::AimSettings settings = OrderText::aimSettings(run);
    const QString path = QStringLiteral("orderscripts/charge-authorizenet.php");
    const int fieldsAt = OrderText::column(path, "MERCHANT_FIELDS", indent);
    QList<T::Code> merchantFields;
    if (!settings.customerId.isEmpty())
        merchantFields << OrderText::block(QStringLiteral("orderscripts/charge-authorizenet-field.php"), fieldsAt,
            { T::phpDoubleQuoted("NAME", QStringLiteral("x_Cust_ID")), T::php("VALUE", settings.customerId) });
    const T::Code request = T::fixed("$authnet_url, rtrim($data, \"& \")");
    const T::Code post = settings.curlProgram ? T::Script()
            << "kx_curl_program_call(" << T::phpLiteral(run.project().shoppingcart.CURLPath) << ", " << request << ")"
                                              : T::Script() << "kx_https_call(" << request << ")";
    const T::Code debugLog = OrderText::blockIf(
        settings.debug, QStringLiteral("orderscripts/charge-authorizenet-debug.php"), path, "DEBUG_LOG", indent);
    return OrderText::block(path, indent,
        { T::php("URL", settings.url),
            T::php("DESCRIPTION",
                settings.description.isEmpty() ? QStringLiteral("Online Services: ") : settings.description),
            T::code("INVOICE",
                settings.invoice.isEmpty() ? T::fixed("kx_invoice_number($kx_attempt)")
                                           : T::phpLiteral(settings.invoice)),
            T::php("PASSWORD", settings.password), T::php("LOGIN", settings.login),
            T::code("MERCHANT_FIELDS", OrderText::stacked(merchantFields, fieldsAt)), T::code("POST", post),
            T::code("DEBUG_LOG", debugLog) });
}

} // namespace ShoppingcartProcessing

#include "orderscripts/ShoppingcartProcessing.h"

#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "sitekit/ProjectSettings.h"

namespace ShoppingcartProcessing {

namespace T = ProgramTemplate;

// The charge through a gateway that speaks the Authorize.net protocol; with 2Checkout the 2Checkout window's
// settings are used. The request goes through the curl extension, or the curl program where the settings ask for it;
// in debug mode the reply goes to the server's error log. The merchant's description and invoice number, where the
// settings give them, stand in the place of the script's own, so the request names each once.
QString CreateAuthorizenetPHP(int indent)
{
    const OrderText::AimSettings settings = OrderText::aimSettings();
    const QString path = QStringLiteral("orderscripts/charge-authorizenet.php");
    const int fieldsAt = OrderText::column(path, "MERCHANT_FIELDS", indent);
    QStringList merchantFields;
    if (!settings.customerId.isEmpty())
        merchantFields << OrderText::block(QStringLiteral("orderscripts/charge-authorizenet-field.php"), fieldsAt,
            { T::phpDoubleQuoted("NAME", QStringLiteral("x_Cust_ID")), T::php("VALUE", settings.customerId) });
    const QString request = QStringLiteral("$authnet_url, rtrim($data, \"& \")");
    const QString post = settings.curlProgram
        ? QStringLiteral("kx_curl_program_call(%1, %2)").arg(OrderText::php(project().shoppingcart.CURLPath), request)
        : QStringLiteral("kx_https_call(%1)").arg(request);
    const QString debugLog = settings.debug
        ? OrderText::block(
            QStringLiteral("orderscripts/charge-authorizenet-debug.php"), OrderText::column(path, "DEBUG_LOG", indent))
        : QString();
    return OrderText::block(path, indent,
        { T::php("URL", settings.url),
            T::php("DESCRIPTION",
                settings.description.isEmpty() ? QStringLiteral("Online Services: ") : settings.description),
            T::code("INVOICE",
                settings.invoice.isEmpty() ? QStringLiteral("kx_invoice_number($kx_attempt)")
                                           : OrderText::php(settings.invoice)),
            T::php("PASSWORD", settings.password), T::php("LOGIN", settings.login),
            T::code("MERCHANT_FIELDS", OrderText::stacked(merchantFields, fieldsAt)), T::code("POST", post),
            T::code("DEBUG_LOG", debugLog) });
}

} // namespace ShoppingcartProcessing

#include "orderscripts/ShoppingcartProcessing.h"

#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"

namespace ShoppingcartProcessing {

using OrderText::php;

namespace {

    // One request field: its name and a PHP expression of its value, encoded for the form body.
    QString field(const QString& name, const QString& value)
    {
        return QStringLiteral("$data .= \"%1=\" . urlencode(%2) . \"&\";").arg(name, value);
    }

    // The reply fields by their index in the comma-delimited reply.
    struct ReplyField {
        int index;
        const char* key;
    };
    constexpr ReplyField kReplyFields[] = {
        { 0, "x_response_code" }, { 1, "x_response_subcode" }, { 2, "x_response_reason_code" },
        { 3, "x_response_reason_text" }, { 4, "x_auth_code" }, { 5, "x_avs_code" }, { 6, "x_trans_id" },
        { 7, "x_invoice_num" }, { 8, "x_description" }, { 9, "x_amount" }, { 10, "x_method" }, { 11, "x_type" },
        { 12, "x_cust_id" }, { 13, "x_first_name" }, { 14, "x_last_name" }, { 15, "x_company" }, { 16, "x_address" },
        { 17, "x_city" }, { 18, "x_state" }, { 19, "x_zip" }, { 20, "x_country" }, { 21, "x_phone" },
        { 23, "x_email" }, { 37, "x_md5_hash" }, { 38, "x_cvv2_resp_code" },
    };

} // namespace

// The charge through a gateway that speaks the Authorize.net protocol (Authorize.net and 2Checkout differ in the
// address only). The amount charged is the order code's $kx_amount; the transport verifies the gateway's
// certificate and has time limits; the outcome is the reply's response code ("1" approved, "2" declined, "3"
// error), anything else, no reply included, an error. Nothing of the request or the reply reaches the page: in debug
// mode the reply goes to the server's error log. With 2Checkout the 2Checkout window's settings are used.
QString CreateAuthorizenetPHP()
{
    const OrderText::AimSettings settings = OrderText::aimSettings();
    const bool bypass = settings.letNonCardThrough && !OrderText::nonCardCaptions().isEmpty();
    QStringList l;
    l << QStringLiteral("$curl = ") + php(shoppingcart.CURLPath) + QLatin1Char(';')
      << QStringLiteral("$authnet_url = ") + php(settings.url) + QLatin1Char(';')
      << QStringLiteral("$description = \"Online Services: \";")
      << QStringLiteral("$invoice = sprintf(\"%06d\", random_int(111111, 999999));")
      << QStringLiteral("$remoteaddr = kx_text($_SERVER['REMOTE_ADDR'] ?? '');")
      << QStringLiteral("$data = \"x_delim_char=,&x_Encap_Char=&x_description=\" . urlencode($description) . "
                        "\"&x_invoice_num=\" . $invoice . \"&x_customer_ip=\" . urlencode($remoteaddr) . \"&\";")
      << QStringLiteral("$data .= \"x_test_request=False&x_email_customer=FALSE&x_relay_response=FALSE&\";")
      << QStringLiteral("$data  .= \"x_delim_data=TRUE&\";")
      << field(QStringLiteral("x_tran_key"), php(settings.password))
      << field(QStringLiteral("x_login"), php(settings.login))
      << QStringLiteral("$data .= \"x_version=3.0&\";") << QStringLiteral("$data .= \"x_type=AUTH_CAPTURE&\";")
      << field(QStringLiteral("x_amount"), QStringLiteral("$kx_amount"))
      << QStringLiteral("$data .= \"x_method=CC&\";")
      << field(QStringLiteral("x_card_num"), QStringLiteral("kx_card_digits(kx_posted('CCnumber'))"))
      << field(QStringLiteral("x_card_code"), QStringLiteral("kx_posted('CCpass')"))
      << QStringLiteral("list($month, $year) = kx_expiry(kx_posted('CCdate'));")
      << QStringLiteral("  $year = substr($year, -2);")
      << field(QStringLiteral("x_exp_date"), QStringLiteral("$month . $year"))
      << QStringLiteral("$BName = trim(kx_posted('BName'));") << QStringLiteral("$names=explode(\" \",$BName);")
      << QStringLiteral("$BFName = $names[0];") << QStringLiteral("$BLName = $names[count($names)-1];")
      << field(QStringLiteral("x_first_name"), QStringLiteral("$BFName"))
      << field(QStringLiteral("x_last_name"), QStringLiteral("$BLName"))
      << field(QStringLiteral("x_Company"), QStringLiteral("kx_posted('BCompany')"))
      << field(QStringLiteral("x_address"), QStringLiteral("kx_posted('BStreet')"))
      << field(QStringLiteral("x_city"), QStringLiteral("kx_posted('BCity')"))
      << field(QStringLiteral("x_state"), QStringLiteral("kx_posted('BState')"))
      << field(QStringLiteral("x_zip"), QStringLiteral("kx_posted('BZip')"))
      << field(QStringLiteral("x_country"), QStringLiteral("kx_posted('BCountry')"))
      << field(QStringLiteral("x_phone"), QStringLiteral("kx_posted('BPhone')"))
      << field(QStringLiteral("x_email"), QStringLiteral("kx_posted('BEmail')"))
      << QStringLiteral("$SName = trim(kx_posted('Name'));") << QStringLiteral("$Snames=explode(\" \",$SName);")
      << QStringLiteral("$SFName = $Snames[0];") << QStringLiteral("$SLName = $Snames[count($Snames)-1];")
      << field(QStringLiteral("x_ship_to_first_name"), QStringLiteral("$SFName"))
      << field(QStringLiteral("x_ship_to_last_name"), QStringLiteral("$SLName"))
      << field(QStringLiteral("x_ship_to_address"), QStringLiteral("kx_posted('Street')"))
      << field(QStringLiteral("x_ship_to_city"), QStringLiteral("kx_posted('City')"))
      << field(QStringLiteral("x_ship_to_state"), QStringLiteral("kx_posted('State')"))
      << field(QStringLiteral("x_ship_to_zip"), QStringLiteral("kx_posted('Zip')"))
      << field(QStringLiteral("x_ship_to_country"), QStringLiteral("kx_posted('Country')"));
    if (!settings.customerId.isEmpty())
        l << field(QStringLiteral("x_Cust_ID"), php(settings.customerId));
    if (!settings.invoice.isEmpty())
        l << field(QStringLiteral("x_Invoice_Num"), php(settings.invoice));
    if (!settings.description.isEmpty())
        l << field(QStringLiteral("x_Description"), php(settings.description));

    // The transport: skipped for a payment type that needs no card when the merchant lets those through.
    l << QStringLiteral("$return_string = array();");
    if (bypass)
        l << QStringLiteral("if (!") + OrderText::nonCardCondition() + QStringLiteral(") {");
    if (settings.curlProgram)
        l << QStringLiteral("$return_string = kx_reply_lines(kx_curl_program_post($curl, $authnet_url, rtrim($data, "
                            "\"& \")));");
    else
        l << QStringLiteral("$return_string = kx_reply_lines(kx_https_post($authnet_url, rtrim($data, \"& \")));");
    if (bypass)
        l << QStringLiteral(" } ");

    l << QStringLiteral("$auth_status = explode(\",\", $return_string[0] ?? \"\");");
    if (settings.debug)
        l << QStringLiteral("kx_log(\"gateway reply (\" . count($return_string) . \" lines): \" . implode(\" | \", "
                            "$return_string));");
    QStringList results;
    for (const ReplyField& f : kReplyFields)
        results << QStringLiteral("\"%1\" => $auth_status[%2] ?? \"\"").arg(QLatin1String(f.key)).arg(f.index);
    l << QStringLiteral("$results = array(") + results.join(QStringLiteral(", ")) + QStringLiteral(");")
      << QStringLiteral("$card_status = \"Error: The payment could not be completed. Please try again later.\";")
      << QStringLiteral(" if($auth_status[0] === \"2\"){")
      << QStringLiteral("   $card_status = \"Declined: \" . $results[\"x_response_reason_text\"];") << QStringLiteral("  }")
      << QStringLiteral(" elseif($auth_status[0] === \"1\"){")
      << QStringLiteral("   $card_status = \"Approved: \" . $results[\"x_response_reason_text\"];") << QStringLiteral(" }")
      << QStringLiteral(" elseif($auth_status[0] === \"3\"){")
      << QStringLiteral(" $card_status = \"Error: \" . $results[\"x_response_reason_text\"];") << QStringLiteral(" }");
    return OrderText::lines(l);
}

} // namespace ShoppingcartProcessing

#include "orderscripts/ShoppingcartProcessing.h"

#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"

namespace ShoppingcartProcessing {

using OrderText::php;

namespace {

    const QString kMerchantLoginUrl = QStringLiteral("https://wwws.echo-inc.com/login.asp");
    const QString kServicePhone = QStringLiteral("(800) 262-3246 ext. 0");

    // What the shopper reads after ECHO refused the merchant's login (decline code 1013): the merchant's PIN or the
    // transaction kinds are wrong, which only the merchant can put right.
    QString loginRefusedText()
    {
        return QStringLiteral("<b>Transaction Declined: Decline code 1013</b><br><br>The merchant account could not "
                              "login to the ECHOnline server (maybe your PIN is incorrect?), or transaction_type or "
                              "order_type was found to be invalid. To ensure your ECHO-ID and PIN are correct, you "
                              "should be able to login to the <a href=\"%1\">ECHO Merchant Center</a>. If you can't, "
                              "please contact <i>ECHO</i> Customer Service at %2 and they will help you resolve the "
                              "problem.")
            .arg(kMerchantLoginUrl, kServicePhone);
    }

} // namespace

// The charge through the ECHO gateway class of "echophp.class". Like every gateway section it leaves its outcome in
// $card_status for the order code's approval test: a refused charge no longer ends the script without a page, it
// gives the receipt page's decline branch. The gateway's own answer is never shown; its log goes to the server.
QString CreateEchoPHP()
{
    const bool bypass = shoppingcart.ECHOauthCheckBox && !OrderText::nonCardCaptions().isEmpty();
    QStringList l;
    if (bypass)
        l << QStringLiteral("if (") + OrderText::nonCardCondition() + QStringLiteral(") {")
          << QStringLiteral(" $card_status = \"Approved: \";") << QStringLiteral("} else {");
    l << QStringLiteral("$echo_response = \"\";") << QStringLiteral("include_once(__DIR__ . \"/echophp.class\");")
      << QStringLiteral("  $echoPHP = new EchoPHP;")
      << QStringLiteral("  $echoPHP->set_EchoServer(") + php(OrderText::echoUrl()) + QStringLiteral(");")
      << QStringLiteral("  $echoPHP->set_transaction_type(\"EV\");")
      << QStringLiteral("  $echoPHP->set_order_type(\"S\");")
      << QStringLiteral("  $echoPHP->set_merchant_echo_id(") + php(shoppingcart.ECHOid) + QStringLiteral(");")
      << QStringLiteral("  $echoPHP->set_merchant_pin(") + php(shoppingcart.EchOpin) + QStringLiteral(");")
      << QStringLiteral("  $echoPHP->set_billing_ip_address(kx_text($_SERVER['REMOTE_ADDR'] ?? ''));")
      << QStringLiteral("  $echoPHP->set_billing_phone(kx_posted('BPhone'));")
      << (shoppingcart.ECHOdebug ? QStringLiteral("  $echoPHP->set_debug(\"C\");")
                                 : QStringLiteral("  $echoPHP->set_debug(\"T\");"))
      << QStringLiteral("   $BName = trim(kx_posted('BName'));") << QStringLiteral("   $names=explode(\" \",$BName);")
      << QStringLiteral("   $BFName = $names[0];") << QStringLiteral("   $BLName = $names[count($names)-1];")
      << QStringLiteral("  $echoPHP->set_billing_name($BName);")
      << QStringLiteral("  $echoPHP->set_billing_first_name($BFName);")
      << QStringLiteral("  $echoPHP->set_billing_last_name($BLName);")
      << QStringLiteral("  $echoPHP->set_billing_address1(kx_posted('BStreet'));")
      << QStringLiteral("  $echoPHP->set_billing_city(kx_posted('BCity'));")
      << QStringLiteral("  $echoPHP->set_billing_state(kx_posted('BState'));")
      << QStringLiteral("  $echoPHP->set_billing_zip(kx_posted('BZip'));")
      << QStringLiteral("  $echoPHP->set_billing_email(kx_posted('BEmail'));")
      << QStringLiteral("  $echoPHP->set_debug(\"F\");  // set to T to turn on debugging")
      << QStringLiteral("  $echoPHP->set_cc_number(kx_posted('CCnumber'));")
      << QStringLiteral("  $echoPHP->set_grand_total($kx_amount);")
      << QStringLiteral("  list($month, $year) = kx_expiry(kx_posted('CCdate'));")
      << QStringLiteral("  $echoPHP->set_ccexp_month($month);") << QStringLiteral("  $echoPHP->set_ccexp_year($year);")
      << QStringLiteral("  $scounter = time();") << QStringLiteral("  $echoPHP->set_counter($scounter);")
      << QStringLiteral("  if (!($echoPHP->Submit())) ") << QStringLiteral("  {")
      << QStringLiteral("         $card_status = \"Declined: We were unable to verify your information.  Please click "
                        "the back button and recheck the form.\";")
      << QStringLiteral("  if ($echoPHP->decline_code == \"1013\")") << QStringLiteral("  {")
      << QStringLiteral("  $kx_note = ") + php(loginRefusedText()) + QLatin1Char(';') << QStringLiteral("  }")
      << QStringLiteral("} ") << QStringLiteral("else ") << QStringLiteral("{ ")
      << QStringLiteral("// At this point, your transaction was successful.  You can insert your results into your "
                        "database, etc.")
      << QStringLiteral("$card_status = \"Approved: \";")
      << QStringLiteral("$kx_note = \"<b>Congratulations!</b> Your transaction was successful. \";");
    if (bypass)
        l << QStringLiteral(" } ");
    l << QStringLiteral("}");
    return OrderText::lines(l);
}

} // namespace ShoppingcartProcessing

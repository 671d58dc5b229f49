#include "orderscripts/ShoppingcartProcessing.h"

#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"

namespace ShoppingcartProcessing {

using OrderText::php;

namespace {

    // The outcome of a Payflow reply held as fields in $kx_fields: RESULT 0 is the approval; a reply without a
    // RESULT is an error, any other RESULT a decline with the service's message.
    QStringList outcomeLines()
    {
        return {
            QStringLiteral("if ($kx_reply === null) { $card_status = \"Error: Couldn't establish link to Verisign.\"; }"),
            QStringLiteral("elseif (($kx_fields['RESULT'] ?? '') === '0') { $card_status = \"Approved: \" . "
                           "($kx_fields['RESPMSG'] ?? ''); }"),
            QStringLiteral("elseif (!isset($kx_fields['RESULT'])) { $card_status = \"Error: The payment service gave "
                           "no answer that could be read.\"; }"),
            QStringLiteral("else { $card_status = \"Declined: \" . ($kx_fields['RESPMSG'] ?? ''); }"),
        };
    }

} // namespace

// Payflow Pro: the sale goes to the service as name-value pairs over HTTPS (the service's own interface that took
// the place of the old PHP extension), with a request id made from the order, so that the same order sent twice is
// answered, not charged, again. $response keeps the reply's fields, or false when no reply came.
QString CreateVerisign()
{
    QStringList l;
    l << QStringLiteral("list($month, $year) = kx_expiry(kx_posted('CCdate'));")
      << QStringLiteral("$transaction = array('USER'       => ") + php(shoppingcart.VeriLogin) + QLatin1Char(',')
      << QStringLiteral("                               'VENDOR'     => ") + php(shoppingcart.VeriLogin) + QLatin1Char(',')
      << QStringLiteral("                               'PWD'        => ") + php(shoppingcart.VeriPass) + QLatin1Char(',')
      << QStringLiteral("                               'PARTNER'  => ") + php(shoppingcart.veriPartner) + QLatin1Char(',')
      << QStringLiteral("                               'TRXTYPE'  => 'S',")
      << QStringLiteral("                               'TENDER'    => 'C',")
      << QStringLiteral("                                'AMT'        => $kx_amount,")
      << QStringLiteral("                                'ACCT'      => kx_card_digits(kx_posted('CCnumber')),")
      << QStringLiteral("                                'EXPDATE' => $month . substr($year, -2)")
      << QStringLiteral("                                );")
      << QStringLiteral("$kx_reply = kx_https_post(kx_service_url(") + php(shoppingcart.VeriAddress)
            + QStringLiteral("), kx_nvp_build($transaction), array('Content-Type: text/namevalue', "
                             "'X-VPS-REQUEST-ID: ' . substr(kx_order_digest(), 0, 32), 'X-VPS-CLIENT-TIMEOUT: 45'));")
      << QStringLiteral("$kx_fields = $kx_reply === null ? array() : kx_nvp_parse(trim($kx_reply));")
      << QStringLiteral("$response = $kx_reply === null ? false : $kx_fields;");
    l << outcomeLines();
    return OrderText::lines(l);
}

// Payflow Link: the sale, card included, is posted (never put in an address) to shoppingcart.VeriAddress; the
// reply is read as Payflow's name-value fields, and only RESULT 0 approves.
QString CreateVerisignLink()
{
    QStringList l;
    l << QStringLiteral("$authnet_url = kx_service_url(") + php(shoppingcart.VeriAddress) + QStringLiteral(");")
      << QStringLiteral("list($month, $year) = kx_expiry(kx_posted('CCdate'));")
      << QStringLiteral("$data = array('LOGIN' => ") + php(shoppingcart.VeriLogin) + QStringLiteral(", 'PARTNER' => ")
            + php(shoppingcart.veriPartner) + QStringLiteral(", 'AMOUNT' => $kx_amount, 'TYPE' => 'S',")
      << QStringLiteral("  'NAME' => kx_posted('BName'), 'ADDRESS' => kx_posted('BStreet'), 'CITY' => "
                        "kx_posted('BCity'), 'STATE' => kx_posted('BState'),")
      << QStringLiteral("  'ZIP' => kx_posted('BZip'), 'COUNTRY' => kx_posted('BCountry'), 'PHONE' => "
                        "kx_posted('BPhone'), 'FAX' => kx_posted('BFax'),")
      << QStringLiteral("  'METHOD' => 'CC', 'CARDNUM' => kx_card_digits(kx_posted('CCnumber')), 'EXPDATE' => $month "
                        ". substr($year, -2),")
      << QStringLiteral("  'ORDERFORM' => 'False', 'SHOWCONFIRM' => 'False');")
      << QStringLiteral("$kx_reply = kx_https_post($authnet_url, http_build_query($data, '', '&'));")
      << QStringLiteral("$response = $kx_reply === null ? false : $kx_reply;")
      << QStringLiteral("$kx_fields = $kx_reply === null ? array() : kx_nvp_parse(trim($kx_reply));");
    l << outcomeLines();
    return OrderText::lines(l);
}

} // namespace ShoppingcartProcessing

// The direct card payment block that opens "process.php" when PayPal Pro takes the store's payments.
#include "orderscripts/PayPalProText.h"
#include "orderscripts/ShoppingcartProcessing.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/Escape.h"

#include <QLocale>
#include <QStringList>

namespace PayPalPro {

namespace {

// The card types of the checkout form's payment list (entries 10 to 13) as the service names the brands. The form
// posts the caption of the chosen entry; only the entries the checkout offers are known.
QString cardBrands()
{
    static const char* const brands[] = { "Visa", "MasterCard", "Amex", "Discover" };
    QStringList pairs;
    for (int i = 10; i <= 13; ++i) {
        if (prefs.BI[i])
            pairs << Escape::phpString(shoppingcart.BIText[i]) + QStringLiteral(" => '") + QLatin1String(brands[i - 10])
                    + QLatin1Char('\'');
    }
    return pairs.join(QStringLiteral(", "));
}

// The statement that sets $countryCode. When the checkout asks for the shipping country the shopper's entry is sent:
// a two-letter code as it stands, a country's English name as its code; anything else goes as typed, for the
// service to refuse. A checkout that does not ask sends "US".
QString countryStatement()
{
    if (!prefs.SI[0] || !prefs.SI[6])
        return QStringLiteral("$countryCode = 'US';");
    QStringList names;
    for (int t = int(QLocale::AnyTerritory) + 1; t <= int(QLocale::LastTerritory); ++t) {
        const auto territory = QLocale::Territory(t);
        const QString code = QLocale::territoryToCode(territory);
        const QString name = QLocale::territoryToString(territory).toLower();
        if (code.size() == 2 && !name.isEmpty())
            names << Escape::phpString(name) + QStringLiteral(" => '") + code + QLatin1Char('\'');
    }
    return QStringLiteral("$countryNames = array(") + names.join(QStringLiteral(", ")) + QStringLiteral(R"php();
$country = strtoupper(trim(preg_replace('/\s+/', ' ', nvp_posted('Country'))));
if ($country === '') {
    $country = 'US';
} elseif (isset($countryNames[strtolower($country)])) {
    $country = $countryNames[strtolower($country)];
}
$countryCode = urlencode($country);)php");
}

} // namespace

} // namespace PayPalPro

namespace ShoppingcartProcessing {

using namespace PayPalPro;

QString CreatePayPalPro_dodirectpaymentreciept()
{
    if (!shoppingcart.bevelPaypalPro)
        return QString();
    return fill(QStringLiteral(R"php(<?php

require_once 'CallerService.php';
if (session_status() !== PHP_SESSION_ACTIVE) {
    session_start();
}

/* The card is charged the amount the order code worked out ($kx_amount) before anything else of the order happens;
   the order goes on only when the service approved the charge. */
$paymentType = urlencode('Sale');
$BName = trim(nvp_posted('BName'));
$names = explode(' ', $BName);
$BFName = $names[0];
$BLName = $names[count($names) - 1];
$firstName = urlencode($BFName);
$lastName = urlencode($BLName);
$cardBrands = array(@BRANDS@);
$postedType = nvp_posted('Bill_Type');
if (!isset($cardBrands[$postedType])) {
    nvp_refuse('This payment type cannot be charged to a card. Please choose a credit card.');
}
$creditCardType = urlencode($cardBrands[$postedType]);
$creditCardNumber = urlencode(nvp_posted('CCnumber'));

// Month must be padded with leading zero
$aCCdate = nvp_posted('CCdate');
if (preg_match('#^\s*(\d{1,2})\s*/\s*(\d{2}|\d{4})\s*$#', $aCCdate, $expiry)) {
    $month = $expiry[1];
    $year = strlen($expiry[2]) === 2 ? '20'.$expiry[2] : $expiry[2];
} else {
    $month = substr($aCCdate, 0, 2);
    $year = substr($aCCdate, -4);
}
$padDateMonth = str_pad(urlencode($month), 2, '0', STR_PAD_LEFT);
$expDateYear = urlencode($year);
$cvv2Number = urlencode(nvp_posted('CCpass'));
$address1 = urlencode(nvp_posted('Street'));
$city = urlencode(nvp_posted('City'));
$state = urlencode(nvp_posted('State'));
$zip = urlencode(nvp_posted('Zip'));
$currencyCode = urlencode(@CURRENCY@);
$amount = nvp_amount(nvp_amount_cents(isset($kx_amount) ? $kx_amount : ''), @CURRENCY@);
if ($amount === '') {
    nvp_refuse('The amount of this order is not valid.');
}
$amount = urlencode($amount);
@COUNTRY@

$nvpstr = "&PAYMENTACTION=$paymentType&AMT=$amount&CREDITCARDTYPE=$creditCardType&ACCT=$creditCardNumber&EXPDATE=".$padDateMonth.$expDateYear."&CVV2=$cvv2Number&FIRSTNAME=$firstName&LASTNAME=$lastName&STREET=$address1&CITY=$city&STATE=$state".
"&ZIP=$zip&COUNTRYCODE=$countryCode&CURRENCYCODE=$currencyCode";

$resArray = hash_call("doDirectPayment", $nvpstr);

if (!nvp_payment_taken($resArray)) {
    $_SESSION['reshash'] = $resArray;
    $location = "APIError.php";
    header("Location: $location");
    exit;
}

?>
)php"),
        { { "BRANDS", cardBrands() }, { "CURRENCY", Escape::phpString(shoppingcart.PayCurrency) },
            { "COUNTRY", countryStatement() } });
}

} // namespace ShoppingcartProcessing

<?php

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

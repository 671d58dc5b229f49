<?php /* written by orderscripts/PayPalProDirect.cpp */ ?>
<?php
// PayPal Pro's direct card payment (doDirectPayment through "CallerService.php") for the order code's $kx_amount in
// the store's currency. The card number goes with its digits only; the card type is the service's name for the
// posted payment type. A success (also one with warnings, when it names its transaction) approves, and its answer
// names the amount and currency it approved. A refusal that the service states is a decline, shown on the error
// page; no connection is a decline too (nothing was charged); any other failure after the request went out (a
// time-out, an answer that cannot be read, the service's own server error) leaves the payment unknown. An order of
// express checkout ($kx_express, set by "DoExpressCheckoutPayment.php") is paid the same way with the payment the
// shopper approved on the service (DoExpressCheckoutPayment) in place of the card. Both name the order's items and
// an invoice number, and leave the transaction id the service answers in $kx_reference for the merchant's mail.
require_once __DIR__ . '/CallerService.php';

$paymentType = urlencode('Sale');
$BName = trim(kx_posted('BName'));
$names = explode(' ', $BName);
$BFName = $names[0];
$BLName = $names[count($names) - 1];
$firstName = urlencode($BFName);
$lastName = urlencode($BLName);
$cardBrands = /*@code:BRANDS@*/[];
$postedType = kx_posted('Bill_Type');
$creditCardType = urlencode(isset($cardBrands[$postedType]) ? $cardBrands[$postedType] : '');
$creditCardNumber = urlencode(kx_card_digits(kx_posted('CCnumber')));

// Month must be padded with leading zero
list($month, $year) = kx_expiry(kx_posted('CCdate'));
$padDateMonth = str_pad(urlencode($month), 2, '0', STR_PAD_LEFT);
$expDateYear = urlencode($year);
$cvv2Number = urlencode(kx_posted('CCpass'));
$address1 = urlencode(kx_posted('Street'));
$city = urlencode(kx_posted('City'));
$state = urlencode(kx_posted('State'));
$zip = urlencode(kx_posted('Zip'));
$currencyCode = urlencode('@php:CURRENCY@');
$amount = urlencode(nvp_amount(nvp_amount_cents($kx_amount), '@php:CURRENCY@'));
/*@code:COUNTRY@*/

$kx_items_sent = nvp_item_fields($kx_items, $kx_check, '@php:CURRENCY@');
// The payment is filed under an invoice number made from the checkout attempt; the merchant finds it by that number
// and by the transaction id the service answers.
$kx_invoice = kx_invoice_number($kx_attempt);
$kx_reference = kx_reference(array('PayPal invoice' => $kx_invoice));
if (isset($kx_express) && $amount !== '') {
    // From here the payment counts as made until its answer is read.
    kx_attempt_charging($kx_attempt, compact(KX_RECEIPT));
    $kx_call = nvp_call("DoExpressCheckoutPayment", '&TOKEN='.urlencode($kx_express['token']).'&PAYERID='.urlencode($kx_express['payer'])
        ."&PAYMENTACTION=$paymentType&AMT=$amount&CURRENCYCODE=$currencyCode&IPADDRESS="
        .urlencode(isset($_SERVER['REMOTE_ADDR']) ? (string) $_SERVER['REMOTE_ADDR'] : '').'&INVNUM='.urlencode($kx_invoice).$kx_items_sent);
} elseif ($creditCardType === '' || $amount === '') {
    // Not a card the service takes, or an amount the currency cannot hold: nothing is sent.
    $kx_outcome = 'declined';
    $card_status = $creditCardType === '' ? 'Error: This payment type cannot be charged to a card. Please choose a credit card.'
        : 'Error: The amount of this order cannot be paid in the store\'s currency.';
} else {
    $nvpstr = "&PAYMENTACTION=$paymentType&AMT=$amount&CREDITCARDTYPE=$creditCardType&ACCT=$creditCardNumber&EXPDATE=".$padDateMonth.$expDateYear."&CVV2=$cvv2Number&FIRSTNAME=$firstName&LASTNAME=$lastName&STREET=$address1&CITY=$city&STATE=$state".
    "&ZIP=$zip&COUNTRYCODE=$countryCode&CURRENCYCODE=$currencyCode&INVNUM=".urlencode($kx_invoice).$kx_items_sent;
    kx_attempt_charging($kx_attempt, compact(KX_RECEIPT));
    $kx_call = nvp_call("doDirectPayment", $nvpstr);
}
if (isset($kx_call)) {
    $resArray = $kx_call['fields'];
    $kx_outcome = nvp_payment_outcome($kx_call);
    $kx_reference = kx_reference(array('PayPal transaction' => isset($resArray['TRANSACTIONID']) ? $resArray['TRANSACTIONID'] : '',
        'PayPal invoice' => $kx_invoice, 'correlation id' => isset($resArray['CORRELATIONID']) ? $resArray['CORRELATIONID'] : ''));
    if ($kx_outcome === 'approved') {
        $kx_paid = array('amount' => isset($resArray['AMT']) ? $resArray['AMT'] : '',
            'currency' => isset($resArray['CURRENCYCODE']) ? $resArray['CURRENCYCODE'] : '');
        $kx_note = '<br>PayPal transaction ID: '.kx_h(isset($resArray['TRANSACTIONID']) ? (string) $resArray['TRANSACTIONID'] : '').'<br>';
    } elseif ($kx_outcome === 'declined') {
        // The error page shows what the service said, or why it could not be reached.
        $_SESSION['reshash'] = $resArray;
        if ($kx_call['error'] !== null) {
            $_SESSION['curl_error_no'] = $kx_call['error'][0];
            $_SESSION['curl_error_msg'] = $kx_call['error'][1];
        }
        $kx_redirect = 'APIError.php';
    } else {
        $kx_unknown_why = $kx_call['fields'] === array() ? KX_NO_ANSWER
            : 'the service answered ACK "'.kx_one_line(substr(isset($resArray['ACK']) ? (string) $resArray['ACK'] : '', 0, 40))
                .'" with error code "'.kx_one_line(substr(isset($resArray['L_ERRORCODE0']) ? (string) $resArray['L_ERRORCODE0'] : '', 0, 20)).'"';
    }
}

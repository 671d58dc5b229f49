<?php /* written by orderscripts/PayflowCharge.cpp */ ?>
<?php
// Payflow Pro: the sale goes to the service as name-value pairs over HTTPS, with a request id made from the checkout
// attempt and its try: the service answers a request id it has seen with that request's outcome marked DUPLICATE,
// and charges nothing again.
list($month, $year) = kx_expiry(kx_posted('CCdate'));
$transaction = array(
    'USER' => '@php:LOGIN@',
    'VENDOR' => '@php:LOGIN@',
    'PWD' => '@php:PASSWORD@',
    'PARTNER' => '@php:PARTNER@',
    'TRXTYPE' => 'S',
    'TENDER' => 'C',
    'AMT' => $kx_amount,
    'ACCT' => kx_card_digits(kx_posted('CCnumber')),
    'EXPDATE' => $month . substr($year, -2)
);
// The merchant finds the sale by its request id, and by the PNREF and authorization code the service answers.
$kx_sent = array('request id' => kx_request_id($kx_attempt));
$kx_reference = kx_reference($kx_sent);
// From here the charge counts as made until its answer is read.
kx_attempt_charging($kx_attempt, compact(KX_RECEIPT));
$kx_call = kx_https_call(kx_service_url('@php:ADDRESS@'), kx_nvp_build($transaction), array('Content-Type: text/namevalue', 'X-VPS-REQUEST-ID: ' . $kx_sent['request id'], 'X-VPS-CLIENT-TIMEOUT: ' . KX_TOTAL_SECONDS));
$kx_fields = $kx_call['reply'] === null ? array() : kx_nvp_parse(trim($kx_call['reply']));
/*@code:OUTCOME@*/

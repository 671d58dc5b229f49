<?php /* written by orderscripts/PayflowCharge.cpp */ ?>
<?php
// Payflow Link: the sale, card included, is posted (never put in an address) to the service, and the reply read as
// Payflow's name-value fields. The merchant finds the sale by the invoice number sent, and by the PNREF and
// authorization code the service answers.
list($month, $year) = kx_expiry(kx_posted('CCdate'));
$kx_sent = array('invoice' => kx_invoice_number($kx_attempt));
$kx_reference = kx_reference($kx_sent);
$transaction = array(
    'LOGIN' => '@php:LOGIN@',
    'PARTNER' => '@php:PARTNER@',
    'AMOUNT' => $kx_amount,
    'TYPE' => 'S',
    'NAME' => kx_posted('BName'),
    'ADDRESS' => kx_posted('BStreet'),
    'CITY' => kx_posted('BCity'),
    'STATE' => kx_posted('BState'),
    'ZIP' => kx_posted('BZip'),
    'COUNTRY' => kx_posted('BCountry'),
    'PHONE' => kx_posted('BPhone'),
    'FAX' => kx_posted('BFax'),
    'METHOD' => 'CC',
    'CARDNUM' => kx_card_digits(kx_posted('CCnumber')),
    'EXPDATE' => $month . substr($year, -2),
    'ORDERFORM' => 'False',
    'SHOWCONFIRM' => 'False',
    'INVOICE' => $kx_sent['invoice']
);
// From here the charge counts as made until its answer is read.
kx_attempt_charging($kx_attempt, compact(KX_RECEIPT));
$kx_call = kx_https_call(kx_service_url('@php:ADDRESS@'), http_build_query($transaction, '', '&'));
$kx_fields = $kx_call['reply'] === null ? array() : kx_nvp_parse(trim($kx_call['reply']));
/*@code:OUTCOME@*/

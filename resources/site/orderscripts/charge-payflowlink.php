<?php
// Payflow Link: the sale, card included, is posted (never put in an address) to the service, and the reply read as
// Payflow's name-value fields.
list($month, $year) = kx_expiry(kx_posted('CCdate'));
$transaction = array(
    'LOGIN' => @LOGIN@,
    'PARTNER' => @PARTNER@,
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
    'SHOWCONFIRM' => 'False'
);
$kx_call = kx_https_call(kx_service_url(@ADDRESS@), http_build_query($transaction, '', '&'));
$kx_fields = $kx_call['reply'] === null ? array() : kx_nvp_parse(trim($kx_call['reply']));
@OUTCOME@

<?php
// Payflow Pro: the sale goes to the service as name-value pairs over HTTPS, with a request id made from the order,
// so that the same order sent twice is answered, not charged, again.
list($month, $year) = kx_expiry(kx_posted('CCdate'));
$transaction = array(
    'USER' => @LOGIN@,
    'VENDOR' => @LOGIN@,
    'PWD' => @PASSWORD@,
    'PARTNER' => @PARTNER@,
    'TRXTYPE' => 'S',
    'TENDER' => 'C',
    'AMT' => $kx_amount,
    'ACCT' => kx_card_digits(kx_posted('CCnumber')),
    'EXPDATE' => $month . substr($year, -2)
);
$kx_reply = kx_https_post(kx_service_url(@ADDRESS@), kx_nvp_build($transaction), array('Content-Type: text/namevalue', 'X-VPS-REQUEST-ID: ' . substr(kx_order_digest(), 0, 32), 'X-VPS-CLIENT-TIMEOUT: 45'));
$kx_fields = $kx_reply === null ? array() : kx_nvp_parse(trim($kx_reply));
@OUTCOME@

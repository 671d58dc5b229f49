<?php /* written by orderscripts/OrderMail.cpp */ ?>
<?php
/*@code:MERCHANT_COPY@*/
$kx_delivered = kx_send_mail('@php:TO@', ($kx_mark === '' ? '' : $kx_mark . ': ') . '@php:SUBJECT@', $kx_merchant_body, $kx_from, /*@code:ATTACH@*/false, true);
if (!$kx_delivered) {
    $kx_problems[] = "The order could not be mailed to the store.";
    $kx_keep = true;
}

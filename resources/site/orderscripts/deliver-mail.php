<?php
@MERCHANT_COPY@
$kx_delivered = kx_send_mail(@TO@, ($kx_mark === '' ? '' : $kx_mark . ': ') . @SUBJECT@, $kx_merchant_body, $kx_from, @ATTACH@, true);
if (!$kx_delivered) {
    $kx_problems[] = "The order could not be mailed to the store.";
    $kx_keep = true;
}

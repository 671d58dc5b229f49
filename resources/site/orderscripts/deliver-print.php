<?php /* written by orderscripts/OrderMail.cpp */ ?>
<?php
// The merchant's copy goes to the store's printer.
$kx_delivered = kx_print('@php:COMMAND@', $my_body);
if (!$kx_delivered) {
    $kx_problems[] = "The order could not be printed at the store.";
    $kx_keep = true;
}

<?php /* written by orderscripts/OrderMail.cpp */ ?>
<?php
// The mails come from the shopper's own address, where it is one.
$kx_shopper = kx_mail_address(kx_posted('BEmail'));
if ($kx_shopper !== '') {
    $kx_from = $kx_shopper;
}

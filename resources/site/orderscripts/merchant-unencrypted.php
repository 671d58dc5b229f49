<?php /* written by orderscripts/SecureMail.cpp */ ?>
<?php
// When the encrypting program failed, the merchant still gets the order: marked, without its card lines but with
// the card lines encrypted before the charge, where they were.
if ($kx_crypted === null) {
    $kx_merchant_body = "THIS ORDER COULD NOT BE ENCRYPTED. It is sent without its card data; the encrypting program's complaint is in the web server's error log.\n\n" . substr_replace($my_body, '', $kx_card_at, $kx_card_length) . kx_sealed_card_text();
} else {
    $kx_merchant_body = $kx_crypted;
}

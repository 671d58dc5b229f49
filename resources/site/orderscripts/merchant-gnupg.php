<?php /* written by orderscripts/SecureMail.cpp */ ?>
<?php
// The merchant's copy, encrypted with GnuPG to the merchant's key, with the whole card number put back. The program
// runs without a shell and reads the text through a pipe: no file ever holds it in the clear.
$kx_secret = substr_replace($my_body, $kx_card_full, $kx_card_at, $kx_card_length);
$kx_crypted = kx_gpg_encrypt('@php:PROGRAM@', '@php:HOME@', '@php:RECIPIENT@', $kx_secret);
// Should the mail not go out, the spool keeps this text, the only one that holds the card number.
$kx_secret_copy = $kx_crypted;
/*@code:UNENCRYPTED@*/

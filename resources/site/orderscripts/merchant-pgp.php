<?php /* written by orderscripts/SecureMail.cpp */ ?>
<?php
// The merchant's copy, encrypted with PGP to the merchant's key (the card number shows its last four digits). The
// program runs without a shell and reads the text through a pipe: no file ever holds it in the clear.
$kx_crypted = kx_pgp_encrypt('@php:PROGRAM@', '@php:HOME@', '@php:RECIPIENT@', $my_body);
/*@code:UNENCRYPTED@*/

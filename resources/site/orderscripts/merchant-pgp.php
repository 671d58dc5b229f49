<?php
// The merchant's copy, encrypted with PGP to the merchant's key (the card number shows its last four digits). The
// program runs without a shell; the plain text waits for it in a file only the web server's user can read, and is
// removed at once.
$kx_crypted = kx_pgp_encrypt(@PROGRAM@, @HOME@, @RECIPIENT@, $my_body, @TEMP@);
@UNENCRYPTED@

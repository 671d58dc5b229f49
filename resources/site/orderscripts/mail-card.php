<?php
// The card: its number's last four digits and its expiry. The security code is never written down.
$kx_card_at = strlen($my_body);
$my_body .= "@NUMBER@= " . kx_last_four(kx_posted('CCnumber')) . "\n";
$my_body .= "@EXPIRY@= " . kx_one_line(kx_posted('CCdate')) . "\n";
$kx_card_length = strlen($my_body) - $kx_card_at;
@FULL_NUMBER@

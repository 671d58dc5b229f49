<?php
// The whole number, for the merchant's encrypted copy only.
$kx_card_full = "@NUMBER@= " . kx_card_digits(kx_posted('CCnumber')) . "\n" . "@EXPIRY@= " . kx_posted('CCdate') . "\n";

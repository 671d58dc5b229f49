<?php /* written by orderscripts/OrderMail.cpp */ ?>
<?php
// The whole number, for the merchant's encrypted copy only.
$kx_card_full = "@phpdq:NUMBER@= " . kx_card_digits(kx_posted('CCnumber')) . "\n" . "@phpdq:EXPIRY@= " . kx_posted('CCdate') . "\n";

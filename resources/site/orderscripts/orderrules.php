<?php
// The store's price rules, written by the site build for the order scripts' check of every order (kx_check_order in
// orderkit.php): amounts are decimal text, at most six decimals. Requested on its own, the file prints nothing.
return array(
    'currency' => '@php:CURRENCY@',
    'indship' => /*@code:OWN_SHIPPING@*/null,
    'fee' => /*@code:FEE@*/null,
    'minimum' => /*@code:MINIMUM@*/null,
    'discount' => /*@code:DISCOUNT@*/null,
    'coupons' => /*@code:COUPONS@*/null,
    'tax' => /*@code:TAX@*/null,
    'shipping' => /*@code:SHIPPING@*/null,
    'asked' => /*@code:ASKED@*/null
);

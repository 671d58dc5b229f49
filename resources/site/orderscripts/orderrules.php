<?php
// The store's price rules, written by the site build for the order scripts' check of every order (kx_check_order in
// orderkit.php): amounts are decimal text, at most six decimals. Requested on its own, the file prints nothing.
return array(
    'currency' => @CURRENCY@,
    'indship' => @OWN_SHIPPING@,
    'fee' => @FEE@,
    'minimum' => @MINIMUM@,
    'discount' => @DISCOUNT@,
    'coupons' => @COUPONS@,
    'tax' => @TAX@,
    'shipping' => @SHIPPING@,
    'asked' => @ASKED@
);

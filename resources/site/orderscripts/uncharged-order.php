<?php
// No payment is taken here: the order goes straight to its record, under the guard.
$kx_outcome = 'uncharged';
$kx_ok = true;
// Who the guard tells should the script stop from here on.
$kx_merchant_mail = /*@code:MERCHANT_MAIL@*/[];
kx_guard_arm('order taken', 'Your order was received. The store has kept it and will see to it. Thank you!');
/*@code:ORDER@*/

<?php /* written by orderscripts/OrderCode.cpp */ ?>
<?php
// No payment is taken here: the order goes straight to its record, under the guard.
$kx_outcome = 'uncharged';
$kx_ok = true;
kx_guard_arm('order taken', 'Your order was received. The store has kept it and will see to it. Thank you!');
/*@code:ORDER@*/

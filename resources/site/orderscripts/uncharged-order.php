<?php /* written by orderscripts/OrderCode.cpp */ ?>
<?php
// No payment is taken here. The order's number is drawn, and the order is marked as under way with it before anything
// of it is mailed, as a charge is before its call (kx_attempt_taking): a repeat of the post shows this receipt and
// mails nothing again, and should the script be ended before the merchant was told, the next request tells them, once,
// under that number. Where the mark cannot be kept, nothing is mailed: the order is refused, and may be sent again.
// Then the order goes to its record, under the guard.
$kx_outcome = 'uncharged';
$kx_ok = true;
/*@code:NUMBER@*/
try {
    kx_attempt_taking($kx_attempt, compact(KX_RECEIPT));
} catch (KxNotCharged $kx_e) {
    $kx_ok = false;
    $card_status = 'Error: ' . kx_data_refusal($kx_e->getMessage(), $kx_merchant_mail['to'], $kx_merchant_mail['from']);
}
if ($kx_ok) {
    kx_guard_arm('order taken', 'Your order was received. The store has kept it and will see to it. Thank you!');
    /*@code:ORDER@*/
}

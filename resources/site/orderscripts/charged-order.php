<?php /* written by orderscripts/OrderCode.cpp */ ?>
<?php
// The charge. The order's number is drawn before it, while the data folder can be written; the guard is armed, and
// the charge section marks the attempt as being charged just before its call goes out (kx_attempt_charging), with
// that number, so that a later post of it, the guard should this script stop, or the first request after a worker
// that was ended, knows that money may have been taken, and names the payment as every message of it does. The charge
// section leaves one of three outcomes in $kx_outcome: approved; declined (nothing was charged); unknown (no answer,
// an answer that cannot be read, a time-out after the request went out), when money may have been taken, with the
// reason in $kx_unknown_why; and in $kx_reference what the merchant finds the payment by at the service. An approved
// order goes on to its record; one whose payment is unknown is kept and mailed to the merchant, marked, and the
// shopper told not to pay again; a declined one ends here.
$kx_outcome = 'unknown';
kx_attempt_next_try($kx_attempt);
/*@code:NUMBER@*/
kx_guard_arm('payment unknown', 'Your payment could not be confirmed. Please do not pay again: the store has kept your order and will contact you.');
try {
    /*@code:CHARGE@*/
} catch (KxNotCharged $kx_e) {
    // Without its mark a second post of this attempt could be charged again: nothing was sent (nor mailed).
    $kx_outcome = 'declined';
    $kx_ok = false;
    $card_status = 'Error: ' . kx_data_refusal($kx_e->getMessage(), $kx_merchant_mail['to'], $kx_merchant_mail['from']);
} catch (Throwable $kx_e) {
    kx_log('the charge stopped: ' . get_class($kx_e) . ': ' . $kx_e->getMessage());
    $kx_outcome = 'unknown';
    $kx_unknown_why = 'the charge stopped: ' . get_class($kx_e) . ': ' . $kx_e->getMessage();
}

if ($kx_outcome === 'approved' || $kx_outcome === 'uncharged') {
    // Where the service says what it approved, it must be the order's amount in the store's currency.
    $kx_differs = $kx_outcome === 'approved' ? kx_amount_differs($kx_paid, $kx_amount, '@php:CURRENCY@') : '';
    if ($kx_differs !== '') {
        $kx_mark = 'AMOUNT DIFFERS';
        $kx_mark_note = $kx_differs;
        $kx_problems[] = "The payment service approved another amount than your order's. The store will check your payment and contact you.";
        $kx_keep = true;
    }
    $kx_ok = true;
    kx_guard_arm('order taken', 'Your order was received. The store has kept it and will see to it. Thank you!');
} elseif ($kx_outcome === 'unknown') {
    $kx_mark = 'PAYMENT UNKNOWN';
    $kx_mark_note = 'the payment service gave no answer that could be read. Check with the service, by the payment reference below, whether this order was charged before you fulfil it; the shopper was asked not to pay again.';
    $kx_keep = true;
} else {
    kx_guard_disarm();
}
if ($kx_outcome !== 'declined') {
    // The outcome is kept with the order's number before anything is mailed (in the mark of the charge, through the
    // handle opened before the call, where the record can no longer be written): a report that a later request sends
    // names them as the order mail does.
    kx_attempt_save($kx_attempt, $kx_outcome, compact(KX_RECEIPT));
    /*@code:ORDER@*/
}
if ($kx_outcome === 'unknown') {
    kx_log('payment not approved (unknown): '
        . ($kx_unknown_why === '' ? 'the payment service gave no answer that could be read' : $kx_unknown_why)
        . ' (' . kx_names_said(kx_order_names() . 'Total = ' . $kx_amount) . ')');
}

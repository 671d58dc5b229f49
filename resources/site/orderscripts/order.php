<?php /* written by orderscripts/OrderCode.cpp */ ?>
<?php
// The order's record: an order that went through ($kx_ok: its payment approved, or none taken), numbered before it
// gets here (a charged one before its charge), is stored and mailed or printed; one whose payment is unknown is
// mailed to the merchant only, marked. A step
// that fails is caught, PHP errors included (the guard throws them), and the steps after it still run, so the order's
// mail goes even where it could not be numbered or stored: the order is then kept in the spool, a file the web server
// never serves, and the receipt says so. So is an order the merchant must look into. Where the order mail of an order
// that may have been charged did not go, a short notice tells the merchant what is known and where the order is.
/*@code:STEPS@*/
try {
    /*@code:ORDER_MAIL@*/
} catch (Throwable $kx_e) {
    $kx_problems[] = kx_step_failed($kx_e);
    $kx_keep = true;
}
// A charged order whose mail went is the merchant's: that is kept at once, so that nothing that fails or ends the
// script after it has the payment told again.
if ($kx_delivered) {
    kx_attempt_told($kx_attempt, $kx_outcome, compact(KX_RECEIPT));
}

$kx_kept = false;
if ($kx_keep) {
    $kx_why = trim($kx_mark . ' ' . implode(' ', $kx_problems));
    $kx_kept = kx_spool(kx_spool_text(), $kx_why);
    if ($kx_kept) {
        $kx_problems[] = "The store has kept your order and will see to it.";
    } elseif ($kx_outcome !== 'uncharged' || $kx_delivered) {
        $kx_problems[] = "Please contact the store about your order: it could not be recorded.";
    } else {
        // Nothing was charged and nothing reached the store: the order did not go through, and may be sent again.
        $kx_ok = false;
        $card_status = "Error: Your order could not be sent to the store. Please try again later.";
    }
}
// The merchant hears of every payment by mail: its order mail, or else a notice. One that only the spool keeps is told
// of by a later request in which mail goes again (its attempt's mark stays until then).
$kx_told = $kx_delivered;
if (!$kx_delivered && $kx_outcome !== 'uncharged') {
    $kx_told = kx_unmailed_notice($kx_kept);
}

<?php /* written by orderscripts/OrderCode.cpp */ ?>
<?php
// The merchant lets the payment types that need no card through: those orders go on without a charge, to be paid
// as the shopper chose, marked as under way before anything of them is mailed as a charge is before its call; every
// other order is charged.
if (in_array(kx_posted('Bill_Type'), /*@code:NON_CARD_TYPES@*/[], true)) {
    $kx_outcome = 'uncharged';
    $kx_ok = true;
    kx_attempt_taking($kx_attempt, compact(KX_RECEIPT));
} else {
    /*@code:CHARGE@*/
}

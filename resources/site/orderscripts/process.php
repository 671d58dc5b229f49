<?php
// The order script: reads the order the checkout page posts, checks it against the store's own price rules and,
// once it is taken, charges it (where a card gateway or PayPal Pro takes the payments), numbers it, stores it and
// mails it. The receipt at the foot of the page shows what came of it. Nothing is charged, numbered, stored or mailed
// for an order that is refused.
require_once __DIR__ . '/orderkit.php';

// The posted order: its item slots, and each item field as a column keyed by slot.
$kx_items = kx_read_items();
$xn = kx_column($kx_items, 'n');
$xd = kx_column($kx_items, 'd');
$xc = kx_column($kx_items, 'c');
$xq = kx_column($kx_items, 'q');
$xf = kx_column($kx_items, 'f');
$kx_cents = kx_cents(kx_posted('total'));
$kx_amount = $kx_cents === null ? '' : kx_money($kx_cents);
// A store that charges a card here needs an order with a total to charge.
$kx_charges = @CHARGES@;
$kx_refusal = kx_refusal($kx_items, $kx_amount, $kx_charges);

// The server decides what the order costs: the posted amounts must be the store's, and the charge is the server's
// total. An order without a name, a valid e-mail address or, where goods ship, an address is not taken either.
$kx_check = array('typed' => array());
if ($kx_refusal === '') {
    $kx_refusal = kx_check_posted_order($kx_items, $kx_check);
    if ($kx_refusal === '') {
        $kx_refusal = kx_missing_details($kx_check);
        $kx_amount = kx_money($kx_check['total']);
    }
}

// What the steps leave for the receipt: whether the order went through, what failed (and whether the order must
// therefore be kept in the spool), whether it reached the store, the gateway's note, and why a payment was not made.
$kx_ok = false;
$kx_keep = false;
$kx_delivered = false;
$kx_problems = array();
$kx_note = '';
$card_status = '';
$trans = '';
$order = '';
if ($kx_refusal === '') {
    @PAYPAL_PRO@
    @TRANSACTION_NUMBER@
    @CHARGE@
}
?> 

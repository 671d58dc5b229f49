<?php /* written by orderscripts/OrderCode.cpp */ ?>
<?php
// The order script: reads the order the checkout page posts, checks it against the store's own price rules and,
// once it is taken, charges it (where a card gateway or PayPal Pro takes the payments), numbers it, stores it and
// mails it. The receipt at the foot of the page shows what came of it. Nothing is charged, numbered, stored or mailed
// for an order that is refused.
require_once __DIR__ . '/orderkit.php';
kx_begin();

// The posted order: its item slots.
$kx_items = kx_read_items();
$kx_cents = kx_cents(kx_posted('total'));
$kx_amount = $kx_cents === null ? '' : kx_money($kx_cents);
// A store that charges a card here needs an order with a total to charge.
$kx_charges = /*@code:CHARGES@*/false;
$kx_check = array('typed' => array());

// What the steps leave for the receipt: whether the order went through, the charge's outcome ("approved",
// "declined", "unknown", or "uncharged" for an order taken without a charge) and what the service said it approved,
// what failed (and whether the order must therefore be kept in the spool), whether it reached the store, the mark
// of an order the merchant must look into, the gateway's note, why a payment was not made, and a page to go to
// instead of the receipt.
$kx_ok = false;
$kx_outcome = '';
$kx_paid = array();
$kx_keep = false;
$kx_delivered = false;
$kx_problems = array();
$kx_mark = '';
$kx_mark_note = '';
$kx_note = '';
$card_status = '';
$trans = '';
$order = '';
$kx_redirect = '';
// What the merchant finds the payment by at the service (its transaction id, authorization code, invoice number).
$kx_reference = '';
// Whether a mail told the merchant of the order (its order mail, or a notice), whether it is kept in the spool, and why
// a payment's outcome is not known.
$kx_told = false;
$kx_kept = false;
$kx_unknown_why = '';

// Only a post of the store's own checkout page, with the key of its checkout attempt, is looked into; anything else
// changes nothing at all (no record, no cookie, no call, no mail).
$kx_cart_cookie = '@php:COOKIE_NAME@';
$kx_refusal = kx_post_refusal($kx_cart_cookie);
// Every place of the data folder this order writes must be writable before anything is charged, numbered or kept:
// otherwise the order is refused, the cart kept, and the merchant told which folder and what to do.
$kx_merchant_notice = array('@php:NOTICE_TO@', '@php:NOTICE_FROM@');
// Who hears of an order whose script could not finish, or of a charge that an ended worker left unreported.
$kx_merchant_mail = /*@code:MERCHANT_MAIL@*/[];
$kx_data_problem = $kx_refusal === '' ? kx_data_problem(/*@code:DATA_PLACES@*/[]) : '';

// One checkout attempt (the key kept with the cart) is charged at most once: a second post of it waits for the first
// and shows its receipt again, for the same cart only. So does one while the data folder cannot be written: what
// was kept of it is only read, and nothing else happens.
$kx_attempt = $kx_data_problem === ''
    ? kx_attempt_open($kx_refusal === '' ? kx_posted_key() : '', kx_cart_digest($kx_items))
    : kx_attempt_look(kx_posted_key(), kx_cart_digest($kx_items));
if ($kx_data_problem !== '' && !($kx_attempt['stored'] && kx_attempt_same_cart($kx_attempt))) {
    $kx_refusal = kx_data_refusal($kx_data_problem, $kx_merchant_notice[0], $kx_merchant_notice[1]);
}
if ($kx_attempt['problem'] !== '') {
    $kx_refusal = kx_data_refusal($kx_attempt['problem'], $kx_merchant_notice[0], $kx_merchant_notice[1]);
} elseif ($kx_refusal === '' && $kx_attempt['stored']) {
    if (kx_attempt_same_cart($kx_attempt)) {
        extract(kx_attempt_receipt($kx_attempt));
    } else {
        // The key of an order already sent, with another cart: this cart is kept, and the checkout page makes a new
        // key when it loads again.
        $kx_refusal = 'This checkout was already sent with another cart. Nothing was charged for the cart you have '
            . 'now, and it is kept. Please return to the checkout page and send your order again.';
        // Dropped whether or not this request brought it: a key planted for the checkout page's own path never
        // reaches the order script, and a drop only reaches the browser that posted.
        kx_drop_attempt_key($kx_cart_cookie, '@php:COOKIE_PATH@', /*@code:KEY_PAGES@*/[]);
    }
} elseif ($kx_refusal === '') {
    $kx_refusal = kx_refusal($kx_items, $kx_amount, $kx_charges, /*@code:NOT_CHARGED@*/[]);
    // The server decides what the order costs: the posted amounts must be the store's, and the charge is the
    // server's total.
    if ($kx_refusal === '') {
        $kx_refusal = kx_check_posted_order($kx_items, $kx_check, '@php:BUILD@');
        if ($kx_refusal === '') {
            // An order without a name, a valid e-mail address or, where goods ship, an address is not taken either.
            $kx_refusal = kx_missing_details($kx_check);
            $kx_amount = kx_money($kx_check['total']);
        }
    }
    /*@code:SEAL_CARD@*/
    // The order passed its checks: its record must hold before anything is charged, numbered or mailed.
    if ($kx_refusal === '' && !kx_attempt_save($kx_attempt, 'checked', compact(KX_RECEIPT))) {
        $kx_refusal = kx_data_refusal('the record ' . $kx_attempt['path'] . ' of a checkout attempt cannot be written',
            $kx_merchant_notice[0], $kx_merchant_notice[1]);
    }
    if ($kx_refusal === '') {
        /*@code:TRANSACTION_NUMBER@*/
        /*@code:CHARGE@*/
        // The outcome is kept for a post that repeats the attempt; one that failed before any charge may be sent
        // again. Where the record cannot take it, or the merchant was not told, the mark of the charge stays for a
        // later request to report it.
        kx_attempt_finish($kx_attempt, $kx_ok || $kx_outcome === 'unknown' ? $kx_outcome : 'declined', compact(KX_RECEIPT), $kx_told, $kx_kept);
        kx_guard_disarm();
    }
}
kx_attempt_release($kx_attempt);
// The cart is emptied once the order went through, and its attempt's key with it.
if ($kx_ok) {
    kx_erase_cart($kx_cart_cookie, '@php:COOKIE_PATH@', /*@num:CHUNKS@*/0);
}
if ($kx_redirect !== '') {
    header('Location: ' . $kx_redirect);
    exit;
}
?> 
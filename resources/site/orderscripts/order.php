<?php
// The order went through (its payment, where it has one, was made): it is numbered, stored and mailed or printed.
$kx_ok = true;
@ORDER_NUMBER@
@DATABASE@
@ORDER_MAIL@

// A step that failed keeps the order in the spool, a file the web server never serves, and the receipt says so.
if ($kx_keep) {
    if (kx_spool($my_body, implode(' ', $kx_problems))) {
        $kx_problems[] = "The store has kept your order and will see to it.";
    } elseif ($kx_charges || $kx_delivered) {
        $kx_problems[] = "Please contact the store about your order: it could not be recorded.";
    } else {
        // Nothing was charged and nothing reached the store: the order did not go through, and may be sent again.
        $kx_ok = false;
        $card_status = "Error: Your order could not be sent to the store. Please try again later.";
    }
}
// The order is remembered, so that the same form sent again does nothing, and the shopper's cart is emptied.
if ($kx_ok) {
    kx_order_done();
    kx_erase_cart(@COOKIE_NAME@, @COOKIE_PATH@, @CHUNKS@);
}

<?php /* written by orderscripts/OrderMail.cpp */ ?>
<?php
// The shopper's copy of an order that went through goes to the billing address, before the card lines are added; a
// few an hour at most.
if ($kx_ok && !kx_send_copy('@php:SUBJECT@', /*@code:BODY@*/'', $kx_from)) {
    $kx_problems[] = "A copy of the order could not be mailed to you.";
}

<?php /* written by orderscripts/OrderMail.cpp */ ?>
<?php
// The card: its number's last four digits and its expiry. The security code is never written down. An order paid
// with PayPal (express checkout) was given no card: the mail says how it was paid instead. An order paid another way
// (a cheque, cash) posts no card number, and the mail has no card lines.
if (isset($kx_express)) {
    $my_body .= "Paid with PayPal\n";
    $kx_card_at = strlen($my_body);
    $kx_card_length = 0;
} elseif (kx_card_digits(kx_posted('CCnumber')) === '') {
    $kx_card_at = strlen($my_body);
    $kx_card_length = 0;
} else {
    $kx_card_at = strlen($my_body);
    $my_body .= "@phpdq:NUMBER@= " . kx_last_four(kx_posted('CCnumber')) . "\n";
    $my_body .= "@phpdq:EXPIRY@= " . kx_one_line(kx_posted('CCdate')) . "\n";
    $kx_card_length = strlen($my_body) - $kx_card_at;
    /*@code:FULL_NUMBER@*/
}

<?php /* written by orderscripts/OrderMail.cpp */ ?>
<?php
// The order mail: the order as text in $my_body, a copy for the shopper where the store sends one (made before any
// card line is added), then the merchant's copy, mailed or printed. The items, the shipping method and the amounts are
// the store's own, which the posted ones matched to the cent. The mail is plain text: what the shopper typed stands
// on lines of its own, a field's value on its label's line and a note quoted. An order the merchant must look into (a
// payment not confirmed, another amount approved) says so on its first line.
$my_body = $kx_mark === '' ? "" : $kx_mark . ": " . $kx_mark_note . "\n\n";
/*@code:NUMBERS@*/
$kx_from = '@php:FROM@';
/*@code:FROM_SHOPPER@*/
// Where the card lines stand in $my_body, so that the merchant's copy can take them out or put the whole number in.
$kx_card_at = 0;
$kx_card_length = 0;
$kx_card_full = "";
/*@code:HEADER@*/
$my_body .= "****************************************************************\n";
$my_body .= "@phpdq:LEAD_IN@\n";
$my_body .= "@phpdq:ORDERED_ON@" . date("F j, Y, g:i a") . "\n";
$my_body .= "****************************************************************\n";

// One line per item, by the store's names and prices; a price the shopper typed is marked.
$my_body .= kx_mail_items($kx_check, /*@code:ITEM_TEXTS@*/[]);
$my_body .= "************************************\n";
/*@code:SHIPPING_METHOD@*/
$my_body .= kx_mail_amounts($kx_check, /*@code:AMOUNTS@*/[]);
$my_body .= "****************************************************************\n";
/*@code:SHIPPING@*/
/*@code:COMMENTS@*/
/*@code:BILLING@*/
$my_body .= "****************************************************************\n";
$my_body .= "This Order was created using Kestrix Tarvel by KVR Design\n";
$my_body .= "****************************************************************\n";
/*@code:FOOTER@*/

/*@code:DELIVERY@*/

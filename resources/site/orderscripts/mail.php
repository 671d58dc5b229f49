<?php
// The order mail: the order as text in $my_body, a copy for the shopper where the store sends one (made before any
// card line is added), then the merchant's copy, mailed or printed. The amounts are the store's own figures, which
// the posted ones matched to the cent. The mail is plain text: what the shopper typed goes in as typed.
$my_body = "";
@NUMBERS@
$kx_from = @FROM@;
@FROM_SHOPPER@
// Where the card lines stand in $my_body, so that the merchant's copy can take them out or put the whole number in.
$kx_card_at = 0;
$kx_card_length = 0;
$kx_card_full = "";
@HEADER@
$my_body .= "****************************************************************\n";
$my_body .= "@LEAD_IN@\n";
$my_body .= "@ORDERED_ON@" . date("F j, Y, g:i a") . "\n";
$my_body .= "****************************************************************\n";

// One line per item, without its markup; a price the shopper typed is marked.
$my_body23 = "";
foreach ($xn as $i => $kx_name) {
    $my_body23 .= "@ITEM@" . @ITEM_NAME@ . "@COST@" . $xc[$i] . "@QUANTITY@" . $xq[$i] . "@ORDERED@"@ITEM_COMMENT@ . (isset($kx_check['typed'][$i]) ? " (price typed by the shopper)" : "") . "\n";
}
$my_body .= strip_tags($my_body23);
$my_body .= "************************************\n";
@SHIPPING_METHOD@
foreach (@AMOUNTS@ as $kx_figure => $kx_label) {
    $my_body .= $kx_label . "= " . kx_money($kx_check[$kx_figure]) . "\n";
}
$my_body .= "****************************************************************\n";
@SHIPPING@
@COMMENTS@
@BILLING@
$my_body .= "****************************************************************\n";
$my_body .= "This Order was created using Kestrix Tarvel by KVR Design\n";
$my_body .= "****************************************************************\n";
@FOOTER@

@DELIVERY@

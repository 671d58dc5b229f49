<?php /* written by orderscripts/OrderCode.cpp */ ?>
<?php
// The order number, from its own counter, locked as the transaction number's is: for an order that went through,
// and for one whose payment is unknown, so the merchant's mail, the spool and the receipt name it alike.
$count1 = kx_counter_next($file1);
if ($count1 === null) {
    $count1 = "";
    $kx_problems[] = "The order could not be given an order number.";
    $kx_keep = true;
}
$order = $count1;

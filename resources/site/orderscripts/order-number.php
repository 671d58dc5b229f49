<?php /* written by orderscripts/OrderCode.cpp */ ?>
<?php
// The order number, from its own counter, locked as the transaction number's is. It is drawn before the charge (or,
// for an order taken without one, before its mail), while the data folder can be written, and kept with the attempt:
// the merchant's mail, the spool, a later report and the receipt name it alike, whatever becomes of the folder after
// the call, and a declined charge tried again keeps it.
$count1 = kx_attempt_number($kx_attempt, $file1);
if ($count1 === null) {
    $count1 = "";
    $kx_problems[] = "The order could not be given an order number.";
    $kx_keep = true;
}
$order = $count1;

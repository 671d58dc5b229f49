<?php /* written by orderscripts/OrderNumbers.cpp */ ?>
<?php
// Every order that gets this far takes a transaction number; the order number follows once the order went through.
// The counter is locked from its read to its write, so two orders never share a number. A counter that cannot be
// advanced does not stop the order: the receipt says so, and the order is kept in the spool.
$file = "transaction.php";
$count = kx_counter_next($file);
if ($count === null) {
    $count = "";
    $kx_problems[] = "The order could not be given a transaction number.";
    $kx_keep = true;
}
$trans = $count;
$file1 = "ordernum.php";

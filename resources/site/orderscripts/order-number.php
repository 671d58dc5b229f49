<?php
// The order number, from its own counter, locked as the transaction number's is.
$count1 = kx_counter_next($file1);
if ($count1 === null) {
    $count1 = "";
    $kx_problems[] = "The order could not be given an order number.";
    $kx_keep = true;
}
$order = $count1;

<?php
$my_body .= "Transaction Number = " . $trans . "\n";
$my_body .= "Order Number = " . $order . "\n";
$my_body .= "****************************************************************\n";

<?php /* written by orderscripts/OrderMail.cpp */ ?>
<?php
$my_body .= "Transaction Number = " . $trans . "\n";
$my_body .= "Order Number = " . $order . "\n";
$my_body .= kx_reference_line($kx_reference);
$my_body .= "****************************************************************\n";

<?php /* written by orderscripts/ProcessPage.cpp */ ?>
<?php
$my_body1 .= "Transaction Number = " . kx_h((string)$trans) . "<br>\n";
$my_body1 .= "Order Number = " . kx_h((string)$order) . "<br>\n";

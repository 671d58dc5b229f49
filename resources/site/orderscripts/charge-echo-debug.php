<?php /* written by orderscripts/EchoCharge.cpp */ ?>
<?php
// Debugging: the class writes every exchange to the server's error log (PIN and card number masked).
$echoPHP->set_debug("C");

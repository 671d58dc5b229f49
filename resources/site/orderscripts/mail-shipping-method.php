<?php /* written by orderscripts/OrderMail.cpp */ ?>
<?php
$my_body .= "@phpdq:LABEL@= " . kx_one_line($kx_check['method']) . "\n";

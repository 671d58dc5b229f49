<?php /* written by orderscripts/OrderMail.cpp */ ?>
<?php
$my_body .= "@phpdq:TEXT@\n";

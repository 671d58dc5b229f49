<?php /* written by orderscripts/OrderMail.cpp */ ?>
<?php
$my_body .= "****************************************************************\n";
$my_body .= kx_quoted("@phpdq:LABEL@", kx_posted('theComments'));

<?php /* written by orderscripts/SecureMail.cpp */ ?>
<?php
$kx_merchant_body = $my_body;

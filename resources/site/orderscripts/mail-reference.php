<?php /* written by orderscripts/OrderMail.cpp */ ?>
<?php
// The payment service's reference of a charged order, which the merchant searches by at the service.
if ($kx_reference !== '') {
    $my_body .= kx_reference_line($kx_reference);
    $my_body .= "****************************************************************\n";
}

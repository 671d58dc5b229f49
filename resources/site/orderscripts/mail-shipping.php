<?php /* written by orderscripts/OrderMail.cpp */ ?>
<?php
// The shipping address: the fields the checkout asks for.
$my_body .= "****************************************************************\n";
$my_body .= "@phpdq:HEAD@\n";
$my_body .= "****************************************************************\n";
/*@code:SAME_AS_BILLING@*/
foreach (/*@code:FIELDS@*/[] as $kx_field => $kx_label) {
    $my_body .= kx_mail_field($kx_label, $kx_field);
}

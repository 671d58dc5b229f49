<?php /* written by orderscripts/OrderMail.cpp */ ?>
<?php
// The billing address and the payment type: the fields the checkout asks for.
$my_body .= "****************************************************************\n";
$my_body .= "@phpdq:HEAD@\n";
$my_body .= "****************************************************************\n";
foreach (/*@code:FIELDS@*/[] as $kx_field => $kx_label) {
    $my_body .= kx_mail_field($kx_label, $kx_field);
}
/*@code:COPY@*/
/*@code:CARD@*/

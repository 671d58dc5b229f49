<?php /* written by orderscripts/OrderMail.cpp */ ?>
<?php
if (kx_posted('SameAsBill') !== '') {
    $my_body .= "@phpdq:TEXT@" . "\n";
}

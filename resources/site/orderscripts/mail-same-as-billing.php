<?php
if (kx_posted('SameAsBill') !== '') {
    $my_body .= "@TEXT@" . "\n";
}

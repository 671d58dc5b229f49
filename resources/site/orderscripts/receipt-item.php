<?php /* written by orderscripts/ProcessPage.cpp */ ?>
<?php
$my_body31 .= kx_h(kx_item_line($kx_line)) . "\n<br>";

<?php /* written by orderscripts/OrderCode.cpp */ ?>
<?php
// Only an order that went through is stored.
if ($kx_ok) {
    /*@code:STEPS@*/
}

<?php /* written by orderscripts/OrderCode.cpp */ ?>
<?php
// The order's number and its database row, before its mail: a step that fails here leaves the mail to go all the
// same.
try {
    /*@code:NUMBER@*/
    /*@code:TAKEN@*/
} catch (Throwable $kx_e) {
    $kx_problems[] = kx_step_failed($kx_e);
    $kx_keep = true;
}

<?php
// The shopper's copy goes to one checked address, before the card lines are added.
if (kx_mail_address(kx_posted('BEmail')) !== '' && !kx_send_mail(kx_posted('BEmail'), @SUBJECT@, $my_body@FOOTER@, $kx_from, false)) {
    $kx_problems[] = "A copy of the order could not be mailed to you.";
}

<?php
// The shopper's copy goes to the billing address, before the card lines are added; a few an hour at most.
if (!kx_send_copy(@SUBJECT@, $my_body@FOOTER@, $kx_from)) {
    $kx_problems[] = "A copy of the order could not be mailed to you.";
}

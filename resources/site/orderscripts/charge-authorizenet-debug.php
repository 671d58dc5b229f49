<?php /* written by orderscripts/AuthorizeNetCharge.cpp */ ?>
<?php
// Debugging: the gateway's reply goes to the server's error log.
kx_log("gateway reply (" . count($return_string) . " lines): " . implode(" | ", $return_string));

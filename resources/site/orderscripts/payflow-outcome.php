<?php
// The outcome of a Payflow reply, read as fields in $kx_fields: RESULT 0 is the approval; a reply without a RESULT
// is an error, any other RESULT a decline with the service's message. A refusal goes to the server's error log with
// what was sent and answered, passwords and card numbers masked.
$kx_approved = ($kx_fields['RESULT'] ?? '') === '0';
if (!$kx_approved) {
    if ($kx_reply === null) {
        $card_status = "Error: Couldn't establish link to Verisign.";
    } elseif (!isset($kx_fields['RESULT'])) {
        $card_status = "Error: The payment service gave no answer that could be read.";
    } else {
        $card_status = "Declined: " . ($kx_fields['RESPMSG'] ?? '');
    }
    kx_log("payment not approved: " . $card_status . "; request: " . kx_masked_fields($transaction) . "; reply: " . kx_masked_fields($kx_fields));
}

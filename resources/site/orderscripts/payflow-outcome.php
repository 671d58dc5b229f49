<?php /* written by orderscripts/PayflowCharge.cpp */ ?>
<?php
// The outcome of a Payflow reply, read as fields in $kx_fields. RESULT 0 is the approval, unless the reply is marked
// DUPLICATE: the service then repeats the answer of an earlier request of this id, a charge this server has no record
// of, so the outcome is unknown. RESULT 126 (held by the service's fraud review) may still be charged: unknown too.
// A negative RESULT says the service could not process the sale, any other RESULT is a decline: nothing was charged
// in either case. A reply without a RESULT is unknown when the request went out. The reply names the amount where
// it approved another (a partial approval). The reference names the PNREF and authorization code the reply gives
// besides what was sent ($kx_sent). What was sent and answered goes to the server's error log, passwords and card
// numbers masked.
$kx_result = $kx_fields['RESULT'] ?? null;
$kx_paid = array('amount' => $kx_fields['AMT'] ?? '', 'currency' => '');
$kx_reference = kx_reference(array('PNREF' => $kx_fields['PNREF'] ?? '', 'authorization' => $kx_fields['AUTHCODE'] ?? '') + $kx_sent);
if ($kx_result === '0' && ($kx_fields['DUPLICATE'] ?? '') !== '1') {
    $kx_outcome = 'approved';
} elseif ($kx_result === '0' || $kx_result === '126') {
    $kx_outcome = 'unknown';
    $kx_unknown_why = $kx_result === '0' ? 'the service answered DUPLICATE: it repeats the approval of an earlier request of this id, which this server has no record of'
        : 'the service\'s fraud review holds the sale (RESULT 126)';
} elseif ($kx_result !== null && preg_match('/^-?\d+$/', $kx_result)) {
    $kx_outcome = 'declined';
    $card_status = ((int)$kx_result < 0 ? "Error: " : "Declined: ") . ($kx_fields['RESPMSG'] ?? '');
} elseif ($kx_call['reply'] !== null) {
    $kx_outcome = 'unknown';
    $kx_unknown_why = 'the service\'s reply holds no RESULT';
} else {
    $kx_outcome = kx_no_answer($kx_call, $card_status);
    $kx_unknown_why = KX_NO_ANSWER;
}
$kx_exchange = "request: " . kx_masked_fields($transaction) . "; reply: " . kx_masked_fields($kx_fields);
if ($kx_outcome === 'declined') {
    kx_log("payment not approved (declined): " . $card_status . "; " . $kx_exchange);
} elseif ($kx_outcome === 'unknown') {
    $kx_unknown_why .= "; " . $kx_exchange;
}

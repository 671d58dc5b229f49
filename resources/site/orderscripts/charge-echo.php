<?php /* written by orderscripts/EchoCharge.cpp */ ?>
<?php
// The charge through the ECHO gateway class of "echophp.class", for the order code's $kx_amount. The class posts
// the sale over HTTPS and reads the reply's own fields only; its outcome() is the approval, a decline (or no
// connection: nothing charged), or unknown (a reply that cannot be read, or that could be read more than one way). The gateway's own answer is never shown; what went wrong goes to the server's error
// log.
include_once(__DIR__ . "/echophp.class");
$echoPHP = new EchoPHP;
$echoPHP->set_EchoServer('@php:URL@');
$echoPHP->set_transaction_type("EV");
$echoPHP->set_order_type("S");
$echoPHP->set_merchant_echo_id('@php:ECHO_ID@');
$echoPHP->set_merchant_pin('@php:PIN@');
$echoPHP->set_billing_ip_address(kx_text($_SERVER['REMOTE_ADDR'] ?? ''));
$echoPHP->set_billing_phone(kx_posted('BPhone'));
/*@code:DEBUG@*/
$BName = trim(kx_posted('BName'));
$names = explode(" ", $BName);
$BFName = $names[0];
$BLName = $names[count($names) - 1];
$echoPHP->set_billing_name($BName);
$echoPHP->set_billing_first_name($BFName);
$echoPHP->set_billing_last_name($BLName);
$echoPHP->set_billing_address1(kx_posted('BStreet'));
$echoPHP->set_billing_city(kx_posted('BCity'));
$echoPHP->set_billing_state(kx_posted('BState'));
$echoPHP->set_billing_zip(kx_posted('BZip'));
$echoPHP->set_billing_email(kx_posted('BEmail'));
// The gateway is told not to trace the transaction; the error log, where asked for above, stays on.
$echoPHP->set_debug("F");
$echoPHP->set_cc_number(kx_card_digits(kx_posted('CCnumber')));
$echoPHP->set_grand_total($kx_amount);
list($month, $year) = kx_expiry(kx_posted('CCdate'));
$echoPHP->set_ccexp_month($month);
$echoPHP->set_ccexp_year($year);
$scounter = time();
$echoPHP->set_counter($scounter);
// The merchant finds the payment by the counter sent and by the order number and authorization code ECHO answers.
$kx_reference = kx_reference(array('counter' => $scounter));
// From here the charge counts as made until its answer is read.
kx_attempt_charging($kx_attempt, compact(KX_RECEIPT));
$echoPHP->Submit();
$kx_outcome = $echoPHP->outcome();
$kx_reference = kx_reference(array('order number' => $echoPHP->order_number, 'authorization' => $echoPHP->auth_code, 'counter' => $scounter));
if ($kx_outcome === 'approved') {
    $kx_note = "<b>Congratulations!</b> Your transaction was successful. ";
} elseif ($kx_outcome === 'declined' && !$echoPHP->sent) {
    $card_status = "Error: The payment service could not be reached. Nothing was charged; please try again later.";
} elseif ($kx_outcome === 'declined') {
    $card_status = "Declined: We were unable to verify your information.  Please click the back button and recheck the form.";
    if ($echoPHP->decline_code == "1013") {
        // ECHO refused the merchant's login: the PIN or the transaction kinds are wrong, which only the merchant can
        // put right.
        $kx_note = '<b>Transaction Declined: Decline code 1013</b><br><br>The merchant account could not login to the ECHOnline server (maybe your PIN is incorrect?), or transaction_type or order_type was found to be invalid. To ensure your ECHO-ID and PIN are correct, you should be able to login to the <a href="https://wwws.echo-inc.com/login.asp">ECHO Merchant Center</a>. If you can\'t, please contact <i>ECHO</i> Customer Service at (800) 262-3246 ext. 0 and they will help you resolve the problem.';
    }
}
if ($kx_outcome === 'unknown') {
    $kx_unknown_why = $echoPHP->EchoResponse === '' ? KX_NO_ANSWER : 'the gateway\'s reply holds no status that can be read in one way only';
} elseif ($kx_outcome === 'declined') {
    kx_log("payment not approved (declined): " . $card_status);
}

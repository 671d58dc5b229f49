<?php /* written by orderscripts/AuthorizeNetCharge.cpp */ ?>
<?php
// The charge through a gateway that speaks the Authorize.net protocol (Authorize.net and 2Checkout differ in the
// address and the account only), for the order code's $kx_amount. The transport verifies the gateway's certificate,
// follows no redirect and has time limits. The reply is asked for with every field between "|" characters and a comma
// between them, and read field by field, so that a description or a name holding a comma shifts no field: response
// code 1 approves (the reply names the amount approved), 2 declines and 3 is an error, both with nothing charged;
// code 4 (held for review), a reply not written as asked, any other answer and no answer after the request went out
// leave the outcome unknown. The merchant finds the payment by the invoice number sent and the transaction id and
// authorization code the reply gives ($kx_reference). Nothing of the request or the reply reaches the page.
$authnet_url = '@php:URL@';
$description = '@php:DESCRIPTION@';
$invoice = /*@code:INVOICE@*/'';
$kx_delimiter = ",";
$kx_encapsulation = "|";
$kx_reference = kx_reference(array('invoice' => $invoice));
$remoteaddr = kx_text($_SERVER['REMOTE_ADDR'] ?? '');
$data = "x_delim_char=" . urlencode($kx_delimiter) . "&x_encap_char=" . urlencode($kx_encapsulation) . "&x_description=" . urlencode($description) . "&x_invoice_num=" . urlencode($invoice) . "&x_customer_ip=" . urlencode($remoteaddr) . "&";
$data .= "x_test_request=False&x_email_customer=FALSE&x_relay_response=FALSE&";
$data .= "x_delim_data=TRUE&";
$data .= "x_tran_key=" . urlencode('@php:PASSWORD@') . "&";
$data .= "x_login=" . urlencode('@php:LOGIN@') . "&";
$data .= "x_version=3.0&";
$data .= "x_type=AUTH_CAPTURE&";
$data .= "x_amount=" . urlencode($kx_amount) . "&";
$data .= "x_method=CC&";
$data .= "x_card_num=" . urlencode(kx_card_digits(kx_posted('CCnumber'))) . "&";
$data .= "x_card_code=" . urlencode(kx_posted('CCpass')) . "&";
list($month, $year) = kx_expiry(kx_posted('CCdate'));
$year = substr($year, -2);
$data .= "x_exp_date=" . urlencode($month . $year) . "&";

// The billing and the shipping name, each cut into its first and its last word.
$BName = trim(kx_posted('BName'));
$names = explode(" ", $BName);
$BFName = $names[0];
$BLName = $names[count($names) - 1];
$data .= "x_first_name=" . urlencode($BFName) . "&";
$data .= "x_last_name=" . urlencode($BLName) . "&";
$data .= "x_Company=" . urlencode(kx_posted('BCompany')) . "&";
$data .= "x_address=" . urlencode(kx_posted('BStreet')) . "&";
$data .= "x_city=" . urlencode(kx_posted('BCity')) . "&";
$data .= "x_state=" . urlencode(kx_posted('BState')) . "&";
$data .= "x_zip=" . urlencode(kx_posted('BZip')) . "&";
$data .= "x_country=" . urlencode(kx_posted('BCountry')) . "&";
$data .= "x_phone=" . urlencode(kx_posted('BPhone')) . "&";
$data .= "x_email=" . urlencode(kx_posted('BEmail')) . "&";
$SName = trim(kx_posted('Name'));
$Snames = explode(" ", $SName);
$SFName = $Snames[0];
$SLName = $Snames[count($Snames) - 1];
$data .= "x_ship_to_first_name=" . urlencode($SFName) . "&";
$data .= "x_ship_to_last_name=" . urlencode($SLName) . "&";
$data .= "x_ship_to_address=" . urlencode(kx_posted('Street')) . "&";
$data .= "x_ship_to_city=" . urlencode(kx_posted('City')) . "&";
$data .= "x_ship_to_state=" . urlencode(kx_posted('State')) . "&";
$data .= "x_ship_to_zip=" . urlencode(kx_posted('Zip')) . "&";
$data .= "x_ship_to_country=" . urlencode(kx_posted('Country')) . "&";
// The merchant's own customer id, where the settings give one.
/*@code:MERCHANT_FIELDS@*/

// From here the charge counts as made until its answer is read.
kx_attempt_charging($kx_attempt, compact(KX_RECEIPT));
$kx_call = /*@code:POST@*/null;
$return_string = kx_reply_lines($kx_call['reply']);
$auth_status = kx_encapsulated_fields($return_string[0] ?? "", $kx_delimiter, $kx_encapsulation);
$kx_readable = $auth_status !== null;
if (!$kx_readable) {
    // Not written as asked: only the response code, which nothing comes before, can be read.
    $auth_status = array(trim(explode($kx_delimiter, $return_string[0] ?? "")[0], $kx_encapsulation));
}
/*@code:DEBUG_LOG@*/
$results = array(
    "x_response_code" => $auth_status[0] ?? "",
    "x_response_subcode" => $auth_status[1] ?? "",
    "x_response_reason_code" => $auth_status[2] ?? "",
    "x_response_reason_text" => $auth_status[3] ?? "",
    "x_auth_code" => $auth_status[4] ?? "",
    "x_avs_code" => $auth_status[5] ?? "",
    "x_trans_id" => $auth_status[6] ?? "",
    "x_invoice_num" => $auth_status[7] ?? "",
    "x_description" => $auth_status[8] ?? "",
    "x_amount" => $auth_status[9] ?? "",
    "x_method" => $auth_status[10] ?? "",
    "x_type" => $auth_status[11] ?? "",
    "x_cust_id" => $auth_status[12] ?? "",
    "x_first_name" => $auth_status[13] ?? "",
    "x_last_name" => $auth_status[14] ?? "",
    "x_company" => $auth_status[15] ?? "",
    "x_address" => $auth_status[16] ?? "",
    "x_city" => $auth_status[17] ?? "",
    "x_state" => $auth_status[18] ?? "",
    "x_zip" => $auth_status[19] ?? "",
    "x_country" => $auth_status[20] ?? "",
    "x_phone" => $auth_status[21] ?? "",
    "x_email" => $auth_status[23] ?? "",
    "x_md5_hash" => $auth_status[37] ?? "",
    "x_cvv2_resp_code" => $auth_status[38] ?? ""
);
$kx_paid = array('amount' => $results["x_amount"], 'currency' => '');
$kx_reference = kx_reference(array('transaction' => $results["x_trans_id"], 'authorization' => $results["x_auth_code"], 'invoice' => $results["x_invoice_num"] !== '' ? $results["x_invoice_num"] : $invoice));
if ($results["x_response_code"] === "1" && $kx_readable) {
    $kx_outcome = 'approved';
} elseif ($results["x_response_code"] === "2") {
    $kx_outcome = 'declined';
    $card_status = "Declined: " . $results["x_response_reason_text"];
} elseif ($results["x_response_code"] === "3") {
    $kx_outcome = 'declined';
    $card_status = "Error: " . $results["x_response_reason_text"];
} elseif ($kx_call['reply'] !== null) {
    $kx_outcome = 'unknown';
    $kx_unknown_why = $results["x_response_code"] === "4" ? 'the gateway holds the charge for review (response code 4)'
        : ($results["x_response_code"] === "1" ? 'the gateway approved in a reply not written as asked, whose fields cannot be read'
            : 'the gateway\'s reply cannot be read (response code "' . kx_one_line(substr($results["x_response_code"], 0, 20)) . '")');
} else {
    $kx_outcome = kx_no_answer($kx_call, $card_status);
    $kx_unknown_why = KX_NO_ANSWER;
}
if ($kx_outcome === 'declined') {
    kx_log("payment not approved (declined): " . $card_status);
}

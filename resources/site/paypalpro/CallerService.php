<?php /* written by orderscripts/PayPalProSet.cpp */ ?>
<?php
/* The one page that talks to the payment service: nvp_call sends one call of its name-value API, hash_call the same
   for the calls that take no money, deformatNVP reads an answer. The other pages load this page, which also starts
   the shopper's session. */
require_once __DIR__ . '/orderkit.php';
require_once 'constants.php';

$API_UserName=API_USERNAME;
$API_Password=API_PASSWORD;
$API_Signature=API_SIGNATURE;
$API_Endpoint =API_ENDPOINT;
$version=VERSION;

// The shopper's session: its cookie out of the pages' scripts' reach, sent only with the store's own requests, and
// only over https where the page came that way.
kx_session();

/* Sends one call and returns what came of it: 'fields', the answer's fields by name (none when the transfer failed);
   'sent', false only when the request cannot have reached the service (no connection was made), so that a payment
   whose call failed later is never taken for one not made; 'error', the transfer's error number and text, or null.
   Nothing of the transfer is traced. */
function nvp_call($methodName,$nvpStr)
{
    global $API_Endpoint,$version,$API_UserName,$API_Password,$API_Signature;

    $ch = curl_init();
    curl_setopt($ch, CURLOPT_URL,$API_Endpoint);
    curl_setopt($ch, CURLOPT_SSL_VERIFYPEER, true);
    curl_setopt($ch, CURLOPT_SSL_VERIFYHOST, 2);
    curl_setopt($ch, CURLOPT_RETURNTRANSFER,1);
    curl_setopt($ch, CURLOPT_POST, 1);
    curl_setopt($ch, CURLOPT_FOLLOWLOCATION, false);
    curl_setopt($ch, CURLOPT_CONNECTTIMEOUT, KX_CONNECT_SECONDS);
    curl_setopt($ch, CURLOPT_TIMEOUT, KX_TOTAL_SECONDS);
    // The credentials travel over TLS only; plain HTTP reaches this machine alone (a stand-in for tests).
    $host = strtolower((string) parse_url($API_Endpoint, PHP_URL_HOST));
    $protocols = CURLPROTO_HTTPS;
    if ($host === '127.0.0.1' || $host === 'localhost' || $host === '[::1]') {
        $protocols |= CURLPROTO_HTTP;
    }
    curl_setopt($ch, CURLOPT_PROTOCOLS, $protocols);
    if (USE_PROXY) {
        curl_setopt($ch, CURLOPT_PROXY, PROXY_HOST.":".PROXY_PORT);
    }

    $nvpreq="METHOD=".urlencode($methodName)."&VERSION=".urlencode($version)."&PWD=".urlencode($API_Password)."&USER=".urlencode($API_UserName)."&SIGNATURE=".urlencode($API_Signature).$nvpStr;
    curl_setopt($ch,CURLOPT_POSTFIELDS,$nvpreq);

    $response = curl_exec($ch);
    $status = (int) curl_getinfo($ch, CURLINFO_RESPONSE_CODE);
    $call = array('fields' => array(), 'sent' => (int) curl_getinfo($ch, CURLINFO_REQUEST_SIZE) > 0, 'error' => null);
    if (curl_errno($ch)) {
        $call['error'] = array(curl_errno($ch), curl_error($ch));
    } elseif (is_string($response) && $status >= 200 && $status <= 299) {
        $call['fields'] = deformatNVP($response);
    }
    curl_close($ch);

    // The request is kept for reference without the secrets and the card.
    $nvpReqArray=deformatNVP($nvpreq);
    unset($nvpReqArray['PWD'], $nvpReqArray['SIGNATURE'], $nvpReqArray['ACCT'], $nvpReqArray['CVV2']);
    $_SESSION['nvpReqArray']=$nvpReqArray;
    return $call;
}

/* Sends one call that takes no money and returns the answer's fields by name. A transfer that fails leaves its error
   in the session for the error page and ends the request there: a call that did not arrive is never taken for an
   answer. */
function hash_call($methodName,$nvpStr)
{
    $call = nvp_call($methodName, $nvpStr);
    if ($call['error'] !== null) {
        nvp_transfer_failed($call['error']);
    }
    return $call['fields'];
}

/* Sends the shopper to the error page with the error of a transfer that failed, and ends the request. */
function nvp_transfer_failed($error)
{
    $_SESSION['curl_error_no'] = $error[0];
    $_SESSION['curl_error_msg'] = $error[1];
    header("Location: APIError.php");
    exit;
}

/* Reads name-value pairs ("A=1&B=2"), each name and value URL-decoded; a name given twice keeps its last value. */
function deformatNVP($nvpstr)
{
    $nvpArray = array();
    foreach (explode('&', $nvpstr) as $pair) {
        if ($pair === '') {
            continue;
        }
        $equals = strpos($pair, '=');
        $name = $equals === false ? $pair : substr($pair, 0, $equals);
        $value = $equals === false ? '' : substr($pair, $equals + 1);
        $nvpArray[urldecode($name)] = urldecode($value);
    }
    return $nvpArray;
}

/* An amount as a page posts it ("12.5", "12.50") in whole cents, a third decimal rounding half up; -1 when the text
   is no amount. */
function nvp_amount_cents($text)
{
    if (!is_string($text) || !preg_match('/^\s*(\d{1,9})(?:\.(\d*))?\s*$/', $text, $parts)) {
        return -1;
    }
    $decimals = isset($parts[2]) ? $parts[2] : '';
    $cents = (int) $parts[1] * 100 + (int) str_pad(substr($decimals, 0, 2), 2, '0');
    if (strlen($decimals) > 2 && $decimals[2] >= '5') {
        $cents++;
    }
    return $cents;
}

/* Whole cents as the service takes an amount of the currency: two decimals, whole yen for the yen; '' for nothing
   to pay or a sum the currency cannot hold. */
function nvp_amount($cents, $currency)
{
    if ($cents <= 0) {
        return '';
    }
    if ($currency === 'JPY') {
        return $cents % 100 === 0 ? (string) intdiv($cents, 100) : '';
    }
    return sprintf('%d.%02d', intdiv($cents, 100), $cents % 100);
}

/* Whether a payment call took the money. A payment answered "SuccessWithWarning" with a transaction id was made
   all the same: it is taken as made (the order is then mailed, numbered and kept like any other), and the
   service's warnings go to the server's error log for the merchant. */
function nvp_payment_taken($resArray)
{
    $ack = strtoupper(isset($resArray['ACK']) ? (string) $resArray['ACK'] : '');
    if ($ack === 'SUCCESS') {
        return true;
    }
    if ($ack !== 'SUCCESSWITHWARNING' || !isset($resArray['TRANSACTIONID']) || $resArray['TRANSACTIONID'] === '') {
        return false;
    }
    for ($i = 0; isset($resArray['L_ERRORCODE'.$i]); $i++) {
        error_log('Payment '.$resArray['TRANSACTIONID'].' was made with a warning: '.$resArray['L_ERRORCODE'.$i].' '
            .(isset($resArray['L_LONGMESSAGE'.$i]) ? $resArray['L_LONGMESSAGE'.$i] : ''));
    }
    return true;
}

/* What a payment call came to: "approved" when the money was taken (above); "declined" when the service refused the
   payment in an answer that says so, or no connection was made (nothing was charged); "unknown" when the request went
   out and no answer that can be read came back (a time-out, the service's server error, garbage), and when the
   service calls the payment a repeat of one already made (10412, 10415, 11607), which this store has no record of. */
function nvp_payment_outcome($call)
{
    $fields = $call['fields'];
    if (nvp_payment_taken($fields)) {
        return 'approved';
    }
    $ack = strtoupper(isset($fields['ACK']) ? (string) $fields['ACK'] : '');
    if ($ack === 'FAILURE' || $ack === 'FAILUREWITHWARNING') {
        for ($i = 0; isset($fields['L_ERRORCODE'.$i]); $i++) {
            if (in_array((string) $fields['L_ERRORCODE'.$i], array('10412', '10415', '11607'), true)) {
                return 'unknown';
            }
        }
        return 'declined';
    }
    return $call['sent'] ? 'unknown' : 'declined';
}

/* The order's items as the service's item fields, so that the buyer's receipt from the service lists them: a line
   per cart entry (its name as the order mail gives it, item number, quantity, the store's unit price), a line for
   what the store's rules add or take off beyond them (discounts, fees), and the item, shipping and tax totals, which
   add up to the amount charged. '' when an amount cannot be said in the currency: the payment then goes without
   items. */
function nvp_item_fields($items, $check, $currency)
{
    $fields = '';
    $line = 0;
    $sum = 0;
    foreach (kx_order_lines($items, $check) as $item) {
        $cents = $item['cost'];
        $quantity = $item['quantity'];
        $name = kx_item_name($item);
        $fields .= '&L_NAME'.$line.'='.urlencode(nvp_name_part($name === '' ? $item['number'] : $name))
            .'&L_NUMBER'.$line.'='.urlencode($item['number'])
            .'&L_QTY'.$line.'='.$quantity.'&L_AMT'.$line.'='.urlencode(nvp_line_amount($cents, $currency));
        $sum += $cents * $quantity;
        $line++;
    }
    $goods = $check['total'] - $check['shipping'] - $check['tax'];
    if ($goods !== $sum) {
        $fields .= '&L_NAME'.$line.'='.urlencode($goods < $sum ? 'Discount' : 'Fee').'&L_QTY'.$line.'=1&L_AMT'.$line.'='
            .urlencode(nvp_line_amount($goods - $sum, $currency));
    }
    $fields .= '&ITEMAMT='.nvp_line_amount($goods, $currency).'&SHIPPINGAMT='.nvp_line_amount($check['shipping'], $currency)
        .'&TAXAMT='.nvp_line_amount($check['tax'], $currency);
    return strpos($fields, '=&') !== false || substr($fields, -1) === '=' ? '' : $fields;
}

/* A name as the service takes it: at most 127 bytes, cut between characters. */
function nvp_name_part($name)
{
    $end = min(strlen($name), 127);
    while ($end < strlen($name) && $end > 0 && (ord($name[$end]) & 0xC0) === 0x80) {
        $end--;
    }
    return substr($name, 0, $end);
}

/* An amount of an item line, which may be nothing or less (a discount); '' when the currency cannot hold it. */
function nvp_line_amount($cents, $currency)
{
    if ($cents === 0) {
        return $currency === 'JPY' ? '0' : '0.00';
    }
    $amount = nvp_amount(abs($cents), $currency);
    return $amount === '' ? '' : ($cents < 0 ? '-' : '').$amount;
}

/* A posted form field as text; '' when it was not posted or is no text. */
function nvp_posted($name)
{
    return isset($_POST[$name]) && is_string($_POST[$name]) ? $_POST[$name] : '';
}

/* Sends the shopper to the error page with a reason found here, before anything is charged, and ends the request. */
function nvp_refuse($message)
{
    $_SESSION['reshash'] = array('ACK' => 'Failure', 'L_ERRORCODE0' => '', 'L_SHORTMESSAGE0' => 'Payment refused',
        'L_LONGMESSAGE0' => $message);
    header("Location: APIError.php");
    exit;
}
?>

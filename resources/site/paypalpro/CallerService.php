<?php
/* The one page that talks to the payment service: hash_call sends one call of its name-value API, deformatNVP reads
   an answer. The other pages load this page, which also starts the shopper's session. */
require_once 'constants.php';

$API_UserName=API_USERNAME;
$API_Password=API_PASSWORD;
$API_Signature=API_SIGNATURE;
$API_Endpoint =API_ENDPOINT;
$version=VERSION;

if (session_status() !== PHP_SESSION_ACTIVE) {
    session_start();
}

/* Sends one call and returns the answer's fields by name. A transfer that fails leaves its error in the session for
   the error page and ends the request there: a call that did not arrive is never taken for an answer. */
function hash_call($methodName,$nvpStr)
{
    global $API_Endpoint,$version,$API_UserName,$API_Password,$API_Signature;

    $ch = curl_init();
    curl_setopt($ch, CURLOPT_URL,$API_Endpoint);
    curl_setopt($ch, CURLOPT_VERBOSE, 1);
    curl_setopt($ch, CURLOPT_SSL_VERIFYPEER, true);
    curl_setopt($ch, CURLOPT_SSL_VERIFYHOST, 2);
    curl_setopt($ch, CURLOPT_RETURNTRANSFER,1);
    curl_setopt($ch, CURLOPT_POST, 1);
    curl_setopt($ch, CURLOPT_CONNECTTIMEOUT, 20);
    curl_setopt($ch, CURLOPT_TIMEOUT, 60);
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
    $nvpResArray=deformatNVP(is_string($response) ? $response : '');

    // The request is kept for reference without the secrets and the card.
    $nvpReqArray=deformatNVP($nvpreq);
    unset($nvpReqArray['PWD'], $nvpReqArray['SIGNATURE'], $nvpReqArray['ACCT'], $nvpReqArray['CVV2']);
    $_SESSION['nvpReqArray']=$nvpReqArray;

    if (curl_errno($ch)) {
        $_SESSION['curl_error_no']=curl_errno($ch);
        $_SESSION['curl_error_msg']=curl_error($ch);
        curl_close($ch);
        header("Location: APIError.php");
        exit;
    }
    curl_close($ch);
    return $nvpResArray;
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

// The PayPal Pro page set: its driver, the writing step all pages share, and the three pages that hold no order:
// the API settings page "constants.php", the caller page "CallerService.php" and the error page "APIError.php".
#include "orderscripts/PayPalPro.h"
#include "orderscripts/PayPalProText.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/Escape.h"
#include "sitekit/ScriptFile.h"

namespace PayPalPro {

bool writePage(const QString& name, QString text, bool trim)
{
    if (trim)
        text = fw::trim(text);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (ScriptFile::write(name, (ScriptFile::phpMarkerLine() + text).toUtf8(), true))
        return true;
    notifier().message(QStringLiteral("Error in PHPemail"));
    return false;
}

QString fill(QString text, std::initializer_list<std::pair<const char*, QString>> values)
{
    // One pass over the page text, so a value that happens to look like a placeholder stays as it is.
    QString out;
    qsizetype from = 0;
    for (;;) {
        qsizetype best = -1;
        const std::pair<const char*, QString>* found = nullptr;
        for (const auto& entry : values) {
            const qsizetype at = text.indexOf(QLatin1Char('@') + QLatin1String(entry.first) + QLatin1Char('@'), from);
            if (at >= 0 && (best < 0 || at < best)) {
                best = at;
                found = &entry;
            }
        }
        if (!found)
            return out + text.mid(from);
        out += text.mid(from, best - from) + found->second;
        from = best + qsizetype(qstrlen(found->first)) + 2;
    }
}

QString cartPageLiteral()
{
    return Escape::phpString(QStringLiteral("checkout") + prefs.filesuffix);
}

QString indexPageName()
{
    return (prefs.TypePop == 2 ? prefs.AfileIndexName : prefs.FileIndexName) + prefs.filesuffix;
}

} // namespace PayPalPro

namespace ShoppingcartProcessing {

using namespace PayPalPro;

void CreatePayPalProPHP()
{
    CreatePayPalPro_constants();
    CreatePayPalPro_callerservice();
    CreatePayPalPro_revieworder();
    CreatePayPalPro_doexpresscheckoutpayment();
    CreatePayPalPro_getexpresscheckoutdetails();
    CreatePayPalPro_APIerror();
}

void CreatePayPalPro_constants()
{
    // The credentials are PHP string literals, so any character of a password or signature stays what it is.
    const QString text = fill(QStringLiteral(R"php(<?php
define('API_USERNAME', @USER@);
define('API_PASSWORD', @PASSWORD@);
define('API_SIGNATURE', @SIGNATURE@);
define('API_ENDPOINT', @ENDPOINT@);
define('USE_PROXY',FALSE);
define('PROXY_HOST', '127.0.0.1');
define('PROXY_PORT', '808');
define('PAYPAL_URL', @PAYPALURL@);
define('VERSION', '2.3');
?>)php"),
        { { "USER", Escape::phpString(shoppingcart.PaypalPro_apiuser) },
            { "PASSWORD", Escape::phpString(shoppingcart.PaypalPro_password) },
            { "SIGNATURE", Escape::phpString(shoppingcart.PaypalPro_signature) },
            { "ENDPOINT", Escape::phpString(shoppingcart.PaypalPro_endpoint) },
            { "PAYPALURL", Escape::phpString(shoppingcart.PaypalPro_url) } });
    writePage(QStringLiteral("constants.php"), text, true);
}

void CreatePayPalPro_callerservice()
{
    writePage(QStringLiteral("CallerService.php"), QStringLiteral(R"php(<?php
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
?>)php"),
        true);
}

void CreatePayPalPro_APIerror()
{
    const QString home = Escape::htmlAttribute(Escape::urlComponent(indexPageName()));
    writePage(QStringLiteral("APIError.php"), fill(QStringLiteral(R"php(<?php
/* Shows why a payment did not go through: the transfer's error, or the service's answer with its numbered errors. */
if (session_status() !== PHP_SESSION_ACTIVE) {
    session_start();
}
$resArray = isset($_SESSION['reshash']) && is_array($_SESSION['reshash']) ? $_SESSION['reshash'] : array();

/* Values from the service are text, never markup. */
function api_error_text($array, $key)
{
    return isset($array[$key]) ? htmlspecialchars((string) $array[$key], ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8') : '';
}
?>
<html>
<head>
<title>PayPal PHP API Response</title>
</head>
<body alink="#0000FF" vlink="#0000FF">
<center>
<table width="700">
<tr>
<td colspan="2" class="header">The PayPal API has returned an error!</td>
</tr>
<?php
if (isset($_SESSION['curl_error_no'])) {
    $curlError = array('number' => $_SESSION['curl_error_no'],
        'message' => isset($_SESSION['curl_error_msg']) ? $_SESSION['curl_error_msg'] : '');
    session_unset();
?>
<tr>
<td>Error Number:</td>
<td><?php echo api_error_text($curlError, 'number'); ?></td>
</tr>
<tr>
<td>Error Message:</td>
<td><?php echo api_error_text($curlError, 'message'); ?></td>
</tr>
<?php
} else {
?>
<tr>
<td>Ack:</td>
<td><?php echo api_error_text($resArray, 'ACK'); ?></td>
</tr>
<tr>
<td>Correlation ID:</td>
<td><?php echo api_error_text($resArray, 'CORRELATIONID'); ?></td>
</tr>
<tr>
<td>Version:</td>
<td><?php echo api_error_text($resArray, 'VERSION'); ?></td>
</tr>
<?php
    for ($count = 0; isset($resArray['L_SHORTMESSAGE'.$count]); $count++) {
?>
<tr>
<td>Error Number:</td>
<td><?php echo api_error_text($resArray, 'L_ERRORCODE'.$count); ?></td>
</tr>
<tr>
<td>Short Message:</td>
<td><?php echo api_error_text($resArray, 'L_SHORTMESSAGE'.$count); ?></td>
</tr>
<tr>
<td>Long Message:</td>
<td><?php echo api_error_text($resArray, 'L_LONGMESSAGE'.$count); ?></td>
</tr>
<?php
    }
}
?>
</table>
</center>
<br>
<a class="home" id="CallsLink" href="@HOME@"><font color="blue"><b>Home</b></font></a>
</body>
</html>)php"),
                                                   { { "HOME", home } }),
        true);
}

} // namespace ShoppingcartProcessing

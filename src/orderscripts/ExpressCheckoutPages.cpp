// The express checkout pages: the entry page "ReviewOrder.php", the review page "GetExpressCheckoutDetails.php" and
// the payment page "DoExpressCheckoutPayment.php".
#include "orderscripts/OrderCodeParts.h"
#include "orderscripts/PayPalPro.h"
#include "orderscripts/PayPalProText.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/Escape.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/ShoppingcartFrontEnd.h"

namespace PayPalPro {

namespace {

// The statements that drop the cart once the payment went through: every chunk of the cart cookie, under the path
// the cart is kept at.
QString cartErasure()
{
    return fill(QStringLiteral(R"js(<script type="text/javascript">
var today = new Date();
var expiry = new Date(today.getTime() - 10);
var cartName = @NAME@;
var cartEnd = "=value; expires=" + expiry.toUTCString() + ";path=" + @PATH@ + ";";
document.cookie = cartName + cartEnd;
for (var chunk = 1; chunk < @CHUNKS@; chunk++) {
document.cookie = cartName + chunk + cartEnd;
}
</script>
)js"),
        { { "NAME", CartScript::quoted(CartScript::cookieName()) },
            { "PATH", CartScript::quoted(CartScript::cookiePath()) },
            { "CHUNKS", QString::number(CartScript::kMostChunks) } });
}

} // namespace

} // namespace PayPalPro

namespace ShoppingcartProcessing {

using namespace PayPalPro;

void CreatePayPalPro_revieworder()
{
    writePage(QStringLiteral("ReviewOrder.php"), fill(QStringLiteral(R"php(<?php
/* Express checkout on the store's server. Without a token it starts a checkout for the cart's total and sends the
   shopper to the service to approve it; with the token the service sends them back with, it fetches the checkout's
   details and shows the review page. */
require_once 'CallerService.php';
require_once 'constants.php';
if (session_status() !== PHP_SESSION_ACTIVE) {
    session_start();
}
$request = $_POST + $_GET;
$currencyCodeType = @CURRENCY@;
$paymentType = 'Sale';

if (!isset($request['token'])) {
    // The shopper comes back to the folder of this page, over the scheme they came in on.
    $https = !empty($_SERVER['HTTPS']) && strtolower((string) $_SERVER['HTTPS']) !== 'off';
    $requestPath = explode('?', (string) $_SERVER['REQUEST_URI'], 2);
    $url = ($https ? 'https://' : 'http://').$_SERVER['SERVER_NAME'].':'.$_SERVER['SERVER_PORT'].$requestPath[0];
    $url = substr($url, 0, strrpos($url, '/'));

    // The cart page posts the cart: the store works the order out again from its own prices, and the checkout is
    // for the store's total, never the amount the page sent.
    require_once __DIR__ . '/orderkit.php';
    $kx_items = kx_read_items();
    $kx_check = array();
    $kx_refusal = count($kx_items) === 0 ? 'Your cart is empty: there is no order to send.'
        : kx_check_posted_order($kx_items, $kx_check);
    if ($kx_refusal !== '') {
        nvp_refuse($kx_refusal);
    }
    $paymentAmount = nvp_amount(nvp_amount_cents(kx_money($kx_check['total'])), $currencyCodeType);
    if ($paymentAmount === '') {
        nvp_refuse('The amount of this order is not valid.');
    }
    $returnURL = urlencode($url.'/ReviewOrder.php?currencyCodeType='.urlencode($currencyCodeType).'&paymentType='.urlencode($paymentType).'&paymentAmount='.urlencode($paymentAmount));
    $cancelURL = urlencode($url.'/'.rawurlencode(@CARTPAGE@));
    $nvpstr = '&Amt='.urlencode($paymentAmount).'&PAYMENTACTION='.urlencode($paymentType).'&ReturnUrl='.$returnURL.'&CANCELURL='.$cancelURL.'&CURRENCYCODE='.urlencode($currencyCodeType);

    $resArray = hash_call('SetExpressCheckout', $nvpstr);
    $_SESSION['reshash'] = $resArray;
    $ack = strtoupper(isset($resArray['ACK']) ? $resArray['ACK'] : '');
    if ($ack === 'SUCCESS' && isset($resArray['TOKEN'])) {
        // What this checkout pays is kept here: the return address repeats it but never sets it.
        $_SESSION['token'] = $resArray['TOKEN'];
        $_SESSION['paymentAmount'] = $paymentAmount;
        $_SESSION['currCodeType'] = $currencyCodeType;
        $_SESSION['paymentType'] = $paymentType;
        unset($_SESSION['payer_id'], $_SESSION['receipt']);
        header('Location: '.PAYPAL_URL.urlencode($resArray['TOKEN']));
        exit;
    }
    header('Location: APIError.php');
    exit;
}

$token = is_string($request['token']) ? $request['token'] : '';
$resArray = hash_call('GetExpressCheckoutDetails', '&TOKEN='.urlencode($token));
$_SESSION['reshash'] = $resArray;
$ack = strtoupper(isset($resArray['ACK']) ? $resArray['ACK'] : '');
if ($ack !== 'SUCCESS') {
    header('Location: APIError.php');
    exit;
}
define('EXPRESS_CHECKOUT_REVIEW', true);
require 'GetExpressCheckoutDetails.php';
?>)php"),
                                                      { { "CURRENCY", Escape::phpString(shoppingcart.PayCurrency) },
                                                          { "CARTPAGE", cartPageLiteral() } }),
        true);
}

void CreatePayPalPro_getexpresscheckoutdetails()
{
    writePage(QStringLiteral("GetExpressCheckoutDetails.php"), fill(QStringLiteral(R"php(<?php
/* The review page, shown by the entry page when the shopper comes back from the service: it checks that the return
   address names the checkout this session started, keeps the payer for the payment page and shows the total and the
   ship-to address. */
if (!defined('EXPRESS_CHECKOUT_REVIEW')) {
    // Opened on its own it has no fresh details to show: the entry page fetches them first.
    $query = isset($_SERVER['QUERY_STRING']) ? (string) $_SERVER['QUERY_STRING'] : '';
    header('Location: ReviewOrder.php'.($query === '' ? '' : '?'.$query));
    exit;
}
if (session_status() !== PHP_SESSION_ACTIVE) {
    session_start();
}
$request = $_POST + $_GET;
$orderKeys = array('token' => 'token', 'paymentAmount' => 'paymentAmount', 'currCodeType' => 'currencyCodeType',
    'paymentType' => 'paymentType');
foreach ($orderKeys as $sessionKey => $parameter) {
    if (!isset($_SESSION[$sessionKey], $request[$parameter]) || $request[$parameter] !== $_SESSION[$sessionKey]) {
        nvp_refuse('This payment does not match the order that was started. Please return to the cart and check out again.');
    }
}
$_SESSION['payer_id'] = isset($request['PayerID']) && is_string($request['PayerID']) ? $request['PayerID'] : '';
$resArray = isset($_SESSION['reshash']) && is_array($_SESSION['reshash']) ? $_SESSION['reshash'] : array();

/* Values from the request and the service are text, never markup. */
function review_text($value)
{
    return htmlspecialchars((string) $value, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
}

function review_field($array, $key)
{
    return isset($array[$key]) ? review_text($array[$key]) : '';
}
?>
<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">
<html>
<head>
<title>@TITLE@</title>
@CSSLINK@
</head>
<body>
<form action="DoExpressCheckoutPayment.php">
<center>
<table class="api">
<tr>
<td class="field">Order Total:</td>
<td><?php echo review_text($_SESSION['currCodeType'].' '.$_SESSION['paymentAmount']); ?></td>
</tr>
<tr>
<td class="header" colspan="2">Shipping Address:</td>
</tr>
<tr>
<td class="field">Street 1:</td>
<td><?php echo review_field($resArray, 'SHIPTOSTREET'); ?></td>
</tr>
<tr>
<td class="field">Street 2:</td>
<td><?php echo review_field($resArray, 'SHIPTOSTREET2'); ?></td>
</tr>
<tr>
<td class="field">City:</td>
<td><?php echo review_field($resArray, 'SHIPTOCITY'); ?></td>
</tr>
<tr>
<td class="field">State:</td>
<td><?php echo review_field($resArray, 'SHIPTOSTATE'); ?></td>
</tr>
<tr>
<td class="field">Postal code:</td>
<td><?php echo review_field($resArray, 'SHIPTOZIP'); ?></td>
</tr>
<tr>
<td class="field">Country:</td>
<td><?php echo review_field($resArray, 'SHIPTOCOUNTRYNAME'); ?></td>
</tr>
<tr>
<td class="header" colspan="2"><input type="submit" value="Pay" /></td>
</tr>
</table>
</center>
</form>
</body>
</html>)php"),
                                                                    { { "TITLE", Escape::phpPageMarkup(prefs.titlefield) },
                                                                        { "CSSLINK",
                                                                            ShoppingcartFrontEnd.CreateCSSlinkHead(
                                                                                0) } }),
        true);
}

void CreatePayPalPro_doexpresscheckoutpayment()
{
    const QString& cr = App.KCr;
    const QString code = fill(QStringLiteral(R"php(<?php
/* Completes the payment the shopper approved on the service and shows the receipt. The approval is used once: the
   order is taken out of the session before the call, so a reload or a second click shows the receipt again and pays
   nothing more. */
require_once 'CallerService.php';
if (session_status() !== PHP_SESSION_ACTIVE) {
    session_start();
}
if (isset($_SESSION['token'], $_SESSION['payer_id'], $_SESSION['paymentAmount'], $_SESSION['currCodeType'], $_SESSION['paymentType'])) {
    $token = urlencode($_SESSION['token']);
    $payerID = urlencode($_SESSION['payer_id']);
    $paymentType = urlencode($_SESSION['paymentType']);
    $paymentAmount = urlencode($_SESSION['paymentAmount']);
    $currCodeType = urlencode($_SESSION['currCodeType']);
    $ipAddress = urlencode(isset($_SERVER['REMOTE_ADDR']) ? (string) $_SERVER['REMOTE_ADDR'] : '');
    unset($_SESSION['token'], $_SESSION['payer_id'], $_SESSION['paymentAmount'], $_SESSION['currCodeType'], $_SESSION['paymentType']);

    $nvpstr = '&TOKEN='.$token.'&PAYERID='.$payerID.'&PAYMENTACTION='.$paymentType.'&AMT='.$paymentAmount.'&CURRENCYCODE='.$currCodeType.'&IPADDRESS='.$ipAddress;
    $resArray = hash_call('DoExpressCheckoutPayment', $nvpstr);
    if (!nvp_payment_taken($resArray)) {
        $_SESSION['reshash'] = $resArray;
        header('Location: APIError.php');
        exit;
    }
    $_SESSION['receipt'] = array('CURRENCYCODE' => $currCodeType);
    foreach (array('TRANSACTIONID', 'AMT', 'AVSCODE', 'CVV2MATCH') as $field) {
        $_SESSION['receipt'][$field] = isset($resArray[$field]) ? $resArray[$field] : '';
    }
} elseif (!isset($_SESSION['receipt'])) {
    // Nothing approved to pay and no payment to show: back to the cart.
    header('Location: '.@CARTPAGE@);
    exit;
}

/* The receipt's values are text from the service, never markup. */
function receipt_text($field)
{
    return htmlspecialchars((string) $_SESSION['receipt'][$field], ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
}
?>
)php"),
        { { "CARTPAGE", cartPageLiteral() } });

    // The receipt leads where the order script's receipt leads, and forwards there too when the settings say so.
    const QString forward = fw::trim(prefs.PHPrefresh).isEmpty()
        ? QString()
        : QStringLiteral("<meta http-equiv=\"refresh\" content=\"4;URL=%1\">").arg(Escape::htmlAttribute(linkTarget()))
            + cr;
    const QString receipt = fill(QStringLiteral(R"php(<center>
<table>
<tr>
<td colspan="2" class="header">@THANKS@<a href="@LINK@">@LINKTEXT@</a></td>
</tr>
<tr>
<td class="field">Transaction ID:</td>
<td><?php echo receipt_text('TRANSACTIONID'); ?></td>
</tr>
<tr>
<td class="field">Amount:</td>
<td><?php echo receipt_text('CURRENCYCODE').' '.receipt_text('AMT'); ?></td>
</tr>
<tr>
<td class="field">AVS:</td>
<td><?php echo receipt_text('AVSCODE'); ?></td>
</tr>
<tr>
<td class="field">CVV2:</td>
<td><?php echo receipt_text('CVV2MATCH'); ?></td>
</tr>
</table>
</center>
)php"),
        { { "THANKS", Escape::phpPageMarkup(EncodingToHTMLpartial(shoppingcart.PHPProcessBodyText)) },
            { "LINK", Escape::htmlAttribute(linkTarget()) },
            { "LINKTEXT", Escape::phpPageMarkup(EncodingToHTMLpartial(shoppingcart.PHPProcessBody1Text)) } });

    // The receipt in the site's frame, with nothing before the payment code, so its redirect can still be sent; the
    // cart is dropped by the receipt, which the browser shows only after a payment went through.
    PageTemplate::Frame frame;
    frame.preprocessing = false;
    frame.phpPage = true;
    frame.cssLink = false;
    frame.serverCode = code;
    frame.title = prefs.titlefield;
    frame.scripts = forward;
    frame.bodyTag = prefs.bodyField;
    frame.content = receipt + cartErasure();
    const QString page = PageTemplate::assemble(frame);
    writePage(QStringLiteral("DoExpressCheckoutPayment.php"), page, false);
}

} // namespace ShoppingcartProcessing

<?php /* written by orderscripts/ExpressCheckoutPages.cpp */ ?>
<?php
/* Express checkout on the store's server. Posted by the store's own cart page, it starts a checkout for the cart's
   total and sends the shopper to the service to approve it; with the token the service sends them back with (a GET),
   it fetches the checkout's details and shows the review page. Anything else starts nothing. */
require_once __DIR__ . '/orderkit.php';

/* A request that is neither changes nothing: no call to the service, and the shopper's session is not even opened,
   so that a page of another site can neither start a checkout of its own cart in the shopper's browser nor replace
   the shopper's session. The shopper is sent back to the cart with a plain message. */
function review_not_started()
{
    $cart = htmlspecialchars(rawurlencode('@php:CARTPAGE@'), ENT_QUOTES);
    http_response_code(403);
    header('Cache-Control: no-store');
    echo "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><meta http-equiv=\"refresh\" content=\"5;URL=$cart\">"
        . "<title>Checkout not started</title></head><body>\n<p>This checkout was not started from the store's cart "
        . "page, so nothing was started and nothing was charged. Please check out from <a href=\"$cart\">the cart</a>."
        . "</p>\n</body></html>\n";
    exit;
}

$startsCheckout = !isset($_GET['token']);
// The cart page's post carries the cart's checkout key: from the store's own origin, or matching the key the cart
// keeps where the browser names no origin of another host (see kx_own_post).
if ($startsCheckout ? !kx_own_post('@php:CART_COOKIE@') : ($_SERVER['REQUEST_METHOD'] ?? '') !== 'GET') {
    review_not_started();
}

require_once 'CallerService.php';
require_once 'constants.php';
$request = $_POST + $_GET;
$currencyCodeType = '@php:CURRENCY@';
$paymentType = 'Sale';

if ($startsCheckout) {
    // The shopper comes back to the folder of this page, over the scheme they came in on.
    $https = !empty($_SERVER['HTTPS']) && strtolower((string) $_SERVER['HTTPS']) !== 'off';
    $requestPath = explode('?', (string) $_SERVER['REQUEST_URI'], 2);
    $url = ($https ? 'https://' : 'http://').$_SERVER['SERVER_NAME'].':'.$_SERVER['SERVER_PORT'].$requestPath[0];
    $url = substr($url, 0, strrpos($url, '/'));

    // The cart page posts the cart: the store works the order out again from its own prices, and the checkout is
    // for the store's total, never the amount the page sent.
    $kx_items = kx_read_items();
    $kx_check = array();
    $kx_refusal = kx_fields_refusal($_POST);
    if ($kx_refusal === '') {
        $kx_refusal = count($kx_items) === 0 ? 'Your cart is empty: there is no order to send.'
            : kx_check_posted_order($kx_items, $kx_check);
    }
    if ($kx_refusal !== '') {
        nvp_refuse($kx_refusal);
    }
    $paymentAmount = nvp_amount(nvp_amount_cents(kx_money($kx_check['total'])), $currencyCodeType);
    if ($paymentAmount === '') {
        nvp_refuse('The amount of this order is not valid.');
    }
    $returnURL = urlencode($url.'/ReviewOrder.php?currencyCodeType='.urlencode($currencyCodeType).'&paymentType='.urlencode($paymentType).'&paymentAmount='.urlencode($paymentAmount));
    $cancelURL = urlencode($url.'/'.rawurlencode('@php:CARTPAGE@'));
    $nvpstr = '&Amt='.urlencode($paymentAmount).'&PAYMENTACTION='.urlencode($paymentType).'&ReturnUrl='.$returnURL.'&CANCELURL='.$cancelURL.'&CURRENCYCODE='.urlencode($currencyCodeType)
        .nvp_item_fields($kx_items, $kx_check, $currencyCodeType);

    $resArray = hash_call('SetExpressCheckout', $nvpstr);
    $_SESSION['reshash'] = $resArray;
    $ack = strtoupper(isset($resArray['ACK']) ? $resArray['ACK'] : '');
    if ($ack === 'SUCCESS' && isset($resArray['TOKEN'])) {
        // What this checkout pays is kept here: the return address repeats it but never sets it.
        $_SESSION['token'] = $resArray['TOKEN'];
        $_SESSION['paymentAmount'] = $paymentAmount;
        $_SESSION['currCodeType'] = $currencyCodeType;
        $_SESSION['paymentType'] = $paymentType;
        // The cart as posted is the order that the payment page hands to the order script: its items, totals, cart
        // fields and key, and nothing else a post may hold (card fields of a hand-made post, say), since the session
        // is kept on the server.
        $_SESSION['kx_express_cart'] = array_intersect_key($_POST, array_flip(array_merge(KX_ITEM_FIELDS,
            array('orderedtotal', 'total', 'shiptotal', 'stotal', 'saletotal', 'pftotal', 'pdiscount',
                'ship_type_name', 'X1', 'X2', 'X3', 'X4', 'kx_attempt', 'kx_cart'))));
        unset($_SESSION['payer_id']);
        header('Location: '.PAYPAL_URL.urlencode($resArray['TOKEN']));
        exit;
    }
    header('Location: APIError.php');
    exit;
}

$token = is_string($_GET['token']) ? $_GET['token'] : '';
// Only the checkout this session started is asked about.
if (!isset($_SESSION['token']) || !is_string($_SESSION['token']) || !hash_equals($_SESSION['token'], $token)) {
    nvp_refuse('This payment does not match the order that was started. Please return to the cart and check out again.');
}
$resArray = hash_call('GetExpressCheckoutDetails', '&TOKEN='.urlencode($token));
$_SESSION['reshash'] = $resArray;
$ack = strtoupper(isset($resArray['ACK']) ? $resArray['ACK'] : '');
if ($ack !== 'SUCCESS') {
    header('Location: APIError.php');
    exit;
}
define('EXPRESS_CHECKOUT_REVIEW', true);
require 'GetExpressCheckoutDetails.php';
?>

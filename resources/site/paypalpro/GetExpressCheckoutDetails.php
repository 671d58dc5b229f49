<?php /* written by orderscripts/ExpressCheckoutPages.cpp */ ?>
<?php
/* The review page, shown by the entry page when the shopper comes back from the service: it checks that the return
   address names the checkout this session started, keeps the payer for the payment page and shows the total and the
   ship-to address. */
if (!defined('EXPRESS_CHECKOUT_REVIEW')) {
    // Opened on its own it has no fresh details to show: the entry page fetches them first.
    $query = isset($_SERVER['QUERY_STRING']) ? (string) $_SERVER['QUERY_STRING'] : '';
    header('Location: ReviewOrder.php'.($query === '' ? '' : '?'.$query));
    exit;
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

/* The order the payment page hands to the order script: the cart the checkout started with, the payer and the
   ship-to address the service gave, and the checkout attempt's key, which the form below posts: the cart's own key,
   which the cart page posted, so that a second express checkout of the same cart (Back to the cart and again, or a
   second tab) is shown the first one's outcome instead of being paid twice. */
function review_detail($array, $key)
{
    return isset($array[$key]) && is_string($array[$key]) ? trim($array[$key]) : '';
}
$cart = isset($_SESSION['kx_express_cart']) && is_array($_SESSION['kx_express_cart']) ? $_SESSION['kx_express_cart'] : array();
$street2 = review_detail($resArray, 'SHIPTOSTREET2');
$cartKey = isset($cart['kx_attempt']) && is_string($cart['kx_attempt']) && preg_match('/^[A-Za-z0-9_-]{16,64}$/', $cart['kx_attempt'])
    ? $cart['kx_attempt'] : '';
$_SESSION['kx_express'] = array('token' => $_SESSION['token'], 'payer' => $_SESSION['payer_id'],
    // A reload of this page keeps the checkout's attempt, so that a payment made is not made again.
    'attempt' => isset($_SESSION['kx_express']['token'], $_SESSION['kx_express']['attempt'])
        && $_SESSION['kx_express']['token'] === $_SESSION['token'] ? $_SESSION['kx_express']['attempt']
        : ($cartKey !== '' ? $cartKey : bin2hex(random_bytes(16))),
    'order' => array_merge($cart, array('Bill_Type' => 'PayPal',
        'BName' => trim(review_detail($resArray, 'FIRSTNAME').' '.review_detail($resArray, 'LASTNAME')),
        'BEmail' => review_detail($resArray, 'EMAIL'), 'Name' => review_detail($resArray, 'SHIPTONAME'),
        'Street' => review_detail($resArray, 'SHIPTOSTREET').($street2 === '' ? '' : ', '.$street2),
        'City' => review_detail($resArray, 'SHIPTOCITY'), 'State' => review_detail($resArray, 'SHIPTOSTATE'),
        'Zip' => review_detail($resArray, 'SHIPTOZIP'), 'Country' => review_detail($resArray, 'SHIPTOCOUNTRYCODE'))));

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
<title>@html:TITLE@</title>
<LINK href="KVRDefault.css" type="text/css" rel="stylesheet"><!--@code:LINE_END@-->
</head>
<body>
<form action="DoExpressCheckoutPayment.php" method="post">
<input type="hidden" name="kx_attempt" value="<?php echo review_text($_SESSION['kx_express']['attempt']); ?>">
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
</html>

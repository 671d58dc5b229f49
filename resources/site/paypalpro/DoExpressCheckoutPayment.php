<?php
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

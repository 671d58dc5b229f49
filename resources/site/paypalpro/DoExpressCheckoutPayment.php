<?php /* written by orderscripts/ExpressCheckoutPages.cpp */ ?>
<?php
/* Completes the payment the shopper approved on the service, as an order of the store's order script: the review
   page posts here with the checkout's attempt key, and the order is the cart the checkout started with, with the
   payer and the ship-to address the service gave. The order script checks and charges it once (a reload or a second
   click shows the same receipt), and records it as it records every order: order number, merchant mail, shopper
   copy, database row, receipt. A request that is no such post pays nothing and goes back to the cart. */
require_once __DIR__.'/CallerService.php';
$kx_express = isset($_SESSION['kx_express']) && is_array($_SESSION['kx_express']) ? $_SESSION['kx_express'] : null;
$posted = isset($_POST['kx_attempt']) && is_string($_POST['kx_attempt']) ? $_POST['kx_attempt'] : '';
if ((isset($_SERVER['REQUEST_METHOD']) ? $_SERVER['REQUEST_METHOD'] : '') !== 'POST' || $kx_express === null
    || !hash_equals($kx_express['attempt'], $posted)) {
    header('Location: '.'@php:CARTPAGE@');
    exit;
}
$_POST = $kx_express['order'];
$_POST['kx_attempt'] = $kx_express['attempt'];
// This post has been checked against the session that started the checkout: the order script takes it as the
// store's own, whatever origin the browser names.
define('KX_EXPRESS_ORDER', true);
require __DIR__.'/process.php';

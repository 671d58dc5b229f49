<?php /* written by orderscripts/ProcessPage.cpp */ ?>
<?php
// The store's current price of each item a shopper's cart holds, for the cart and checkout pages. A cart keeps the
// price an item had when it was put in, and the order script takes an order only at the store's prices, so the pages
// ask here when they load and bring the cart to these prices. A GET names the item numbers in its field "n" (each
// percent-encoded, joined by commas); the answer is JSON: {"items": [...]} as kx_price_list() gives them, and only for
// the numbers asked, so nothing lists what the store sells. Asking changes nothing.
require_once __DIR__ . '/orderkit.php';

header('Content-Type: application/json; charset=utf-8');
header('Cache-Control: no-store');
header('X-Content-Type-Options: nosniff');
if (!in_array($_SERVER['REQUEST_METHOD'] ?? '', array('GET', 'HEAD'), true)) {
    http_response_code(405);
    header('Allow: GET, HEAD');
    echo json_encode(array('error' => 'The prices are asked for with GET.'));
    exit;
}
$kx_numbers = kx_price_query((string)($_SERVER['QUERY_STRING'] ?? ''));
if ($kx_numbers === null) {
    http_response_code(400);
    echo json_encode(array('error' => 'No item numbers, or too many, or one that no cart holds.'));
    exit;
}
$kx_prices = kx_price_list($kx_numbers);
if ($kx_prices === null) {
    http_response_code(503);
    echo json_encode(array('error' => 'The store cannot tell its prices at the moment.'));
    exit;
}
echo json_encode(array('items' => $kx_prices),
    JSON_HEX_TAG | JSON_HEX_AMP | JSON_HEX_APOS | JSON_HEX_QUOT | JSON_INVALID_UTF8_SUBSTITUTE);

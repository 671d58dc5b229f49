<?php /* written by orderscripts/ProcessPage.cpp */ ?>
<?php
// Empties the shopper's cart, every chunk of the cart cookie under the path the cart is kept at and the cart's
// checkout key, and sends the shopper on to the store. It runs on its own, with nothing beside it: where the checkout
// runs on another host it stands on the shop's host, where the cart is. It erases the cart for a POST from the
// store's own pages, and, where the store's receipt leads back through it, for the receipt's way back from the
// checkout's host: a GET that names the cart's own key (kx_cart). Anything else (a link, a refresh, another site's
// form or image) erases nothing: the order script empties the cart on its own host itself once an order went through.
// Over plain http another host of the domain can plant the key it names, so a store whose receipt does not lead here
// takes no GET at all.
$kx_cart_name = '@php:COOKIE_NAME@';
$kx_cart_path = '@php:COOKIE_PATH@';
$kx_key_name = '@php:KEY_COOKIE@';
$kx_method = isset($_SERVER['REQUEST_METHOD']) ? (string) $_SERVER['REQUEST_METHOD'] : '';
// Whether the store's receipt leads back here with the cart's key.
$kx_key_road = /*@code:KEY_ROAD@*/false;

// An address's origin as scheme, host and port ("" for none), to tell the store's own pages by.
function kx_clear_origin($address)
{
    $parts = parse_url((string) $address);
    if (!is_array($parts) || !isset($parts['scheme'], $parts['host'])) {
        return '';
    }
    $scheme = strtolower($parts['scheme']);
    $port = isset($parts['port']) ? (int) $parts['port'] : ($scheme === 'https' ? 443 : 80);
    return $scheme . '://' . strtolower(trim($parts['host'], '[]')) . ':' . $port;
}

// Over https as the web server tells PHP (a TLS front must have it say so; a client's own header is not taken).
$kx_https = !empty($_SERVER['HTTPS']) && strtolower((string) $_SERVER['HTTPS']) !== 'off';
$kx_from = kx_clear_origin(isset($_SERVER['HTTP_ORIGIN']) ? $_SERVER['HTTP_ORIGIN']
    : (isset($_SERVER['HTTP_REFERER']) ? $_SERVER['HTTP_REFERER'] : ''));
$kx_own = kx_clear_origin(($kx_https ? 'https://' : 'http://') . (isset($_SERVER['HTTP_HOST']) ? $_SERVER['HTTP_HOST'] : ''));
// The cart's key: over https the "__Host-" cookie, which no other host of the domain can set; over http the plain one.
$kx_kept = isset($_COOKIE['__Host-' . $kx_key_name]) && is_string($_COOKIE['__Host-' . $kx_key_name])
    ? $_COOKIE['__Host-' . $kx_key_name]
    : (!$kx_https && isset($_COOKIE[$kx_key_name]) && is_string($_COOKIE[$kx_key_name]) ? $_COOKIE[$kx_key_name] : '');
$kx_named = isset($_GET['kx_cart']) && is_string($_GET['kx_cart']) ? $_GET['kx_cart'] : '';

$kx_own_post = $kx_method === 'POST' && $kx_from !== '' && $kx_from === $kx_own;
$kx_own_key = $kx_key_road && $kx_method === 'GET' && preg_match('/^[A-Za-z0-9_-]{16,64}$/', $kx_kept)
    && hash_equals($kx_kept, $kx_named);
if ($kx_own_post || $kx_own_key) {
    foreach (/*@code:CHUNK_NAMES@*/[] as $kx_chunk) {
        setcookie($kx_cart_name . $kx_chunk, '', array('expires' => 1, 'path' => $kx_cart_path));
    }
    setcookie($kx_key_name, '', array('expires' => 1, 'path' => $kx_cart_path));
    setcookie('__Host-' . $kx_key_name, '', array('expires' => 1, 'path' => '/', 'secure' => true));
}
header('Cache-Control: no-store');
header('Location: ' . '@php:TARGET@', true, 303);
exit;
?>

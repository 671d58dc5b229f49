<?php
// Empties the shopper's cart, every chunk of the cart cookie under the path the cart is kept at, for a POST from the
// store's own pages, and sends the shopper on to the store. Anything else (a link, a refresh, another site's form)
// erases nothing: the order script empties the cart itself once an order went through.
require_once __DIR__ . '/orderkit.php';
if (($_SERVER['REQUEST_METHOD'] ?? '') === 'POST' && kx_from_own_pages()) {
    foreach (array(@CHUNK_NAMES@) as $kx_chunk) {
        setcookie(@COOKIE_NAME@ . $kx_chunk, '', array('expires' => 1, 'path' => @COOKIE_PATH@));
    }
}
header('Location: ' . @TARGET@, true, 303);
exit;
?>

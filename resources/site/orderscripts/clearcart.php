<?php
// Empties the shopper's cart, every chunk of the cart cookie under the path the cart is kept at, and sends the
// shopper on to the store.
foreach (array(@CHUNK_NAMES@) as $kx_chunk) {
    setcookie(@COOKIE_NAME@ . $kx_chunk, '', array('expires' => 1, 'path' => @COOKIE_PATH@));
}
header('Location: ' . @TARGET@);
exit;
?>

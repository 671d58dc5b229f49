// Stores the page's cart.
function WriteCookie() {
@STORE_CART@
}

// written by webcart/ShoppingcartJavascript.cpp
// Stores the page's cart.
function WriteCookie() {
/*@code:STORE_CART@*/
}

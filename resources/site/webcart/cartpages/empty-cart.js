// written by webcart/CartPage.cpp
// The cart page's Empty Cart: the cart is erased and the page shown again, empty.
function EmptyCart() {
/*@code:ERASE@*/
window.location.reload();
}

// written by webcart/CheckoutPage.cpp
// The checkout page empties the cart as the order goes to a service that does not empty it itself; the order is sent
// on.
function EmptyCart() {
/*@code:ERASE@*/
    return true;
}

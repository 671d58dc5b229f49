// written by webcart/CartPage.cpp
// The form posts the cart to the checkout page, whose own script checks the order; here nothing stops it.
function VerifySubmit() { return true; }

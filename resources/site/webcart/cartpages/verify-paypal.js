// written by webcart/CheckoutPage.cpp
// PayPal's web cart takes the order without the store's own checks.
if (UsingPayPal == 1) {return true;}

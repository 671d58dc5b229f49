// written by webcart/CheckoutPage.cpp
// 1 once the shopper chose PayPal's web cart, which takes the order without the store's own checks.
var UsingPayPal = 0; 

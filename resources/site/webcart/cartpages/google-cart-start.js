// written by webcart/CartPage.cpp
// The form that sends the cart to Google Checkout, which GetFromCart fills.
var whattowrite1 = "";

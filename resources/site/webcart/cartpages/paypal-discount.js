// written by webcart/CheckoutPage.cpp
// PayPal's cart upload is sent the discount too.
if (DiscountAmt > 0) {
/*@code:FIELD@*/
}

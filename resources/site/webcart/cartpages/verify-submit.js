// written by webcart/CheckoutPage.cpp
// The checks before the order is sent: every required field is filled in. The cart stays as it is where the store's
// own order script takes the order: it empties the cart once the order went through. A form-mail service is no
// script of the store's and leaves the cart alone, so there the cart is emptied as the order is sent.
function VerifySubmit() {
/*@code:PAYPAL_CHOSEN@*/
/*@code:REQUIRED_FIELDS@*/
/*@code:PAYFLOW_AMOUNT@*/
/*@code:EMPTY_CART@*/
    return true;
}

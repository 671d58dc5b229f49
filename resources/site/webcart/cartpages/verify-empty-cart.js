// written by webcart/CheckoutPage.cpp
// A form-mail service is no script of the store's and leaves the cart alone: the cart is emptied as the order goes.
    EmptyCart();

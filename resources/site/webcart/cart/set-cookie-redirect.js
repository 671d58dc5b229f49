// written by webcart/ShoppingcartJavascript.cpp
// The ad hoc item's button: adds the item to the shopper's cart (read from the cookies first, so nothing of it is
// lost), stores the cart and opens the cart page.
/*@code:SET_COOKIE@*/

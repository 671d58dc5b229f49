// written by webcart/ShoppingcartJavascript.cpp
// Puts the item into the cart: an item already there takes the page's price, which the row and the total then both
// show, and its quantity; a new one is added. Then the totals are recomputed and the cart stored; an item that did
// not fit leaves the page as it was stored.
/*@code:SET_COOKIE@*/

// written by webcart/CartScriptParts.cpp
// The cart, read into the page globals; a cart page counts only the items it can show and add up.
var CookieAll = /*@code:SOURCE@*/null;
if (CookieAll == null || CookieAll == "") {
} else {
/*@code:READ_RECORD@*/
}
// The fee is the setting's, charged only when it is on; an old value in the cookie counts for nothing.
X2 = /*@code:FEE@*/0;
/*@code:SHIPPING_RESET@*/

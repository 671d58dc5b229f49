// written by webcart/ShoppingcartJavascript.cpp
// Stores the page's cart, cut between items into chunks within the browsers' cookie limit (chunk 0 ends with "!" and
// the number of chunks after it; the chunks beyond them are erased). A cart that does not fit is not written, and the
// shopper is told; one stored with another order loses its checkout key. Leaves cartFull for the caller.
var cartBefore = cartHolds(getallCookie());
var value = escape(ShipTotal) || /*@code:DEFAULT_SHIPPING@*/0;
value += "^~^";
value += escape(X1) || "@js:TAX_REGION@";
value += "^~^";
value += /*@code:FEE_FIELD@*/0;
value += "^~^";
value += escape(X3) || 0;
value += "^~^";
value += escape(X4) || 0;
value += "^~^";
var cartName = "@js:COOKIE_NAME@";
var cartEnd = "; expires=" + expiry.toUTCString() + ";path=" + "@js:COOKIE_PATH@" + ";";
var cartMost = (navigator.appName.indexOf("Microsoft") != -1) ? 1 : /*@num:MOST_CHUNKS@*/0;
var cartChunks = new Array();
var cartFull = false;
for (var i = 0; i < Xname.length && !cartFull; i++) {
    var cartItem = /*@code:CART_ITEM@*/"";
    if ((cartName + (cartChunks.length || "") + "=" + value + cartItem + "!@js:LAST_CHUNK@" + cartEnd).length > /*@num:COOKIE_LIMIT@*/0) {
        cartChunks[cartChunks.length] = value;
        value = "";
        if (cartChunks.length >= cartMost || (cartName + cartChunks.length + "=" + cartItem + cartEnd).length > /*@num:COOKIE_LIMIT@*/0) {
            cartFull = true;
        }
    }
    value += cartItem;
}
if (cartFull) {
    alert("@js:CART_FULL@");
} else {
    cartChunks[cartChunks.length] = value;
    for (var k = 0; k < /*@num:MOST_CHUNKS@*/0; k++) {
        if (k == 0) {
            document.cookie = cartName + "=" + cartChunks[0] + "!" + (cartChunks.length - 1) + cartEnd;
        } else if (k < cartChunks.length) {
            document.cookie = cartName + k + "=" + cartChunks[k] + cartEnd;
        } else {
            document.cookie = cartName + k + "=; expires=Thu, 01 Jan 1970 00:00:00 GMT;path=" + "@js:COOKIE_PATH@" + ";";
        }
    }
    if (cartHolds(getallCookie()) != cartBefore) {
        dropCartKey();
    }
}

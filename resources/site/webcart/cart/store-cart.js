// Stores the page's cart: the record is built from the header values and the item arrays and cut between items
// into chunks whose cookie text stays within the browsers' limit; chunk 0 ends with "!" and the number of numbered
// chunks written with it, and every numbered chunk beyond them is erased. When the cart does not fit (all chunks
// used, one on a browser that keeps a single cookie, or one item larger than a chunk) the shopper is told and
// nothing is written, so the stored cart stays whole. A cart stored with another order than it held before loses
// its checkout key. Leaves cartFull for the caller.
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

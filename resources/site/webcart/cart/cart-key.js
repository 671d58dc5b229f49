// written by webcart/ShoppingcartJavascript.cpp
// What a cart record holds for an order, as one text: the region, shipping method and coupon, and each item listed as
// the order script tells carts apart, not what the pages work out afresh (the fee, the shipping total). The cart's
// checkout key stays while the cart holds the same order.
function cartHolds(record) {
    var f = String(record).split("^~^");
    var plain = function (v) { return (v == null || v == "0") ? "" : String(v); };
    var held = [plain(f[1]), plain(f[3]), plain(f[4])];
    for (var i = 5; i + /*@num:ITEM_FIELDS@*/0 <= f.length; i = i + /*@num:ITEM_FIELDS@*/0) {
        if (f[i] == "" || f[i] == "0" || !(Number(f[i+4]) > 0)) { continue; }
        /*@code:HOLD_ITEM@*/
    }
    return JSON.stringify(held);
}

// Drops the cart's checkout key: the next checkout makes a new one for the cart as it is then. (The key of a page
// that came over https is the "__Host-" cookie of the whole host.)
function dropCartKey() {
    document.cookie = "@js:KEY_COOKIE@=; expires=Thu, 01 Jan 1970 00:00:00 GMT;path=" + "@js:COOKIE_PATH@" + ";";
    document.cookie = "__Host-@js:KEY_COOKIE@=; expires=Thu, 01 Jan 1970 00:00:00 GMT;path=/;Secure";
}

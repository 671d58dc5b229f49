// written by webcart/ShoppingcartJavascript.cpp
// The cart script's page globals. The cookie name is a page variable as well: it holds the page's cookies as they
// were when the page loaded.
var /*@ident:COOKIE_NAME@*/kxCookies = document.cookie;
// The cart record's header: the shipping total, the tax region (X1), the fee (X2), the shipping method (X3) and the
// redeemed coupon line (X4).
var ShipTotal = /*@code:DEFAULT_SHIPPING@*/0;
var Total = 0;
var SaleTotal = 0;
var X1 = "@js:TAX_REGION@";
var X2 = /*@code:FEE@*/0;
var X3 = 0;
var X4 = 0;
// The cart's cookies are kept for a week.
var today = new Date();
var expiry = new Date(today.getTime() + 7 * 24 * 60 * 60 * 1000);
// The items, one entry each: number, description, price, shipping, quantity, comment.
var Xname = new Array();
var sdesc = new Array();
var cost = new Array();
var ship = new Array();
var quant = new Array();
var comments = new Array();
var f = document.form;
var value;
var found = 0; var whattowritepp = "";
var CookieAll;
var TotalQuant = 0;
var TotalProducts = 0;
var SubTotals;
var DiscountAmt = 0;

// A quantity from a cookie or a box is anybody's text: only a whole number from 0 up counts, and no more than a
// shop could sell at once.
function cartQuantity(v) {
    var n = Number(v);
    if (!isFinite(n) || n < 0 || n != Math.floor(n)) { return 0; }
    return n > /*@num:MOST_QUANTITY@*/0 ? /*@num:MOST_QUANTITY@*/0 : n;
}

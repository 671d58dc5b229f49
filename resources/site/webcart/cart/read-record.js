// written by webcart/ShoppingcartJavascript.cpp
// Reads the cart record in CookieAll into the header values and the item arrays, after the items already there.
// Only complete items are read, and entries without an item number (left by older scripts) are skipped.
var EachCookie = cartRecordFields(CookieAll);
var j = Xname.length;
ShipTotal = EachCookie[0] || /*@code:DEFAULT_SHIPPING@*/0;
ShipTotal = ShipTotal * 1;
if (isNaN(ShipTotal)) { ShipTotal = /*@code:DEFAULT_SHIPPING@*/0; }
X1 = EachCookie[1] || "@js:TAX_REGION@";
X2 = EachCookie[2] || 0;
X2 = X2 * 1;
X3 = EachCookie[3] || 0;
X4 = EachCookie[4] || 0;
for (var i = 5; i + /*@num:ITEM_FIELDS@*/0 <= EachCookie.length; i = i + /*@num:ITEM_FIELDS@*/0) {
    if (EachCookie[i] == "" || EachCookie[i] == "0") { continue; }
    /*@code:ITEM_CHECK@*/
    Xname[j] = EachCookie[i];
    sdesc[j] = EachCookie[i+1] || 0;
    cost[j] = EachCookie[i+2] || 0;
    ship[j] = EachCookie[i+3] || 0;
    quant[j] = cartQuantity(EachCookie[i+4]);
    /*@code:READ_COMMENT@*/
    j++;
}

// Reads the cart record in CookieAll into the header values and the item arrays, after the items already there.
// Only complete items are read, and entries without an item number (left by older scripts) are skipped.
var EachCookie = CookieAll.split("^~^");
var j = Xname.length;
ShipTotal = EachCookie[0] || @DEFAULT_SHIPPING@;
ShipTotal = ShipTotal * 1;
if (isNaN(ShipTotal)) { ShipTotal = @DEFAULT_SHIPPING@; }
X1 = EachCookie[1] || "@TAX_REGION@";
X2 = EachCookie[2] || 0;
X2 = X2 * 1;
X3 = EachCookie[3] || 0;
X4 = EachCookie[4] || 0;
for (var i = 5; i + @ITEM_FIELDS@ <= EachCookie.length; i = i + @ITEM_FIELDS@) {
    if (EachCookie[i] == "" || EachCookie[i] == "0") { continue; }
    @ITEM_CHECK@
    Xname[j] = EachCookie[i];
    sdesc[j] = EachCookie[i+1] || 0;
    cost[j] = EachCookie[i+2] || 0;
    ship[j] = EachCookie[i+3] || 0;
    quant[j] = cartQuantity(EachCookie[i+4]);
    @READ_COMMENT@
    j++;
}

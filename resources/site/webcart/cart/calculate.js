// written by webcart/ShoppingcartJavascript.cpp
// Works out the cart subtotal in whole cents into the page's "total" field and each of the page's rows' line
// totals; with each item's own shipping the shipping total, and with the item count shown the number of items.
function Calculate() {
    var totalCents = 0;
/*@code:SHIPPING_START@*/
    var f = document.form;
    var j = 0;
    for (var i = 0; i < Xname.length; i++) {
/*@code:COUNT_ITEM@*/
/*@code:LINE_TOTALS@*/
    }
    for (var i = 0; i < Xname.length; i++) {
        if (cost[i] > 0 && quant[i] > 0) { totalCents += Math.round(quant[i] * Math.round(parseFloat((cost[i] * 100).toPrecision(12)))); }
/*@code:ADD_ITEM_SHIPPING@*/
    }
    Total = totalCents / 100;
/*@code:SHIPPING_TOTAL@*/
    if (f && f.total) { f.total.value = /*@code:TOTAL_SHOWN@*/0; }
/*@code:SHOW_COUNT@*/
    return false;
}

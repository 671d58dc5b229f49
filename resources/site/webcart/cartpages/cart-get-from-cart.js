// written by webcart/CartPage.cpp
// Writes the cart into the cart page: a row for each item, then the discount, tax, fee, shipping and total lines,
// all added up in whole cents. With Google Checkout it also fills the form that sends the cart there.
function GetFromCart() {
/*@code:READ_CART@*/
    var whattowrite = "";
    var k2 = 0;
    var totalCents = 0; var shipCents = 0; var j = 0;
    whattowrite1 = "<form method=\"POST\" id=\"GoogleCartForm\" action=\"@js:GOOGLE_CART@\" accept-charset=\"utf-8\">";
    TotalQuant = 0;
    for (var i = 0; i < Xname.length; i++) {
        if (quant[i] > 0) {
            TotalQuant += quant[i]*1;
            j = i+1;
            var lineCents = Math.round(quant[i] * Math.round(parseFloat((cost[i] * 100).toPrecision(12))));
            indTotal = lineCents / 100;
            totalCents += lineCents;
/*@code:ITEM_SHIPPING@*/
/*@code:ITEM_ROW@*/
        }
    }
/*@code:SHIPPING_TOTAL@*/
    Total = totalCents / 100;
/*@code:ADD_FEE@*/
/*@code:DISCOUNTS@*/
/*@code:TOTALS@*/
    if (TotalQuant == 0) { whattowrite = "<tr><td align=center colspan=\"@js:ALL_COLUMNS@\">Your cart is empty</td></tr>" + whattowrite; }
/*@code:TOTAL_ROW@*/
/*@code:POSTED_CART@*/
    document.write(whattowrite);
/*@code:GOOGLE_BUTTON@*/
}

// written by webcart/CheckoutPage.cpp
// Writes the cart into the checkout page: a row for each item with the hidden fields the order script reads, then
// the discount, tax, fee, shipping and total lines, all added up in whole cents. With PayPal beside the store's
// processor it also gathers the items' fields of PayPal's cart upload, numbered from 1 without gaps.
function GetFromCart() {
/*@code:READ_CART@*/
    var whattowrite = "";
    whattowritepp = "";
    var k = 1;
    TotalQuant = 0;
    var totalCents = 0; var shipCents = 0;
    for (var i = 0; i < Xname.length; i++) {
        if (quant[i] > 0) {
            var lineCents = Math.round(quant[i] * Math.round(parseFloat((cost[i] * 100).toPrecision(12))));
            indTotal = lineCents / 100;
            TotalQuant += quant[i]*1;
            totalCents += lineCents;
/*@code:ITEM_SHIPPING@*/
/*@code:ITEM_ROW@*/
            k++;
        }
    }
/*@code:SHIPPING_TOTAL@*/
    Total = totalCents / 100;
    // The totals as the cart page adds them up, and the cart's choices, from which the order scripts work the order
    // out again: the tax region, the shipping method (also when it costs nothing) and the redeemed coupon.
 whattowrite += "<input name=\"orderedtotal\""
 whattowrite += "  type=hidden value=\""+Xname.length+"\">";
 whattowrite += "<input name=\"X1\""
 whattowrite += "  type=hidden value=\""+cartText(X1)+"\">";
 whattowrite += "<input name=\"X3\""
 whattowrite += "  type=hidden value=\""+cartText(X3)+"\">";
 whattowrite += "<input name=\"X4\""
 whattowrite += "  type=hidden value=\""+cartText(X4)+"\">";
/*@code:ADD_FEE@*/
/*@code:DISCOUNTS@*/
/*@code:PAYPAL_DISCOUNT@*/
/*@code:TOTALS@*/
/*@code:TOTAL_ROW@*/
    document.write(whattowrite);
}

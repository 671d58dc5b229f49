// written by webcart/ShoppingcartJavascript.cpp
// The amount at two decimals: the text "12.00" or "12.50", or a number such as 19.99. Amounts are worked in whole
// cents; the product is read back at 12 significant digits first, so binary fractions such as
// 1.005 * 100 = 100.49999999999999 round as the written amount does.
function round(number) {
    var c = Math.round(parseFloat((number * 100).toPrecision(12)));
    number = c / 100;
    return (c % 100 == 0) ? number + '.00' : ((c % 10 == 0) ? number + '0' : number);
}

// written by webcart/CartScriptParts.cpp
// The lines under the cart's items, the same on the cart page and the checkout page, all in whole cents: the sales
// tax on the goods, the processing fee on a cart that holds something, the shipping (the no-shipping choice charges
// nothing), and the total with them.
  TotalProducts = TotalQuant ;
SubTotals = Total;
/*@code:SALES_TAX@*/
/*@code:FEE_LINE@*/
/*@code:CHOOSE_SHIPPING@*/
var xShipTotal = ShipTotal * 1; if (ShipTotal == /*@num:NO_SHIPPING@*/0 || isNaN(xShipTotal)) { xShipTotal = 0; } xShipTotal = Math.round(parseFloat((xShipTotal * 100).toPrecision(12))) / 100;
if (xShipTotal > 0 && Total > 0 ) {
/*@code:SHIPPING_ROW@*/
}
if (Total > 0) {Total = (Math.round(parseFloat((Total * 100).toPrecision(12))) + Math.round(parseFloat((xShipTotal * 100).toPrecision(12))) + Math.round(parseFloat((SaleTotal * 100).toPrecision(12)))) / 100;}

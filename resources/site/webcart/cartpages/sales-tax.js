// written by webcart/CartScriptParts.cpp
// The sales tax: the rate is a percentage, so Total times the rate is the tax in cents. Its line follows where the
// tax is charged.
         var SaleTotal = Math.round(parseFloat((Total * /*@code:RATE@*/0).toPrecision(12))) / 100;
 SaleTotal = SaleTotal * 1;
/*@code:TAX_LINE@*/

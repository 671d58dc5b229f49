// written by webcart/CartScriptParts.cpp
// The tax line, where there is tax to charge.
if (SaleTotal > 0) {
/*@code:ROW@*/
} else {SaleTotal = 0;}

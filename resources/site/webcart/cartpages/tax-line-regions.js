// written by webcart/CartScriptParts.cpp
// The tax line, where there is tax to charge and the shopper's region is one of the taxed ones (never where none is).
if (SaleTotal > 0 && /*@code:TAXED_REGIONS@*/[].indexOf(String(X1)) != -1) {
/*@code:ROW@*/
} else {SaleTotal = 0;}

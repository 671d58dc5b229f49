// written by webcart/CartScriptParts.cpp
// The store charges no sales tax.
         var SaleTotal = 0;

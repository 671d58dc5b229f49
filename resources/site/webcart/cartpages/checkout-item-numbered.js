// written by webcart/CheckoutPage.cpp
// The item's number in a cell of its own, then the cell of its name with its thumbnail.
   whattowrite += "<tr  class=\"COproductLine\"><td>" + cartText(Xname[i]) + "</td><td  class=\"COproductName\">" + cartName(sdesc[i]);

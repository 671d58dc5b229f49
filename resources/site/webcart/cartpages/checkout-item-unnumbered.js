// written by webcart/CheckoutPage.cpp
// The cell of the item's name, with its thumbnail, over the number's column and its own.
   whattowrite += "<tr  class=\"COproductLine\"><td colspan=\"2\"  class=\"COproductName\">" + cartName(sdesc[i]);

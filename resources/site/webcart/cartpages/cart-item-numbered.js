// written by webcart/CartPage.cpp
// The item's number and its name, with its thumbnail, in cells of their own.
   whattowrite += "<tr   class=\"COproductLine\"><td>" + cartText(Xname[i]) + "</td>"
   whattowrite += "<td>" + cartName(sdesc[i]) + "</td>"

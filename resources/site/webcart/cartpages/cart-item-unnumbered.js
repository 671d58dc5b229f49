// written by webcart/CartPage.cpp
// The item's name, with its thumbnail, over the number's column and its own.
   whattowrite += "<tr><td colspan=\"2\">" + cartName(sdesc[i]) + "</td>"

// written by webcart/CartPage.cpp
// The posted cart's own fields, from which the checkout page's prologue rebuilds the cart: the tax region, the fee,
// the shipping method, the coupon, and the number of cart entries.
  whattowrite += "<input name=\"X1\"";
  whattowrite += "  type=hidden value=\""+cartText(X1)+"\">";
  whattowrite += "<input name=\"X2\"";
  whattowrite += "  type=hidden value=\""+cartText(X2)+"\">";
  whattowrite += "<input name=\"X3\"";
  whattowrite += "  type=hidden value=\""+cartText(X3)+"\">";
  whattowrite += "<input name=\"X4\"";
  whattowrite += "  type=hidden value=\""+cartText(X4)+"\">";
 whattowrite += "<input name=\"orderedtotal\"";
 whattowrite +="  type=hidden value=\""+Xname.length+"\">";

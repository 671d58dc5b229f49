// written by webcart/CartPage.cpp
// The item in the cart that the form posts to the checkout page: its description, number, price, own shipping and
// quantity, named by the item's place in the cart.
   whattowrite += "<input name=\"@js:NAME_FIELD@[" + i + "]\"  type=hidden value=\"" + cartText(sdesc[i]) + "\">";
   whattowrite += "<input name=\"@js:NUMBER_FIELD@[" + i + "]\"  type=hidden value=\"" + cartText(Xname[i]) + "\">";
   whattowrite += "<input name=\"@js:COST_FIELD@[" + i + "]\"  type=hidden value=\"" + cartText(cost[i]) + "\">";
   whattowrite += "<input name=\"@js:SHIPPING_FIELD@[" + i + "]\"  type=hidden value=\"" + cartText(ship[i]) + "\">";
   whattowrite += "<input name=\"@js:QUANTITY_FIELD@[" + i + "]\"  type=hidden value=\"" + cartText(quant[i]) + "\">";

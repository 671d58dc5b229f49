// written by webcart/CheckoutPage.cpp
// The item's row of the checkout page, each value with the hidden field the order script reads: its number and name
// (with its thumbnail), price, own shipping, quantity and comment, then the line total. With it go the item's fields
// of PayPal's cart upload, numbered by k from 1 without gaps, where PayPal is sent the name without its thumbnail.
/*@code:NAME_CELLS@*/
   whattowrite += "<input name=\"@js:NAME_FIELD@[" + i + "]\"  type=hidden value=\"" + cartText(sdesc[i]) + "\">";
   whattowrite += "<input name=\"@js:NUMBER_FIELD@[" + i + "]\"  type=hidden value=\"" + cartText(Xname[i]) + "\"></td>";
   whattowrite += "<td align = center>@js:SIGN@" + cartText(cost[i]);
   whattowrite += "<input name=\"@js:COST_FIELD@[" + i + "]\"  type=hidden value=\"" + cartText(cost[i]) + "\"></td>";
/*@code:SHIPPING_CELL@*/
   whattowrite += "<td align = center>" + cartText(quant[i]);
   whattowrite += "<input name=\"@js:QUANTITY_FIELD@[" + i + "]\"  type=hidden value=\"" + cartText(quant[i]) + "\"></td>";
/*@code:COMMENT_CELL@*/
   whattowrite += "<td align=@js:ALIGN@ >@js:SIGN@" + round(indTotal) + "</td></tr>";
   whattowritepp += "<input type=\"hidden\" name=\"@js:PAYPAL_NAME@" + k + "\" value=\"" + cartText(cartPlainName(sdesc[i])) + "\">";
   whattowritepp += "<input type=\"hidden\" name=\"@js:PAYPAL_NUMBER@" + k + "\" value=\"" + cartText(Xname[i]) + "\">";
   whattowritepp += "<input type=\"hidden\" name=\"@js:PAYPAL_AMOUNT@" + k + "\" value=\"" + cartText(cost[i]) + "\">";
   whattowritepp += "<input type=\"hidden\" name=\"@js:PAYPAL_QUANTITY@" + k + "\" value=\"" + cartText(quant[i]) + "\">";
/*@code:PAYPAL_COMMENT@*/

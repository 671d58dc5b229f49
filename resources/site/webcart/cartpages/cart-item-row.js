// written by webcart/CartPage.cpp
// The item's row of the cart page: its number and name (with its thumbnail), the posted cart's fields of it, the
// price, its own shipping, the quantity box with the Change button, the comment, the line total and Delete.
/*@code:NAME_CELLS@*/
/*@code:POSTED_FIELDS@*/
   whattowrite += "<td align=center>@js:SIGN@" + cartText(cost[i]) + "</td>"
/*@code:SHIPPING_CELL@*/
   whattowrite += "<td align = center>"
 whattowrite += "<input name=\"t"+ j
 whattowrite += "\"  size=6@js:QUANTITY_LABEL@ value=\""+cartText(quant[i])+"\">";
/*@code:CHANGE_BUTTON@*/
/*@code:GOOGLE_ITEM@*/
   whattowrite += "</td>"
/*@code:COMMENT_CELL@*/
   whattowrite += "<td align=center>@js:SIGN@"+ round(indTotal)+ "</td>"
   whattowrite += "<td align=center>"
/*@code:DELETE_BUTTON@*/
   whattowrite += "</td></tr>"

// written by webcart/CartPage.cpp
// The cart page's total line, with the empty-cart button where the other lines have their spacer.
   whattowrite += "<tr class=\"COEmptyCartLine\" @js:THEME@><td>"
/*@code:EMPTY_CART_BUTTON@*/
   whattowrite +=  "</td><td colspan=\"@js:COLUMNS@\"> &nbsp; </td>"
   whattowrite += "<td>@js:CAPTION@"
 whattowrite += "<input name=\"@js:FIELD@\""
 whattowrite += "  type=hidden value=\""+round(Total)+"\"></td>";
   whattowrite +=  "<td align = center>@js:SIGN@"+ round(Total)+ "</td></tr>"

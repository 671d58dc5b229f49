// written by webcart/CheckoutPage.cpp
   whattowrite += "<td align = center>@js:SIGN@" + cartText(/*@ident:VALUES@*/cost[i]);
   whattowrite += "<input name=\"@js:FIELD@[" + i + "]\"  type=hidden value=\"" + cartText(/*@ident:VALUES@*/cost[i]) + "\"></td>";

// written by webcart/CartPage.cpp
   whattowrite += "<td align=center>@js:SIGN@" + cartText(/*@ident:VALUES@*/cost[i]) + "</td>"

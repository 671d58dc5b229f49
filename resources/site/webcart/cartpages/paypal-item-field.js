// written by webcart/CheckoutPage.cpp
   whattowritepp += "<input type=\"hidden\" name=\"@js:FIELD@" + k + "\" value=\"" + cartText(/*@ident:VALUES@*/Xname[i]) + "\">";

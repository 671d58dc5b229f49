// written by webcart/CartScriptParts.cpp
   whattowrite += "<input name=\"@js:FIELD@[" + i + "]\"  type=hidden value=\"" + cartText(/*@ident:VALUES@*/comments[i]) + "\">";

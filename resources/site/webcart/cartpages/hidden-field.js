// written by webcart/CartScriptParts.cpp
 whattowrite += "<input name=\"@js:NAME@\""
 whattowrite += "  type=hidden value=\""+/*@ident:SHOWN@*/round(/*@ident:VALUE@*/Total)+"\">";

// written by webcart/CartScriptParts.cpp
   whattowrite += "<tr@js:TAG_BLANKS@class=\"@js:ROW_CLASS@\"@js:ROW_ATTRIBUTES@><td colspan=\"@js:COLUMNS@\"> &nbsp; </td>"
   whattowrite += "<td>@js:CAPTION@"
/*@code:FIELDS@*/
 whattowrite += "<input name=\"@js:FIELD@\""
 whattowrite += "  type=hidden value=\""+round(/*@ident:AMOUNT@*/Total)+"\"></td>";
   whattowrite += "@js:AMOUNT_CELL@@js:SIGN@"+ round(/*@ident:AMOUNT@*/Total)+ "</td></tr>"

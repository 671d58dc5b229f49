// written by webcart/CartPage.cpp
// The item's fields in the form for Google Checkout.
k2++;
whattowrite1 += " <input type=\"hidden\" name=\"item_name_"+k2+"\" value=\""+cartText(Xname[i])+"\"/>";
whattowrite1 += " <input type=\"hidden\" name=\"item_description_"+k2+"\" value=\"" + cartText(cartPlainName(sdesc[i])) + "\"/>";
whattowrite1 += "<input type=\"hidden\" name=\"item_quantity_"+k2+"\" value=\""+cartText(quant[i])+"\"/>";
whattowrite1 += "<input type=\"hidden\" name=\"item_price_"+k2+"\" value=\"" + cartText(cost[i]) + "\"/>";
whattowrite1 += "<input type=\"hidden\" name=\"item_currency_"+k2+"\" value=\"@js:CURRENCY@\"/>";

// written by webcart/ShoppingcartJavascript.cpp
// The cart and checkout pages skip an item they could not show safely or add up: an item number with a quote, "<",
// ">", "&" or backslash, a price or shipping cost that is no plain number, a quantity that is no whole number from 0
// to 99999.
if (/["'<>&\\]/.test(EachCookie[i]) || !/^\d{0,9}(\.\d{1,6})?$/.test(EachCookie[i+2]) || !/^\d{0,9}(\.\d{1,6})?$/.test(EachCookie[i+3]) || !/^\d{1,5}$/.test(EachCookie[i+4])) { /*@code:NEXT_ITEM@*/null; }

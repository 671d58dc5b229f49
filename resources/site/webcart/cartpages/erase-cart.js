// written by webcart/CartScriptParts.cpp
// Erases every chunk of the cart, and more, under the path the cart script writes them with, and the cart's checkout
// key with it.
for (var k = 0; k < /*@num:ERASED_CHUNKS@*/0; k++) {
    document.cookie = "@js:COOKIE_NAME@" + (k == 0 ? "" : k) + "=; expires=Thu, 01 Jan 1970 00:00:00 GMT;path=" + "@js:COOKIE_PATH@" + ";";
}
document.cookie = "@js:KEY_COOKIE@=; expires=Thu, 01 Jan 1970 00:00:00 GMT;path=" + "@js:COOKIE_PATH@" + ";";
document.cookie = "__Host-@js:KEY_COOKIE@=; expires=Thu, 01 Jan 1970 00:00:00 GMT;path=/;Secure";
/*@ident:COOKIE_NAME@*/kxCookies = document.cookie;

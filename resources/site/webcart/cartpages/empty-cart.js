// Erases every chunk of the cart, and more, under the path the cart script writes them with, and the cart's checkout
// key with it.
function EmptyCart() {
    for (var k = 0; k < @ERASED_CHUNKS@; k++) {
        document.cookie = "@COOKIE_NAME@" + (k == 0 ? "" : k) + "=; expires=Thu, 01 Jan 1970 00:00:00 GMT;path=" + "@COOKIE_PATH@" + ";";
    }
    document.cookie = "@KEY_COOKIE@=; expires=Thu, 01 Jan 1970 00:00:00 GMT;path=" + "@COOKIE_PATH@" + ";";
    @COOKIE_VARIABLE@ = document.cookie;
@THEN@
}

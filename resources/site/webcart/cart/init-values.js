// written by webcart/ShoppingcartJavascript.cpp
// Runs when the page loads: takes the cart from the cookies, zeroes the line totals, restores the quantities and
// comments of the page's rows from the cart and recomputes the totals.
function initValues() {
    var f = document.form;
    CookieAll = getallCookie();
    if (CookieAll == null) {
    } else {
/*@code:READ_RECORD@*/
    }

    var s;
    if (f) {
        for (var i = 0; i < f.elements.length; i++) {
            if (f.elements[i].type == "text") {
                s = f.elements[i].name;
                if (s.indexOf("@js:LINE_TOTAL@") > -1) { f.elements[i].value = "@js:ZERO_TOTAL@" }
            }
        }
        for (var i = 0; i < Xname.length; i++) {
/*@code:RESTORE_ROWS@*/
        }
    }
    Calculate();
}

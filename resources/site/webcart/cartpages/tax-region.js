// written by webcart/CartPage.cpp
// The shopper chose the tax region `selected` in the page's pick list.
function setStateCookie(selected) {
    X1 = selected;
    WriteCookie();
    window.location.reload();
}

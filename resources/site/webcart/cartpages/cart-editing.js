// The cart page's own changes to the cart; each stores the cart and shows the page again.

// Takes the item out of the cart.
function deleteItem(item) {
    for (var i = 0; i < Xname.length; i++) {
        if (item == Xname[i]) { quant[i] = 0; WriteCookie(); break; }
    }
    window.location.reload();
}

/*@code:EMPTY_CART@*/

// A quantity is a whole number up to 99999; anything else typed into the box changes nothing.
function setCookie2(item, NewValue) {
    NewValue = String(NewValue).replace(/^\s+|\s+$/g, "");
    if (!/^\d{1,5}$/.test(NewValue)) { return false; }
    for (var i = 0; i < Xname.length; i++) {
        if (item == Xname[i]) {
            quant[i] = NewValue * 1;
            WriteCookie();
            break;
        }
    }
    window.location.reload();
}

// written by webcart/CartPage.cpp
// The cart page's own changes to the cart; each stores the cart and shows the page again.

// Takes the item out of the cart.
function deleteItem(item) {
    for (var i = 0; i < Xname.length; i++) {
        if (item == Xname[i]) { quant[i] = 0; WriteCookie(); break; }
    }
    window.location.reload();
}

/*@code:EMPTY_CART@*/

// A quantity is a whole number from 0 (which takes the item out) to the most the cart keeps of an item. Anything else
// typed into the box changes nothing, and the shopper is told what to type.
var mostQuantity = /*@num:MOST_QUANTITY@*/0;
function setCookie2(item, NewValue) {
    NewValue = String(NewValue).replace(/^\s+|\s+$/g, "");
    if (!/^\d+$/.test(NewValue) || NewValue * 1 > mostQuantity) {
        alert("The quantity \"" + NewValue + "\" cannot be used: please enter a whole number from 0 to " + mostQuantity
            + " (0 takes the item out of your cart).");
        return false;
    }
    for (var i = 0; i < Xname.length; i++) {
        if (item == Xname[i]) {
            quant[i] = NewValue * 1;
            WriteCookie();
            break;
        }
    }
    window.location.reload();
}

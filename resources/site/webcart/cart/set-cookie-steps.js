// written by webcart/ShoppingcartJavascript.cpp
    var f = document.form;
    PageQuant = cartQuantity(PageQuant);
/*@code:PULLDOWN_TOTAL@*/
    found = 0;
    for (var i = 0; i < Xname.length; i++) {
        if (PageName == Xname[i]) {
            cost[i] = PageCost;
            // The page's own rows, each clause ending in "else"; an item of another page is found as it is.
/*@code:ITEM_SEARCH@*/
        }
    }
    if (found == 0) {
        Xname[Xname.length] = PageName;
        sdesc[sdesc.length] = cartDescriptionText(PageDesc);
        quant[quant.length] = PageQuant;
        cost[cost.length] = PageCost;
        ship[ship.length] = PageShip;
/*@code:ADD_COMMENT@*/
    }
    Calculate();
/*@code:STORE_CART@*/
    if (cartFull && found == 0) {
        Xname.length--; sdesc.length--; quant.length--; cost.length--; ship.length--;/*@code:DROP_COMMENT@*/
        Calculate();
    }

// written by webcart/ShoppingcartJavascript.cpp
    var f = document.form;
    PageQuant = cartQuantity(PageQuant);
/*@code:PULLDOWN_TOTAL@*/
/*@code:DEFAULT_COMMENT@*/
    if (Xname.length == 0) {
        CookieAll = getallCookie();
/*@code:READ_RECORD@*/
    }
    Xname[Xname.length] = PageName;
    sdesc[sdesc.length] = cartDescriptionText(PageDesc);
    quant[quant.length] = PageQuant;
    cost[cost.length] = PageCost;
    ship[ship.length] = PageShip;
/*@code:ADD_COMMENT@*/
/*@code:STORE_CART@*/
    window.location = "@js:CART_PAGE@";

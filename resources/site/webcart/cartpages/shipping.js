// written by webcart/ShippingScript.cpp
// The shipping choice of the cart pages, made from the store's shipping rules: the offered methods in the order of
// the page's select, the price of each in every range, and the upper bound of every range but the last, which takes
// every value above the one before.
var shipValues = /*@code:METHODS@*/[];
var shipPrices = /*@code:PRICES@*/[];
var shipUppers = /*@code:UPPER_BOUNDS@*/[];

// The range the cart falls in, by the value the rules count.
function shipRange() {
    var v = /*@code:COUNTED@*/0 * 1;
    for (var r = 0; r < shipUppers.length; r++) { if (v <= shipUppers[r]) { return r; } }
    return shipUppers.length;
}

// The chosen method is kept in X3; a cart without one (or with one no longer offered) gets the first.
function shipMethod() {
    for (var m = 0; m < shipValues.length; m++) { if (shipValues[m] == X3) { return m; } }
    return (shipValues.length > 0) ? 0 : -1;
}

// The shopper chose method number `selected`.
function AddShip(selected) {
    if (selected >= 0 && selected < shipValues.length) { ShipTotal = shipPrices[selected][shipRange()]; X3 = shipValues[selected]; }
    WriteCookie();
    window.location.reload();
}

// Shows the cart's method in the page's select.
function SetShip() {
    var m = shipMethod();
    if (m >= 0 && document.form77 && document.form77.Ship_cost) { document.form77.Ship_cost.options.selectedIndex = m; }
}

// Runs while the page is built, before the shipping line: the total it stores is the one shown.
function SetShip2() {
    var m = shipMethod();
    var price = (m >= 0) ? shipPrices[m][shipRange()] : 0;
    var chosen = (m >= 0) ? shipValues[m] : X3;
    if (!(Math.abs(ShipTotal - price) < 0.005) || X3 != chosen) { ShipTotal = price; X3 = chosen; WriteCookie(); }
}

// written by webcart/CartScriptParts.cpp
// The cart at the store's current prices. The cart keeps the price an item had when it was put in, for a week, and
// the order script takes an order only at the store's prices: so when the page has loaded it asks the store
// ("orderprices.php" beside the order scripts) for the price and own shipping of each item in the cart. An item whose
// price or shipping the store changed takes the store's, and an item the store does not sell is taken out (the order
// script would refuse the whole order for it); the cart is stored and the page shown again with a notice that names
// each change. An item whose price the shopper types keeps it. Where the store cannot be asked, or answers with
// nothing this page can read, the cart stays as it is.

// The item as the notice names it: its description as the cart pages show it, else its number.
function priceItemName(i) {
    var name = cartPlainName(sdesc[i]);
    return name != "" ? name : String(Xname[i]);
}

// An amount as the store answers it: digits, a point and two decimals.
function priceAnswered(text) {
    return typeof text == "string" && /^\d{1,9}\.\d\d$/.test(text);
}

// Whole cents of an amount, as the page adds them up.
function priceCents(x) {
    return Math.round(parseFloat((x * 100).toPrecision(12)));
}

// Brings the cart's items to the store's answer `items` (one entry per item number asked); returns the notes that
// say what changed, none where nothing did.
function priceChanges(items) {
    var store = {};
    for (var k = 0; k < items.length; k++) {
        if (items[k] && typeof items[k].n == "string") { store["=" + items[k].n] = items[k]; }
    }
    var notes = [];
    for (var i = 0; i < Xname.length; i++) {
        var rule = store["=" + Xname[i]];
        if (!(quant[i] > 0) || !rule) { continue; }
        if (rule.sold === false) {
            quant[i] = 0;
            notes.push("The store does not sell " + priceItemName(i) + " at the moment, so it was taken out of your cart.");
            continue;
        }
        if (rule.sold !== true) { continue; }
        if (rule.typed !== true && priceAnswered(rule.cost) && priceCents(cost[i]) != priceCents(rule.cost)) {
            notes.push("The price of " + priceItemName(i) + " is now @js:SIGN@" + round(rule.cost) + " (it was @js:SIGN@" + round(cost[i]) + ").");
            cost[i] = rule.cost;
        }
        if (priceAnswered(rule.ship) && priceCents(ship[i] || 0) != priceCents(rule.ship)) {
            notes.push("The shipping of " + priceItemName(i) + " is now @js:SIGN@" + round(rule.ship) + " (it was @js:SIGN@" + round(ship[i] || 0) + ").");
            ship[i] = rule.ship;
        }
    }
    return notes;
}

// The notice's first line where the cart now holds the store's prices.
var priceHead = "The store's prices changed since these items were put in your cart. Your cart now holds the current prices:";

// Shows the notes above the page's form, `head` before them and `after` below.
function priceNotice(head, notes, after) {
    var box = document.createElement("div");
    box.className = "COPriceNote";
    box.setAttribute("role", "alert");
    box.style.cssText = "border: 1px solid #c60; padding: 0.5em 1em; margin: 0.5em auto; max-width: 48em;";
    var first = document.createElement("p");
    first.textContent = head;
    box.appendChild(first);
    var list = document.createElement("ul");
    for (var k = 0; k < notes.length; k++) {
        var line = document.createElement("li");
        line.textContent = String(notes[k]);
        list.appendChild(line);
    }
    box.appendChild(list);
    var end = document.createElement("p");
    end.textContent = after;
    box.appendChild(end);
    var form = document.form77;
    if (form && form.parentNode) {
        form.parentNode.insertBefore(box, form);
    } else {
        document.body.insertBefore(box, document.body.firstChild);
    }
}

// The checkout page keeps what the shopper typed into its order form over its showing again, in the browser's
// session only; card fields are never kept.
var priceKeepsTyped = /*@code:KEEPS_TYPED@*/false;

function priceKeepTyped() {
    var form = document.form77;
    if (!priceKeepsTyped || !form) { return; }
    var typed = {};
    for (var k = 0; k < form.elements.length; k++) {
        var e = form.elements[k];
        if (!e.name || /^CC/.test(e.name)) { continue; }
        if (e.type == "text" || e.tagName == "TEXTAREA") { typed[e.name] = e.value; }
        if (e.type == "checkbox") { typed[e.name] = e.checked; }
    }
    window.sessionStorage.setItem("priceTyped", JSON.stringify(typed));
}

function priceRestoreTyped() {
    var typed = null;
    try {
        typed = JSON.parse(window.sessionStorage.getItem("priceTyped"));
        window.sessionStorage.removeItem("priceTyped");
    } catch (e) { }
    var form = document.form77;
    if (!typed || !form) { return; }
    for (var name in typed) {
        var e = form.elements[name];
        if (!e || e.length !== undefined && e.tagName != "SELECT") { continue; }
        if (e.type == "checkbox") { e.checked = typed[name] === true; } else if (e.type == "text" || e.tagName == "TEXTAREA") { e.value = String(typed[name]); }
    }
}

// Asks the store about the cart's items and brings the cart to its answer.
function currentPrices() {
    var asked = [];
    var seen = {};
    for (var i = 0; i < Xname.length; i++) {
        if (quant[i] > 0 && !seen["=" + Xname[i]]) {
            seen["=" + Xname[i]] = true;
            asked.push(encodeURIComponent(String(Xname[i])));
        }
    }
    if (asked.length == 0) { return; }
    var ask = new XMLHttpRequest();
    ask.open("GET", "orderprices.php?n=" + asked.join(","), true);
    ask.onreadystatechange = function () {
        if (ask.readyState != 4 || ask.status != 200) { return; }
        var answer = null;
        try { answer = JSON.parse(ask.responseText); } catch (e) { return; }
        if (!answer || !answer.items || typeof answer.items.length != "number") { return; }
        var notes = priceChanges(answer.items);
        if (notes.length == 0) {
            try { window.sessionStorage.removeItem("priceShowings"); } catch (e) { }
            return;
        }
        var stored = getallCookie();
        WriteCookie();
        // A cart that the cookies cannot hold at these prices stays as it was stored (the shopper was told that it
        // is full): the page stays as it is and says so.
        if (getallCookie() == stored) {
            priceNotice("The store's prices changed since these items were put in your cart:", notes,
                "Your cart is too full to be kept at these prices. Please take an item out of it, then check out again.");
            return;
        }
        var shown = -1;
        try { shown = Number(window.sessionStorage.getItem("priceShowings")) || 0; } catch (e) { }
        // The page is shown again with the stored cart, twice in a row at most, so that it never goes on showing
        // itself again.
        if (shown >= 0 && shown < 2) {
            try {
                window.sessionStorage.setItem("priceShowings", String(shown + 1));
                window.sessionStorage.setItem("priceNotes", JSON.stringify(notes));
                priceKeepTyped();
                window.location.replace(String(window.location.href).split("#")[0]);
                return;
            } catch (e) { }
        }
        priceNotice(priceHead, notes, "Please open this page again to see your order at these prices.");
    };
    ask.send(null);
}

// When the page has loaded: the notice of the changes that showed the page again, then the store is asked.
window.addEventListener("DOMContentLoaded", function () {
    var notes = null;
    try {
        notes = JSON.parse(window.sessionStorage.getItem("priceNotes"));
        window.sessionStorage.removeItem("priceNotes");
    } catch (e) { }
    if (notes && notes.length > 0) {
        priceRestoreTyped();
        priceNotice(priceHead, notes, "Your order total is now @js:SIGN@" + round(Total) + ".");
    }
    currentPrices();
});
// A page the browser shows again from its memory (Back) asks again: the prices may have changed meanwhile.
window.addEventListener("pageshow", function (event) {
    if (event.persisted) { currentPrices(); }
});

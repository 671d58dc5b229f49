// written by webcart/CheckoutPage.cpp
// The billing address's region decides the tax: a region picked there becomes the cart's region (X1), and the page is
// shown again with the totals of that region. What the shopper typed on the page is kept over that showing, in the
// browser's session only; card fields are never kept.
function setBillingRegion(selected) {
    var typed = {};
    var form = document.form77;
    for (var k = 0; k < form.elements.length; k++) {
        var e = form.elements[k];
        if (!e.name || /^CC/.test(e.name)) { continue; }
        if (e.type == "text" || e.tagName == "TEXTAREA") { typed[e.name] = e.value; }
        if (e.type == "checkbox") { typed[e.name] = e.checked; }
    }
    try { window.sessionStorage.setItem("checkoutTyped", JSON.stringify(typed)); } catch (e) { }
    X1 = selected;
    WriteCookie();
    // a page the cart page posted to is fetched anew, not posted again
    window.location.replace(window.location.href);
}

// Shows the cart's region in the billing address's pick list `select`. A region that is none of the list's (the
// merchant changed the regions since) gives way to the list's first, so that the tax shown is the tax of the region
// that is posted.
function showBillingRegion(select) {
    for (var k = 0; k < select.options.length; k++) {
        if (select.options[k].value == X1) { select.selectedIndex = k; return; }
    }
    if (select.options.length > 0) { setBillingRegion(select.options[0].value); }
}

// Puts back what the shopper typed before the page was shown again for another billing region.
function restoreTyped() {
    var typed = null;
    try {
        typed = JSON.parse(window.sessionStorage.getItem("checkoutTyped"));
        window.sessionStorage.removeItem("checkoutTyped");
    } catch (e) { }
    if (!typed) { return; }
    var form = document.form77;
    for (var name in typed) {
        var e = form.elements[name];
        if (!e || e.length !== undefined && e.tagName != "SELECT") { continue; }
        if (e.type == "checkbox") { e.checked = typed[name]; } else if (e.type == "text" || e.tagName == "TEXTAREA") { e.value = typed[name]; }
    }
}

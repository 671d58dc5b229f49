// written by webcart/ShoppingcartJavascript.cpp
// The coupon box of the cart page: checkIt(code) asks the store's coupon.php about the code, and showIt(reply) says
// what it is worth and keeps a good coupon in the cart.

// Asks the store's coupon.php about code and calls done with its answer, trimmed: a coupon line, "invalid", "later"
// (the store looks up no more codes from here for a while), or whatever else came back; null when no answer came (an
// error status, no connection, no reply within 20 seconds).
function askCoupon(code, done) {
    var ask = new XMLHttpRequest();
    var answered = false;
    var answer = function (text) {
        if (answered) { return; }
        answered = true;
        done(text == null ? null : String(text).replace(/^\s+|\s+$/g, ""));
    };
    ask.open("get", "coupon.php?value=" + encodeURIComponent(code), true);
    ask.timeout = 20000;
    ask.onreadystatechange = function () {
        if (ask.readyState == 4) { answer(ask.status == 200 ? ask.responseText : null); }
    };
    ask.onerror = function () { answer(null); };
    ask.ontimeout = function () { answer(null); };
    ask.send(null);
}

// What the shopper reads when the store gave no definite answer about a code.
var couponNotChecked = "Coupons cannot be checked at the moment. Please try again later.";

// Whether the expiry of a coupon line (month/day/year) is still to come.
function couponCurrent(line) {
    var day = String(line[3]).split("/");
    if (day.length != 3) { return false; }
    var expiry = new Date();
    expiry.setFullYear(day[2], day[0] - 1, day[1]);
    return expiry > new Date();
}

// The coupon kept in the cart: its code, type, value and expiry, or null.
function cartCoupon() {
    var line = String(X4).split(",");
    return (line.length >= 4 && line[0] != "") ? line : null;
}

// Takes the coupon off the cart and shows the page again, with `note` in the coupon box.
function removeCoupon(note) {
    X4 = 0;
    WriteCookie();
    try { window.sessionStorage.setItem("couponNote", note); } catch (e) { }
    window.location.reload();
}

// The date of the store's answer that a coupon has expired ("expired," and its date), or null for any other answer.
function couponExpiredOn(answer) {
    var line = String(answer).split(",");
    return (line.length == 2 && line[0] == "expired") ? line[1] : null;
}

// Says what the store answered about a code the shopper typed, and keeps a good coupon in the cart. Only "invalid",
// the store's word that the coupon expired and a coupon past its expiry are refusals; any other answer ("later", an
// error page, none) says that coupons cannot be checked now and stores nothing, leaving the cart as it was.
function showIt(s) {
    var s1 = "";
    s = s == null ? "" : String(s).replace(/^\s+|\s+$/g, "");
    var couponResponse = s.split(",");
    if (s == "invalid") {
        s1 = "This value is incorrect";
    } else if (couponExpiredOn(s) != null) {
        s1 = "This Coupon expired on " + couponExpiredOn(s);
    } else if (couponResponse.length < 4 || couponResponse[0] == "") {
        s1 = couponNotChecked;
    } else if (couponCurrent(couponResponse)) {
        if (couponResponse[1] == 2) {
            s1 = "This coupon is good for " + couponResponse[2] + "% off the total order";
        } else {
            s1 = "This coupon is good for @js:SIGN@" + couponResponse[2] + " off the total order";
        }
        // the coupon has a header field of its own; X3 keeps the shipping method
        X4 = s;
        WriteCookie();
        window.location.reload();
    } else {
        s1 = "This Coupon expired on " + couponResponse[3];
    }
    var adiv = document.getElementById("adiv");
    adiv.textContent = s1;
}

function checkIt(v) {
    askCoupon(v, showIt);
}

// The coupon box below the cart, written where the box stands once the cart's totals are known: the coupon the cart
// holds with a button that takes it off, and what became of a coupon that was taken off. The store is asked again
// about the coupon the cart holds, since the merchant may have withdrawn or changed it after it was redeemed: one the
// store refuses ("invalid", its word that the coupon expired, or its line past its expiry) is taken off, one it
// changed is kept as the store has it now. Where the store gives no definite answer ("later" while it looks up no
// more codes from here, an error page, none), the coupon stays and the shopper reads that it could not be checked;
// the order script checks it all the same.
function couponBox() {
    var adiv = document.getElementById("adiv");
    var note = null;
    try {
        note = window.sessionStorage.getItem("couponNote");
        window.sessionStorage.removeItem("couponNote");
    } catch (e) { }
    if (note) {
        adiv.textContent = note + " Your order total is now @js:SIGN@" + round(Total) + ".";
    }
    var kept = cartCoupon();
    if (kept == null) { return; }
    var held = document.createElement("div");
    held.className = "COCouponHeld";
    held.appendChild(document.createTextNode(couponOutdone
        ? "Coupon " + kept[0] + " is kept with your order, but the store's discount of @js:SIGN@" + round(DiscountAmt)
            + " is taken instead: it is at least as large, and the two are never added. "
        : "Coupon " + kept[0] + " is on your order. "));
    var remove = document.createElement("button");
    remove.type = "button";
    remove.textContent = "Remove coupon";
    remove.onclick = function () { removeCoupon("The coupon " + kept[0] + " was taken off your order."); };
    held.appendChild(remove);
    adiv.parentNode.insertBefore(held, adiv);
    askCoupon(kept[0], function (answer) {
        var line = String(answer).split(",");
        var known = answer != null && line.length >= 4 && line[0] == kept[0];
        if (answer != null && couponExpiredOn(answer) != null) {
            removeCoupon("The coupon " + kept[0] + " expired on " + couponExpiredOn(answer) + ", so it was taken off your order.");
            return;
        }
        if (answer == "invalid" || (known && !couponCurrent(line))) {
            removeCoupon("The store no longer accepts the coupon " + kept[0] + ", so it was taken off your order.");
            return;
        }
        if (!known) {
            adiv.textContent = "Coupons cannot be checked at the moment; the coupon " + kept[0] + " stays on your order.";
            return;
        }
        // (once: a line the cookie cannot give back as it was would otherwise reload the page for ever)
        var updated = null;
        try { updated = window.sessionStorage.getItem("couponUpdated"); } catch (e) { }
        if (answer != String(X4) && answer != updated) {
            try { window.sessionStorage.setItem("couponUpdated", answer); } catch (e) { return; }
            X4 = answer;
            WriteCookie();
            window.location.reload();
        }
    });
}

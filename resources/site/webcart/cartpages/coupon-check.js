// The coupon box of the cart page: checkIt(code) asks the store's coupon.php about the code, and showIt(reply) says
// what it is worth and keeps a good coupon in the cart.
exfer = {};
exfer.ajax = {};
exfer.ajax.Http = function (method, url, params, onsuccess) {
    var o = null;
    method = method.toLowerCase();
    if (typeof XMLHttpRequest != "undefined") {
        o = new XMLHttpRequest();
    } else if (typeof ActiveXObject != "undefined") {
        if (exfer.ajax.Http.activexIndex < 0) {
            for (var i = 0; i < exfer.ajax.Http.activexVers.length; i++) {
                try {
                    o = new ActiveXObject(exfer.ajax.Http.activexVers[i]);
                    exfer.ajax.Http.activexIndex = i;
                    break;
                } catch (e) {
                    o = null;
                }
            }
        } else {
            o = new ActiveXObject(exfer.ajax.Http.activexVers[exfer.ajax.Http.activexIndex]);
        }
    }
    if (o == null) {
        throw new Error("Error creating Ajax HTTP object");
    }
    if (method == "get") {
        o.open(method, url + "?" + params, true);
    } else if (method == "post") {
        o.open(method, url, true);
    } else {
        throw new Error ("Method not supported by Ajax object");
    }
    o.onreadystatechange = function () {
        if (o.readyState == 4) {
            if (o.status == 200) {
                onsuccess(o.responseText);
            } else {
                alert("Error: " + o.statusText);
            }
        }
    };
    if (method == "get") {
        o.send(null);
    } else {
        o.send(params);
    }
    this.method = method;
    this.url = url;
    this.params = params;
    this.request = o;
};
exfer.ajax.Http.activexIndex = -1;
exfer.ajax.Http.activexVers = [ "MSXML2.XmlHttp.6.0", "MSXML2.XmlHttp.3.0" ];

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

function showIt(s) {
    var s1 = "";
    s = String(s).replace(/^\s+|\s+$/g, "");
    var couponResponse = s.split(",");
    // anything but a coupon line of code, type, amount and expiry is no coupon
    if (s == "invalid" || couponResponse.length < 4) {
        s1 = "This value is incorrect";
    } else if (couponCurrent(couponResponse)) {
        if (couponResponse[1] == 2) {
            s1 = "This coupon is good for " + couponResponse[2] + "% off the total order";
        } else {
            s1 = "This coupon is good for @SIGN@" + couponResponse[2] + " off the total order";
        }
        // the coupon has a header field of its own; X3 keeps the shipping method
        X4 = s;
        WriteCookie();
        window.location.reload();
    } else {
        s1 = "This Coupon expired on " + couponResponse[3];
        X4 = "";
    }
    var adiv = document.getElementById("adiv");
    adiv.textContent = s1;
}

function checkIt(v) {
    new exfer.ajax.Http("get", "coupon.php", "value=" + encodeURIComponent(v),
        function (responseText) {
            showIt(responseText);
        });
}

// The coupon box below the cart, written where the box stands once the cart's totals are known: the coupon the cart
// holds with a button that takes it off, and what became of a coupon that was taken off. The store is asked again
// about the coupon the cart holds, since the merchant may have withdrawn or changed it after it was redeemed: one the
// store no longer accepts is taken off, one it changed is kept as the store has it now. Where the store cannot be
// asked, the coupon stays; the order script checks it all the same.
function couponBox() {
    var adiv = document.getElementById("adiv");
    var note = null;
    try {
        note = window.sessionStorage.getItem("couponNote");
        window.sessionStorage.removeItem("couponNote");
    } catch (e) { }
    if (note) {
        adiv.textContent = note + " Your order total is now @SIGN@" + round(Total) + ".";
    }
    var kept = cartCoupon();
    if (kept == null) { return; }
    var held = document.createElement("div");
    held.className = "COCouponHeld";
    held.appendChild(document.createTextNode("Coupon " + kept[0] + " is on your order. "));
    var remove = document.createElement("button");
    remove.type = "button";
    remove.textContent = "Remove coupon";
    remove.onclick = function () { removeCoupon("The coupon " + kept[0] + " was taken off your order."); };
    held.appendChild(remove);
    adiv.parentNode.insertBefore(held, adiv);
    var ask = new XMLHttpRequest();
    ask.open("get", "coupon.php?value=" + encodeURIComponent(kept[0]), true);
    ask.onreadystatechange = function () {
        if (ask.readyState != 4 || ask.status != 200) { return; }
        var answer = String(ask.responseText).replace(/^\s+|\s+$/g, "");
        var line = answer.split(",");
        var known = line.length >= 4 && line[0] == kept[0];
        if (answer == "invalid" || (known && !couponCurrent(line))) {
            removeCoupon("The store no longer accepts the coupon " + kept[0] + ", so it was taken off your order.");
            return;
        }
        // an answer that is no coupon line (a server's error page) leaves the coupon as it is
        if (known) {
            // (once: a line the cookie cannot give back as it was would otherwise reload the page for ever)
            var updated = null;
            try { updated = window.sessionStorage.getItem("couponUpdated"); } catch (e) { }
            if (answer != String(X4) && answer != updated) {
                try { window.sessionStorage.setItem("couponUpdated", answer); } catch (e) { return; }
                X4 = answer;
                WriteCookie();
                window.location.reload();
            }
        }
    };
    ask.send(null);
}

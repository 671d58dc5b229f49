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

function showIt(s) {
    var s1 = "";
    s = String(s).replace(/^\s+|\s+$/g, "");
    var couponResponse = s.split(",");
    // anything but a coupon line of code, type, amount and expiry is no coupon
    if (s == "invalid" || couponResponse.length < 4) {
        s1 = "This value is incorrect";
    } else {
        var dateResponse = couponResponse[3].split("/");
        var myDate = new Date();
        myDate.setFullYear(dateResponse[2], dateResponse[0] - 1, dateResponse[1]);
        var today = new Date();
        if (myDate > today) {
            if (couponResponse[1] == 2) {
                s1 = "This coupon is good for " + couponResponse[2] + "% off the total order";
            } else {
                s1 = "This coupon is good for $" + couponResponse[2] + " off the total order";
            }
            // the coupon has a header field of its own; X3 keeps the shipping method
            X4 = s;
            WriteCookie();
            window.location.reload();
        } else {
            s1 = "This Coupon expired on " + myDate;
            X4 = "";
        }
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

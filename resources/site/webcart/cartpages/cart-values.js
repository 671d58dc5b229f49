// written by webcart/CartPage.cpp
// The cart's values as the pages show them. Everything in the cart is the shopper's text, so it is escaped for the
// page: as text, or as the value of an attribute.

// Set where the cart is added up: true when the cart holds a coupon but the store's own discount, at least as large,
// is taken instead (the two are never added).
var couponOutdone = false;
function cartText(s) { return String(s).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;").replace(/'/g, "&#39;"); }
// An attribute value as the product rows write it, its character references read back to plain text.
function cartAttributeText(s) {
    var named = { amp: "&", lt: "<", gt: ">", quot: "\"", apos: "'", nbsp: "\u00a0" };
    return String(s).replace(/&(?:#([0-9]{1,7})|#x([0-9a-f]{1,6})|(amp|lt|gt|quot|apos|nbsp));/gi, function (all, dec, hex, name) {
        if (name) { return named[name.toLowerCase()]; }
        var code = dec ? parseInt(dec, 10) : parseInt(hex, 16);
        return (code > 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff)) ? String.fromCodePoint(code) : all;
    });
}
// The product rows put the item's thumbnail in front of its name: <img src="..."> in older carts, <img src="..."
// alt="..."> now, then a line break. Gives the item split into { src, alt, name }: src is the thumbnail's address,
// or "" where the item has none the page may show (only the site's own "thumbnails" folder, by a relative address
// or an http(s) one, counts); alt and name are plain text (the name as cartPlainText reads it). The build reads the
// name for the processors' buttons by the same pattern.
var cartPicture = new RegExp("@js:PICTURE@", "i");
// The text of a name as the shopper reads it: each tag of the merchant's markup stands for a blank, and each run of
// blanks is one blank, none at either end. The build names the item alike for the order mail and the processors.
var cartMarkup = new RegExp("@js:MARKUP@", "g");
function cartPlainText(s) {
    return String(s).replace(cartMarkup, " ").replace(/[ \t\n\v\f\r]+/g, " ").replace(/^ | $/g, "");
}
function cartItemParts(s) {
    var text = String(s);
    var m = cartPicture.exec(text);
    if (m == null) { return { src: "", alt: "", name: cartPlainText(text) }; }
    var found = {};
    var attribute = /\s+([a-z-]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/gi;
    var a;
    while ((a = attribute.exec(m[1])) != null) {
        var key = a[1].toLowerCase();
        if (!Object.prototype.hasOwnProperty.call(found, key)) { found[key] = cartAttributeText(a[2] !== undefined ? a[2] : a[3]); }
    }
    var src = Object.prototype.hasOwnProperty.call(found, "src") ? found.src : "";
    var thumbnail = /^(?:https?:\/\/[^\s"'<>\\]+\/)?thumbnails\/[^\/\\]+$/i;
    if (thumbnail.test(src) == false || /(^|\/)\.\.?(\/|$)/.test(src)) { src = ""; }
    // A cart of an older page may hold the file name decoded: what an address cannot hold as it stands is encoded
    // again, and what is encoded already stays.
    try {
        src = src.replace(/%(?![0-9a-f]{2})/gi, "%25").replace(/[^A-Za-z0-9\-._~!$&'()*+,;=:@%\/]+/g, encodeURIComponent);
    } catch (e) {
        src = "";
    }
    var alt = Object.prototype.hasOwnProperty.call(found, "alt") ? found.alt : "";
    return { src: src, alt: alt, name: cartPlainText(text.substring(m[0].length)) };
}
// The item's name as page markup: its thumbnail as a picture, then the name's text.
function cartName(s) {
    var p = cartItemParts(s);
    if (p.src == "") { return cartText(p.name); }
    return "<img src=\"" + cartText(p.src) + "\" alt=\"" + cartText(p.alt) + "\"><br>" + cartText(p.name);
}
// The item's name without its thumbnail, as plain text.
function cartPlainName(s) { return cartItemParts(s).name; }

// written by webcart/CartPage.cpp
// The cart's values as the pages show them. Everything in the cart is the shopper's text, so it is escaped for the
// page: as text, or as the value of an attribute.

// Set where the cart is added up: true when the cart holds a coupon but the store's own discount, at least as large,
// is taken instead (the two are never added).
var couponOutdone = false;
function cartText(s) { return String(s).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;").replace(/'/g, "&#39;"); }
// The page's own reading of the character references in a text without tags, as it reads the text of an element:
// the text is handed to a textarea, whose content is text to the browser (no tag, no script), and read back.
var cartReader = null;
function cartReferences(s) {
    var text = String(s);
    if (text.indexOf("&") < 0) { return text; }
    if (cartReader == null) { cartReader = document.createElement("textarea"); }
    cartReader.innerHTML = text;
    return cartReader.textContent;
}
// An attribute value as the product rows write it, its character references read back to plain text as the browser
// reads an attribute's (in a template, whose picture is never loaded).
function cartAttributeText(s) {
    var text = String(s);
    if (text.indexOf("&") < 0) { return text; }
    var holder = document.createElement("template");
    holder.innerHTML = "<img alt=\"" + text.replace(/"/g, "&quot;").replace(/</g, "&lt;") + "\">";
    var picture = holder.content.firstChild;
    return picture ? String(picture.getAttribute("alt")) : "";
}
// The product rows put the item's thumbnail in front of its name: <img src="..."> in older carts, <img src="..."
// alt="..."> now, then a line break. Gives the item split into { src, alt, name }: src is the thumbnail's address,
// or "" where the item has none the page may show (only the site's own "thumbnails" folder, by a relative address
// or an http(s) one, counts); alt and name are plain text (the name as cartPlainText reads it). The build reads the
// name for the processors' buttons by the same pattern.
var cartPicture = new RegExp("@js:PICTURE@", "i");
// The text of a name as the shopper reads it on the index page: a script or a style sheet is none of it, a tag of a
// block (a paragraph, a line break) stands for a blank and every other tag for nothing, the character references are
// read as the page reads them, and each run of blanks is one blank, none at either end (a no-break space stays as it
// is). The build names the item alike for the order mail and the processors.
var cartHidden = new RegExp("@js:HIDDEN@", "gi");
var cartBlock = new RegExp("@js:BLOCK@", "gi");
var cartMarkup = new RegExp("@js:MARKUP@", "g");
function cartPlainText(s) {
    var text = String(s).replace(cartHidden, "").replace(cartBlock, " ").replace(cartMarkup, "");
    return cartReferences(text).replace(/[ \t\n\v\f\r]+/g, " ").replace(/^ | $/g, "");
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

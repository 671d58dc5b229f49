// written by webcart/ShoppingcartJavascript.cpp
// The text of a description: the cart keeps it percent-encoded (UTF-8), as the product rows hand it over.
function cartDescriptionText(kept) {
    return String(kept).replace(/(%u[0-9A-Fa-f]{4}|%[0-9A-Fa-f]{2})+/g, function (run) {
        try { return decodeURIComponent(run); } catch (e) { return unescape(run); }
    });
}

// The cart record read back from its chunk cookies, its fields as they are kept (each escaped on its own); "" when there
// is no cart. The chunks are found by their names, never by their order in document.cookie.
function getallCookie() {
    var cartName = "@js:COOKIE_NAME@";
    var jar = new Object();
    var each_cookie = document.cookie.split(";");
    for (var i = 0; i < each_cookie.length; i++) {
        var pair = each_cookie[i].replace(/^\s+/, "");
        var index = pair.indexOf("=");
        if (index > 0 && jar["=" + pair.substring(0, index)] == null) {
            jar["=" + pair.substring(0, index)] = pair.substring(index + 1);
        }
    }
    var first = jar["=" + cartName];
    if (first == null || first == "") {
        return "";
    }
    // chunk 0 names how many numbered chunks belong to it; without the mark it stands alone
    var count = 0;
    var mark = first.lastIndexOf("!");
    if (mark != -1) {
        count = parseInt(first.substring(mark + 1), 10) || 0;
        first = first.substring(0, mark);
    }
    var value = first;
    for (var k = 1; k <= count && k < /*@num:MOST_CHUNKS@*/0; k++) {
        var part = jar["=" + cartName + k];
        if (part == null || part == "") {
            break;
        }
        value += part;
    }
    // Each field is escaped on its own and the separators stand as they are, so the record is cut before its fields
    // are decoded (cartRecordFields): a separator typed into a name or a comment stays inside its field. A record
    // without a plain separator was stored encoded as a whole: it is decoded, cut, and given back as it is kept now.
    if (value.indexOf("^~^") == -1) {
        var fields = unescape(value).split("^~^");
        for (var n = 0; n < fields.length; n++) {
            fields[n] = cartIsDescription(n) ? escape(cartDescriptionText(fields[n]).replace(/%/g, "%25")) : escape(fields[n]);
        }
        value = fields.join("^~^");
    }
    return value;
}

// Whether field n of a cart record is an item's description.
function cartIsDescription(n) {
    return n >= 5 && (n - 5) % /*@num:ITEM_FIELDS@*/0 == 1;
}

// The fields of a cart record as getallCookie gives it, each decoded: every field once (text that looks encoded stays
// as typed), a description as its text.
function cartRecordFields(record) {
    var fields = String(record).split("^~^");
    for (var n = 0; n < fields.length; n++) {
        fields[n] = unescape(fields[n]);
        if (cartIsDescription(n)) {
            fields[n] = cartDescriptionText(fields[n]);
        }
    }
    return fields;
}

// The text of a description: the cart keeps it percent-encoded (UTF-8), as the product rows hand it over.
function cartDescriptionText(kept) {
    return String(kept).replace(/(%u[0-9A-Fa-f]{4}|%[0-9A-Fa-f]{2})+/g, function (run) {
        try { return decodeURIComponent(run); } catch (e) { return unescape(run); }
    });
}

// The cart record read back from its chunk cookies, decoded; "" when there is no cart. The chunks are found by their
// names, never by their order in document.cookie.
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
    // are decoded: a separator that the shopper typed into a comment stays inside its field. A record without a
    // plain separator was stored encoded as a whole and is decoded first.
    var whole = value.indexOf("^~^") == -1;
    if (whole) {
        value = unescape(value);
    }
    var fields = value.split("^~^");
    for (var n = 0; n < fields.length; n++) {
        var field = whole ? fields[n] : unescape(fields[n]);
        // Every other field (a comment above all) is decoded once only: text that looks encoded stays as typed.
        if (n >= 5 && (n - 5) % /*@num:ITEM_FIELDS@*/0 == 1) {
            field = cartDescriptionText(field);
        }
        // the callers cut the result at the separator, so a field cannot hold one whole
        while (field.indexOf("^~^") != -1) {
            field = field.replace("^~^", "^~ ^");
        }
        fields[n] = field;
    }
    return fields.join("^~^");
}

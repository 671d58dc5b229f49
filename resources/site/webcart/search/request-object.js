// written by webcart/ShoppingcartJavascript.cpp
// Reads the "keywords" fields of the page's address and, on the search page, searches for each value, decoded; an
// address without a query draws the search form instead.
function createRequestObject() {
    query = '' + document.location;
    if (query.indexOf('?') < 1) { CreateForm(); return false; }
    query = query.substring((query.indexOf('?')) + 1);
    if (query.length < 1) { CreateForm(); return false; }
    keypairs = new Object();
    numKP = 1;
    while (query.indexOf('&') > -1) {
        keypairs[numKP] = query.substring(0, query.indexOf('&'));
        query = query.substring((query.indexOf('&')) + 1);
        numKP++;
    }
    keypairs[numKP] = query;
    for (i in keypairs) {
        keyName = keypairs[i].substring(0, keypairs[i].indexOf('='));
        keyValue = keypairs[i].substring((keypairs[i].indexOf('=')) + 1);
        if (keyName == "keywords") {
            while (keyValue.indexOf('+') > -1) {
                keyValue = keyValue.substring(0, keyValue.indexOf('+')) + ' ' + keyValue.substring(keyValue.indexOf('+') + 1);
            }
            // The page is UTF-8, so the browser sends the keywords as UTF-8 percent codes; a code that is not
            // UTF-8 is read as a single character, and a stray "%" stays as typed.
            keyValue = keyValue.replace(/(%u[0-9A-Fa-f]{4}|%[0-9A-Fa-f]{2})+/g, function (run) {
                try { return decodeURIComponent(run); } catch (e) { return unescape(run); }
            });
            /*@code:KEYWORDS_CALL@*/
        }
    }
}

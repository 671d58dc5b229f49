// written by webcart/CartScriptParts.cpp
// The processing fee is added to a total that holds something: an empty cart carries no fee.
    if (Total > 0) { Total = (Math.round(parseFloat((Total * 100).toPrecision(12))) + Math.round(parseFloat((X2 * 100).toPrecision(12)))) / 100; }

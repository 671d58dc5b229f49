// written by webcart/CartScriptParts.cpp
// Each item's own shipping, in whole cents, for its quantity.
shipCents += Math.round(quant[i] * Math.round(parseFloat((ship[i] * 100).toPrecision(12))));

// written by webcart/CartScriptParts.cpp
// With each item's own shipping, the shipping total is theirs.
ShipTotal = shipCents / 100;

// written by webcart/CartScriptParts.cpp
// Nothing is charged for shipping but each item's own shipping.
ShipTotal = 0;

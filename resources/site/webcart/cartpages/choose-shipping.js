// written by webcart/CartScriptParts.cpp
// The shipping of the store's rules that fits the cart as it is now, before its line is written.
SetShip2();

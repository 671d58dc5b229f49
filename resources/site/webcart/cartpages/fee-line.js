// written by webcart/CartScriptParts.cpp
// The processing fee's line stands where the fee is charged: on a cart that holds something.
if (X2 > 0 && TotalQuant > 0) {
/*@code:ROW@*/
}

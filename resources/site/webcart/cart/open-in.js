// written by webcart/ShoppingcartJavascript.cpp
function OpenIn(NewLocation) { document.location = NewLocation; return false; }

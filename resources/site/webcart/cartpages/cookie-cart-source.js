// written by webcart/CartScriptParts.cpp
getallCookie()
// written by webcart/CartPage.cpp
document.write('<input type=\"image\" name=\"submit\" src=\"@js:IMAGE@\" />&nbsp;&nbsp;&nbsp;');

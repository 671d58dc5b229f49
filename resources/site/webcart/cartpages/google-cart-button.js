// written by webcart/CartPage.cpp
// The button that sends the form to Google Checkout.
whattowrite1 += "<input type=\"hidden\" name=\"_charset_\"/>";
whattowrite1 += "<input type=\"image\" name=\"Google Checkout\" alt=\"Fast checkout through Google\"  "
whattowrite1 += "src=\"@js:BUTTON_IMAGE@\" height=\"46\" width=\"180\"/>";
whattowrite1 += "</form>";

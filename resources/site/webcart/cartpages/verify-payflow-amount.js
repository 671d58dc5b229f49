// written by webcart/CheckoutPage.cpp
// Payflow Link charges the amount it is posted.
if (document.form77.AMOUNT && document.form77.total) { document.form77.AMOUNT.value =  document.form77.total.value; }

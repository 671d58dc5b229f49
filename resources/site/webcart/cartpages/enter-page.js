// written by webcart/CheckoutPage.cpp
// With PayPal beside the store's own processor: sends the form to the processor ("1") or to PayPal's web cart
// ("2"), which gets no card data.
function EnterPage(PageNum) {
    if (VerifySubmit() == false) { return false; }
    var form = document.form77;
    if (PageNum == "1") {
        form.action = "@js:ORDER_ACTION@";
        form.submit();
    }
    if (PageNum == "2") {
        var card = /*@code:CARD_FIELDS@*/[];
        for (var n = 0; n < card.length; n++) { if (form.elements[card[n]]) { form.elements[card[n]].disabled = true; } }
        form.action = "@js:PAYPAL_CART@";
        form.submit();
    }
}

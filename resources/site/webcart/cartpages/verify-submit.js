// The checks before the order is sent: every required field is filled in. The cart stays as it is: the order
// script empties it once the order went through.
function VerifySubmit() {
@PAYPAL_CHOSEN@
@REQUIRED_FIELDS@
@PAYFLOW_AMOUNT@
    return true;
}

#pragma once

#include <QString>

/**
 * The PayPal Pro scripts: six PHP pages in the root of the output folder that run express checkout on the
 * merchant's server through the service's name-value API, and the direct card payment block that opens
 * "process.php". The program only writes them; they run later, on the web server, when a shopper pays.
 *
 * The pages keep one checkout's state in the shopper's PHP session. The amount, the currency and the payment action
 * are fixed on the server when the checkout starts; the addresses the shopper passes through repeat them but never
 * set them, and a payment is made at most once for one approval.
 */
namespace PayPalPro {

// Writes the six pages, in the order constants, caller, entry, payment, review, error. Each page reports its own
// failure ("Error in PHPemail") and the others are written all the same.
void CreatePayPalProPHP();

// The six page writers: "constants.php", "CallerService.php", "ReviewOrder.php", "DoExpressCheckoutPayment.php",
// "GetExpressCheckoutDetails.php" and "APIError.php".
void CreatePayPalPro_constants();
void CreatePayPalPro_callerservice();
void CreatePayPalPro_revieworder();
void CreatePayPalPro_doexpresscheckoutpayment();
void CreatePayPalPro_getexpresscheckoutdetails();
void CreatePayPalPro_APIerror();

// The direct card payment block: one PHP block, "<?php" to "?>" and a line end, that charges the posted card before
// the order code of "process.php" runs; on any failure the shopper is sent to the error page and the script ends.
QString CreatePayPalPro_dodirectpaymentreciept();

} // namespace PayPalPro

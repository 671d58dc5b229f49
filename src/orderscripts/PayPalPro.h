#pragma once

#include <QString>

struct SiteRun;

/**
 * The PayPal Pro scripts: six PHP pages in the root of the output folder that run express checkout on the
 * merchant's server through the service's name-value API. The direct card payment block of "process.php" that uses
 * them is declared with the order script writers (ShoppingcartProcessing.h). The program only writes them; they run
 * later, on the web server, when a shopper pays.
 *
 * The pages keep one checkout's state in the shopper's PHP session. The amount, the currency and the payment action
 * are fixed on the server when the checkout starts; the addresses the shopper passes through repeat them but never
 * set them, and a payment is made at most once for one approval.
 */
namespace ShoppingcartProcessing {

// Writes the six pages, in the order constants, caller, entry, payment, review, error. Each page reports its own
// failure ("Error in PHPemail") and the others are written all the same.
void CreatePayPalProPHP(const SiteRun& run);

// The six page writers: "constants.php", "CallerService.php", "ReviewOrder.php", "DoExpressCheckoutPayment.php",
// "GetExpressCheckoutDetails.php" and "APIError.php".
void CreatePayPalPro_constants(const SiteRun& run);
void CreatePayPalPro_callerservice(const SiteRun& run);
void CreatePayPalPro_revieworder(const SiteRun& run);
void CreatePayPalPro_doexpresscheckoutpayment(const SiteRun& run);
void CreatePayPalPro_getexpresscheckoutdetails(const SiteRun& run);
void CreatePayPalPro_APIerror(const SiteRun& run);

} // namespace ShoppingcartProcessing

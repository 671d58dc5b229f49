#pragma once

#include <QString>

struct SiteRun;
#include "sitekit/ProgramTemplate.h"

/**
 * The writers of the store's order scripts: "process.php" (the order code and the receipt page), "clearcart.php",
 * "process.asp", the ECHO gateway class "echophp.class", the shared routines "orderkit.php" and the two order
 * counters. The checkout page's form-tag writer calls CreatePHPemail or CreateASPemail each time it writes the
 * checkout page.
 *
 * The Create...Code and section generators only return text and write nothing, so that the order-mail preview can
 * call CreatePHPemailCode without touching the output folder; CreatePHPemail and CreateASPemail alone write files.
 * Every routine reads the settings (run.project(): the build's snapshot during a build) at the moment of the call and
 * keeps nothing.
 */
namespace ShoppingcartProcessing {

// ---- Writers: each reports its own failure through notifier() and returns normally.

// Writes "process.php", "orderkit.php", "clearcart.php" where due, "echophp.class" with ECHO, and the order counters
// where order numbers are on and a counter file is missing ("Error in PHPemail", "Error in CreateClearCart").
void CreatePHPemail(const SiteRun& run);
// Writes "clearcart.php" ("Error in CreateClearCart").
void CreateClearCart(const SiteRun& run);
// Writes "process.asp" ("Error in ASPemail").
void CreateASPemail(const SiteRun& run);

// ---- Generators: text only.

// The PHP order code that heads "process.php".
ProgramTemplate::Code CreatePHPemailCode(const SiteRun& run);
// The sections of the order code, each at `indent` (the column of its place in the code; the first line not
// indented): the charge sections of the card gateways, which leave the charge's outcome in $kx_outcome ("approved",
// "declined" or "unknown") and what the gateway says it approved in $kx_paid,
ProgramTemplate::Code CreateAuthorizenetPHP(const SiteRun& run, int indent = 0); // Authorize.net and 2Checkout
ProgramTemplate::Code CreateEchoPHP(const SiteRun& run, int indent = 0); // ECHO, through the class of "echophp.class"
ProgramTemplate::Code CreateVerisign(const SiteRun& run, int indent = 0); // Payflow Pro
ProgramTemplate::Code CreateVerisignLink(const SiteRun& run, int indent = 0); // Payflow Link
// the transaction-number section (with shoppingcart.ordernum),
ProgramTemplate::Code CreatePHPordernum(int indent = 0);
// the order database section (with shoppingcart.MYSQL),
ProgramTemplate::Code CreateMySQLInsert(const SiteRun& run, int indent = 0);
// the GnuPG mail's card lines, encrypted before the order goes on (the order is refused when they cannot be; "" but
// with GnuPG mail and card lines),
ProgramTemplate::Code CreatePHPCardSeal(const SiteRun& run, int indent = 0);
// and the secure-mail section that makes the merchant's copy GnuPG, PGP or scrambled text, or leaves it plain (not
// when printing).
ProgramTemplate::Code CreatePHPSecureEmail(const SiteRun& run, int indent = 0);

// PayPal Pro's direct card payment, the charge section of a PayPal Pro store (the same contract as the gateways'); ""
// when PayPal Pro is off. A payment the service refused sends the shopper on to its error page ($kx_redirect).
ProgramTemplate::Code CreatePayPalPro_dodirectpaymentreciept(const SiteRun& run, int indent = 0);

} // namespace ShoppingcartProcessing

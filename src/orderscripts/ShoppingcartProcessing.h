#pragma once

#include <QString>

/**
 * The writers of the store's order scripts: "process.php" (the order code and the receipt page), "clearcart.php",
 * "process.asp", the ECHO gateway class "echophp.class", the shared routines "orderkit.php" and the two order
 * counters. The checkout page's form-tag writer calls CreatePHPemail or CreateASPemail each time it writes the
 * checkout page.
 *
 * The Create...Code and section generators only return text and write nothing, so that the order-mail preview can
 * call CreatePHPemailCode without touching the output folder; CreatePHPemail and CreateASPemail alone write files.
 * Every routine reads the settings modules (prefs, shoppingcart) at the moment of the call and keeps nothing.
 */
namespace ShoppingcartProcessing {

// ---- Writers: each reports its own failure through notifier() and returns normally.

// Writes "process.php", "orderkit.php", "clearcart.php" where due, "echophp.class" with ECHO, and the order counters
// where order numbers are on and a counter file is missing ("Error in PHPemail", "Error in CreateClearCart").
void CreatePHPemail();
// Writes "clearcart.php" ("Error in CreateClearCart").
void CreateClearCart();
// Writes "process.asp" ("Error in ASPemail").
void CreateASPemail();

// ---- Generators: text only.

// The PHP order code that heads "process.php"; "" after "Error in PHPemailCode".
QString CreatePHPemailCode();
// The charge sections of the card gateways (placed in the order code's gateway slot).
QString CreateAuthorizenetPHP(); // Authorize.net and 2Checkout; "" after "Error in CreateAuthorizenetPHP"
QString CreateEchoPHP(); // ECHO, through the class of "echophp.class"
QString CreateVerisign(); // Payflow Pro
QString CreateVerisignLink(); // Payflow Link; "" after "Error in CreatePayFlowLink PHP"
// The transaction-number section (with shoppingcart.ordernum).
QString CreatePHPordernum();
// The order database section (with shoppingcart.MYSQL).
QString CreateMySQLInsert();
// The secure-mail section that turns the merchant's copy into GnuPG, PGP or scrambled text (with
// shoppingcart.PHPSecure, not when printing).
QString CreatePHPSecureEmail();

// PayPal Pro's direct card payment: one complete PHP block ("<?php" ... "?>" and a line end) that the order code
// places before its own code when shoppingcart.bevelPaypalPro is on; "" when PayPal Pro is off. The block runs only
// for an order that the order code accepted (it stands inside the order code's guard), after the posted order has
// been read: it charges $kx_amount (text with two decimals) and, when the charge fails, redirects and exits.
QString CreatePayPalPro_dodirectpaymentreciept();

} // namespace ShoppingcartProcessing

#pragma once

#include "sitekit/ProjectSettings.h"
#include <QString>

struct ProjectSettings;
struct SiteRun;

/**
 * The names of the fields that the store's order forms post, in one place for their writers and their readers:
 * the cart pages ("checkout" and "viewcart" with the page suffix) and the checkout page ("checkout1") write them,
 * the order scripts, the PayPal Pro review script, the form-mail service and PayPal's cart upload read them, and
 * the required-field statements and SAB() address them in the browser. A field whose condition does not hold is
 * not in the form at all (no empty placeholder), so a reader treats a missing field as not given.
 *
 * Both pages call their order form "form77" (name and id). Amounts are texts with two decimals in whole cents
 * ("12.50"); the item fields carry the cart's values unchanged (the browser decodes the page's escapes).
 */
namespace CheckoutForm {

inline constexpr char kFormName[] = "form77";

// ---- Item fields: one group per listed cart entry (quantity above 0), named by the letter and the entry's
// position in the cart counted from 0 over all entries ("n[0]", "q[2]"). Positions have gaps where an entry of
// quantity 0 was skipped; `orderedtotal` (the number of entries) bounds a reader's loop.
inline constexpr char kItemNumber = 'n'; // product id; always
inline constexpr char kItemName = 'd'; // item name (the cart's description); always
inline constexpr char kItemCost = 'c'; // unit price as the cart holds it; always
inline constexpr char kItemShipping
    = 's'; // shipping per unit; cart page always, checkout page with run.project().prefs.indship
inline constexpr char kItemQuantity = 'q'; // quantity; always
inline constexpr char kItemComment = 'f'; // the shopper's comment on the item; with run.project().prefs.Comments

// "n[3]" for (kItemNumber, 3).
inline QString itemField(char letter, int position)
{
    return QString(QLatin1Char(letter)) + QLatin1Char('[') + QString::number(position) + QLatin1Char(']');
}

// ---- Order totals of the checkout page (amounts in whole cents, two decimals)
inline constexpr char kOrderedTotal[] = "orderedtotal"; // number of cart entries, quantity 0 included; always
inline constexpr char kDiscount[] = "pdiscount"; // discount taken off; discounts or coupons on, above 0
inline constexpr char kSalesTax[] = "saletotal"; // sales tax; run.project().prefs.SalesBox and the region is taxed
inline constexpr char kFee[] = "pftotal"; // processing fee; run.project().shoppingcart.ProcessFee and above 0
inline constexpr char kShipTypeName[] = "ship_type_name"; // the chosen shipping method's option value; with shiptotal
inline constexpr char kShipTotal[] = "shiptotal"; // shipping; shipping and order total above 0
inline constexpr char kTotal[] = "total"; // order total; always

// ---- What the cart page's form posts besides the item fields, kDiscount, kSalesTax, kFee and kTotal: the
// shipping total (with its line: shipping and order total above 0), and with shoppingcart.FinalCheckoutPost the
// cart's header fields and kOrderedTotal, from which the posted-cart prologue of "checkout1.php" rebuilds the cart.
// The checkout page's form always posts kCartRegion, kCartShipMethod and kCartCoupon, from which the order scripts
// work the order out again.
inline constexpr char kCartShipping[] = "stotal";
inline constexpr char kCartRegion[] = "X1"; // tax region code
inline constexpr char kCartFee[] = "X2"; // processing fee
inline constexpr char kCartShipMethod[] = "X3"; // option value of the chosen shipping method ("ground", ...)
inline constexpr char kCartCoupon[] = "X4"; // the redeemed coupon line, or "0"

// ---- PayPal Pro express checkout: the cart page's form posts these to "ReviewOrder.php".
inline constexpr char kExpressAmount[] = "paymentAmount"; // the cart total, two decimals
inline constexpr char kExpressType[] = "paymentType"; // "Sale"
inline constexpr char kExpressCurrency[] = "currencyCodeType"; // run.project().shoppingcart.PayCurrency

// ---- Billing section: each with its switch of prefs.BI (1, 18, 2, 3, 4, 5, 6, 7, 8, 9) and the section shown.
// With tax regions set up, the field of the region kind (BCity, BState or BCountry) is hidden and holds the
// region code chosen on the cart page.
inline constexpr char kBillName[] = "BName";
inline constexpr char kBillCompany[] = "BCompany";
inline constexpr char kBillStreet[] = "BStreet";
inline constexpr char kBillCity[] = "BCity";
inline constexpr char kBillState[] = "BState";
inline constexpr char kBillZip[] = "BZip";
inline constexpr char kBillCountry[] = "BCountry";
inline constexpr char kBillPhone[] = "BPhone";
inline constexpr char kBillFax[] = "BFax";
inline constexpr char kBillEmail[] = "BEmail";

// ---- Payment: the caption of the chosen payment type as shoppingcart.BIText holds it (elements 10 to 17);
// present whenever a payment type switch is on.
inline constexpr char kBillType[] = "Bill_Type";
// Card fields: only where cardFieldsPosted() holds, and the security code only where securityCodePosted() holds.
// Their autocomplete names are the standard ones ("cc-number", "cc-exp", "cc-csc").
inline constexpr char kCardNumber[] = "CCnumber";
inline constexpr char kCardDate[] = "CCdate"; // "mm/yyyy" as typed
inline constexpr char kCardCode[] = "CCpass";

// ---- Shipping section: each with its entry of prefs.SI (1 to 8) and the section shown.
inline constexpr char kSameAsBilling[]
    = "SameAsBill"; // checkbox without a value attribute; with run.project().prefs.SISameBI
inline constexpr char kShipName[] = "Name";
inline constexpr char kShipStreet[] = "Street";
inline constexpr char kShipCity[] = "City";
inline constexpr char kShipState[] = "State";
inline constexpr char kShipZip[] = "Zip";
inline constexpr char kShipCountry[] = "Country";
inline constexpr char kShipPhone[] = "Phone";
inline constexpr char kShipFax[] = "Fax";

// ---- The checkout attempt: one random key per cart, kept beside the cart in the cookie attemptCookieName() (the
// cart's path, SameSite=Lax) and posted in a hidden field that the page's script fills from it, making and keeping
// one where there is none, in every form that posts to the store's own order script or starts an express checkout;
// the order script charges one key at most once. The cart script drops the cookie when the cart changes or is
// emptied, the order scripts when they erase the cart.
inline constexpr char kAttemptKey[] = "kx_attempt";
// The cart page's post to the checkout page carries the same key of the shop's host in this field; the checkout
// page keeps it in its order form, and after an order that went through the receipt sends it to the clear-cart
// address, where it erases that cart on the shop's host (a checkout that runs on another host).
inline constexpr char kCartKey[] = "kx_cart";
// The checkout page's order form posts the page's stamp in this field, so that the order script tells an order sent
// from a copy of the page of another upload (which works its totals out by that upload's rules) from one that is not
// the store's.
inline constexpr char kPageStamp[] = "kx_page";
// Where the opcode cache runs a copy of the checkout page "checkout1.php" of an earlier upload and does not let the
// page drop it, the page leaves this mark (its stamp and the time) in the order scripts' data folder, beside it: the
// order script cannot see what the cache runs, and goes by what the page found of itself, never by a post's kx_page.
inline constexpr char kPageCopyMark[] = "orderdata/checkoutcopy.php";
// The cart cookie's name followed by "_attempt".
QString attemptCookieName(const SiteRun& run);
// The field and its script, for the form's opening: kAttemptKey, or with cartKey kCartKey.
QString attemptKeyField(const SiteRun& run, bool cartKey = false);

// ---- Order comments: a text area, with prefs.CommentsBox.
inline constexpr char kComments[] = "theComments";

// ---- Form mail (the processor is form mail): two hidden fields named by the settings
// shoppingcart.FormMailToValue (recipient) and shoppingcart.FormMailFromValue (sender).

// ---- PayPal cart upload, with shoppingcart.PayPal2 (PayPal offered beside the chosen processor). The item
// fields are numbered by k from 1 without gaps over the listed entries.
inline constexpr char kPayPalBuildNotation[] = "bn";
inline constexpr char kPayPalCommand[] = "cmd"; // "_cart"
inline constexpr char kPayPalUpload[] = "upload"; // "1"
inline constexpr char kPayPalBusiness[] = "business";
inline constexpr char kPayPalUndefinedQuantity[] = "undefined_quantity"; // "1"
inline constexpr char kPayPalCurrency[] = "currency_code";
inline constexpr char kPayPalItemName[] = "item_name_";
inline constexpr char kPayPalItemNumber[] = "item_number_";
inline constexpr char kPayPalItemAmount[] = "amount_";
inline constexpr char kPayPalItemQuantity[] = "quantity_";
inline constexpr char kPayPalItemComment[] = "comments_"; // with run.project().prefs.Comments
inline constexpr char kPayPalTax[] = "tax_cart"; // with kSalesTax
inline constexpr char kPayPalFee[] = "handling_1"; // with kFee
inline constexpr char kPayPalShipping[] = "handling_cart"; // with kShipTotal
// The discount or coupon taken off, which PayPal subtracts from the items it adds up itself.
inline constexpr char kPayPalDiscount[] = "discount_amount_cart"; // with kDiscount

// ---- Payflow Link: the order total, copied in when the form is sent; written when Payflow Link is the processor.
inline constexpr char kPayflowLinkAmount[] = "AMOUNT";

// Where the checkout form goes, by the processor flags in the order of the form's target chooser (the first that
// holds decides): the ASP order script; the PHP order script (PHP mail or print, or a card gateway: ECHO,
// Authorize.net, 2Checkout, VeriSign); the form-mail service; the PHP order script with PayPal Pro's direct
// payment; nowhere (no processor, PayPal or Google Checkout: the PayPal button or Google's own form sends the order).
enum class OrderTarget { AspScript, PhpScript, FormMail, PayPalPro, None };
OrderTarget orderTarget(const ProjectSettings& settings);

// True when the checkout form carries the card fields: its target is the store's own order script, which mails,
// prints or charges the card (Payflow Link included: the script posts the sale to the gateway). Form mail, PayPal,
// Google Checkout and no processor never get card fields, and the PayPal button beside a processor sends the form
// without them.
bool cardFieldsPosted(const ProjectSettings& settings);
// True when the checkout offers the payment types that need no card (checks, purchase order, cash, bank account,
// each where prefs.BI says): always, unless the order script charges every order to a card. A card gateway takes
// them only where its merchant lets them through uncharged (ECHO's, Authorize.net's or 2Checkout's setting), to be
// mailed like any order; Payflow and PayPal Pro have no such setting, so their checkout offers cards only.
bool nonCardTypesOffered(const SiteRun& run);
// True when the card fields are posted, the security code is asked for (prefs.BI element 19) and the order script
// charges the card itself (ECHO, Authorize.net, 2Checkout, Payflow Pro, PayPal Pro): a mail or print script never
// receives the security code.
bool securityCodePosted(const SiteRun& run);

} // namespace CheckoutForm

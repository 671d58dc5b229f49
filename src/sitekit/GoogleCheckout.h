#pragma once

#include <QByteArray>
#include <QString>

struct SiteRun;

/**
 * Google Checkout: the signed one-item cart and its buy-now button, and the service's addresses that the cart
 * page's own Google Checkout form uses. The service has closed; the pages are written as it expected them.
 *
 * The cart is told the store's currency (shoppingcart.PayCurrency, "USD" when empty). The merchant key
 * (shoppingcart.GoogleKey) only signs the cart: it never appears in what these functions return.
 */
namespace ShoppingcartBackend {

// The service's secure base address (its sandbox's while shoppingcart.googlesandbox is on), and the addresses
// built on it.
QString googleCheckoutBase(const SiteRun& run);
// The cart schema's namespace.
QString googleCartNamespace();
// The address of the cart page's Google Checkout form (the merchant's "checkoutForm").
QString googleCheckoutFormAddress(const SiteRun& run);
// The Google Checkout button image of the cart page, for the merchant.
QString googleCheckoutButtonImage(const SiteRun& run);

// The cart document for one item, quantity 1: lines ended by CR LF, one empty line at the end; the three texts as
// XML character data.
QString CreateGoogleCartPlaintext(
    const SiteRun& run, const QString& name, const QString& description, const QString& price);
// The same document's UTF-8 bytes in Base64, in lines of 76 characters.
QString CreateGoogleCartxml(const SiteRun& run, const QString& name, const QString& description, const QString& price);
// HMAC-SHA1 (RFC 2104) of data under key: the 20 bytes of the digest.
QByteArray hmacSha1(const QByteArray& key, const QByteArray& data);
// Base64 of HMAC-SHA1 of data (UTF-8) under key (UTF-8). On a failure shows "error in CreateGoogleSignaturexml"
// and returns the empty text.
QString CreateGoogleSignaturexml(const QString& key, const QString& data);

// The text of a cart description for Google's cart: without the thumbnail picture that the product rows put in
// front of the item's name.
QString googleItemText(const QString& cartDescription);

// The buy-now form: posts "o", "cart" and "signature" to the merchant checkout, with the "Buy now!" image button.
// formId names the form (unique on a page: the callers pass the item's number); empty gives "BB_BuyButtonForm".
// Lines end with "\n". On a failure shows "Error in CreateGoogleCartFull" and returns the empty text.
QString CreateGoogleCartButton(const SiteRun& run, const QString& name, const QString& description,
    const QString& price, const QString& formId = QString());

} // namespace ShoppingcartBackend

/*
 * Builds Google Checkout addresses and the HTML form of a buy button for a single item. The item
 * is written as an XML cart, which the form carries twice over: as Base64 in one field, and as the
 * HMAC-SHA1 signature of the same UTF-8 bytes in another. Merchant id, key, currency and the
 * sandbox switch are read from the project settings on each call, and nothing is kept between
 * calls. Both fields must come from identical XML, because a signature matches only the exact
 * bytes it was made from.
 */
#include "sitekit/GoogleCheckout.h"

#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/CartFormNames.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace ShoppingcartBackend {

namespace {

    // Character data: the three markup characters as references, and the characters that XML 1.0 does not allow
    // left out, so the document stays well-formed whatever the texts hold.
    QString xmlText(const QString& text)
    {
        QString out;
        out.reserve(text.size());
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            // Each character is looked at once, so the "&" of a reference just written is not
            // escaped again: "a<b&c" gives "a&lt;b&amp;c".
            if (u == '&')
                out += QLatin1String("&amp;");
            else if (u == '<')
                out += QLatin1String("&lt;");
            else if (u == '>')
                out += QLatin1String("&gt;");
            else if (u < 0x20 && u != '\t' && u != '\n' && u != '\r')
                continue;
            else if (u == 0xFFFE || u == 0xFFFF)
                continue;
            else
                out += c;
        }
        return out;
    }

    // Base64 in lines of at most 76 characters, with a line feed between lines but none after the
    // last. 60 bytes encode to 80 characters, so they give a line of 76 and one of 4; empty input
    // gives an empty text.
    QString base64Lines(const QByteArray& bytes)
    {
        const QByteArray all = bytes.toBase64();
        QString out;
        for (qsizetype at = 0; at < all.size(); at += 76) {
            if (at > 0)
                out += QLatin1Char('\n');
            out += QString::fromLatin1(all.mid(at, 76));
        }
        return out;
    }

    // The currency code for the price; a setting that is empty or only blanks counts as USD.
    QString currency(const SiteRun& run)
    {
        const QString c = fw::trim(run.project().shoppingcart.PayCurrency);
        return c.isEmpty() ? QStringLiteral("USD") : c;
    }

} // namespace

// The address has no slash at its end, so what is appended must begin with one.
QString googleCheckoutBase(const SiteRun& run)
{
    // Testing mode (the Google Checkout window) sends every form and button to the service's sandbox.
    return run.project().shoppingcart.googlesandbox ? QStringLiteral("https://sandbox.google.com/checkout")
                                                    : QStringLiteral("https://checkout.google.com");
}

// An XML namespace is compared as a plain string, not loaded, so it stays the same in sandbox mode
// and must not be altered.
QString googleCartNamespace()
{
    return QStringLiteral("http://checkout.google.com/schema/2");
}

QString googleCheckoutFormAddress(const SiteRun& run)
{
    return googleCheckoutBase(run) + QStringLiteral("/cws/v2/Merchant/")
        + Escape::urlComponent(run.project().shoppingcart.GoogleID) + QStringLiteral("/checkoutForm");
}

// The query holds bare "&" separators, so the address still needs Escape::htmlAttribute before it
// goes into an attribute.
QString googleCheckoutButtonImage(const SiteRun& run)
{
    return googleCheckoutBase(run) + QStringLiteral("/buttons/checkout.gif?merchant_id=")
        + Escape::urlComponent(run.project().shoppingcart.GoogleID)
        + QStringLiteral("&w=180&h=46&style=white&variant=text&loc=en_US");
}

// The text is returned without XML escaping; CreateGoogleCartPlaintext does that, and doing it
// here too would escape it twice.
QString googleItemText(const QString& cartDescription)
{
    return fw::trim(CartForm::cartItemName(cartDescription));
}

// The quantity is fixed at 1 and the price is inserted as given, without a check of its number
// format. Line ends and the closing blank line are part of the signed bytes.
QString CreateGoogleCartPlaintext(
    const SiteRun& run, const QString& name, const QString& description, const QString& price)
{
    const QString nl = QStringLiteral("\r\n");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + nl
        + QStringLiteral("<checkout-shopping-cart xmlns=\"") + googleCartNamespace() + QStringLiteral("\">") + nl
        + QStringLiteral("  <shopping-cart>") + nl + QStringLiteral("    <items>") + nl + QStringLiteral("      <item>")
        + nl + QStringLiteral("        <quantity>1</quantity>") + nl + QStringLiteral("        <unit-price currency=\"")
        + xmlText(currency(run)) + QStringLiteral("\">") + xmlText(price) + QStringLiteral("</unit-price>") + nl
        + QStringLiteral("        <item-name>") + xmlText(name) + QStringLiteral("</item-name>") + nl
        + QStringLiteral("        <item-description>") + xmlText(description) + QStringLiteral("</item-description>")
        + nl + QStringLiteral("      </item>") + nl + QStringLiteral("    </items>") + nl
        + QStringLiteral("  </shopping-cart>") + nl + QStringLiteral("  <checkout-flow-support>") + nl
        + QStringLiteral("    <merchant-checkout-flow-support />") + nl + QStringLiteral("  </checkout-flow-support>")
        + nl + QStringLiteral("</checkout-shopping-cart>") + nl + nl;
}

QString CreateGoogleCartxml(const SiteRun& run, const QString& name, const QString& description, const QString& price)
{
    return base64Lines(CreateGoogleCartPlaintext(run, name, description, price).toUtf8());
}

// Qt takes the message first and the key second, the reverse of this function's order. The result
// is the raw 20 bytes, not hex digits.
QByteArray hmacSha1(const QByteArray& key, const QByteArray& data)
{
    return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha1);
}

// Expects the plain XML as data, not its Base64 form. The 20 byte digest encodes to 28 characters,
// so the signature is always a single line.
QString CreateGoogleSignaturexml(const QString& key, const QString& data)
{
    try {
        return base64Lines(hmacSha1(key.toUtf8(), data.toUtf8()));
    } catch (...) {
        notifier().message(QStringLiteral("error in CreateGoogleSignaturexml"));
        return QString();
    }
}

QString CreateGoogleCartButton(
    const SiteRun& run, const QString& name, const QString& description, const QString& price, const QString& formId)
{
    try {
        const QString nl = QStringLiteral("\n");
        // Only the id follows formId; the form's name stays fixed. Several buttons on one page
        // therefore need different formId values to keep their ids unique.
        const QString id = formId.isEmpty() ? QStringLiteral("BB_BuyButtonForm") : formId;
        const QString action = googleCheckoutBase(run) + QStringLiteral("/cws/v2/Merchant/")
            + Escape::urlComponent(run.project().shoppingcart.GoogleID) + QStringLiteral("/checkout");
        const QString image = googleCheckoutBase(run) + QStringLiteral("/buttons/buy.gif?merchant_id=")
            + Escape::urlComponent(run.project().shoppingcart.GoogleID)
            + QStringLiteral("&w=117&h=48&style=white&variant=text&oc=en_US");
        // The cart and signature go in without attribute escaping because Base64 uses only
        // letters, digits, "+", "/" and "=", none of which can end a quoted value. Both calls must
        // receive the same name, description and price.
        return QStringLiteral("<form action=\"") + Escape::htmlAttribute(action) + QStringLiteral("\" id=\"")
            + Escape::htmlAttribute(id) + QStringLiteral("\" method=\"post\" name=\"BB_BuyButtonForm\">") + nl
            + QStringLiteral("<input name=\"o\" type=\"hidden\" value=\"shoppingcart\"/>") + nl
            + QStringLiteral("<input name=\"cart\" type=\"hidden\" value=\"")
            + CreateGoogleCartxml(run, name, description, price) + QStringLiteral("\" />") + nl
            + QStringLiteral("<input name=\"signature\" type=\"hidden\" value=\"")
            + CreateGoogleSignaturexml(
                run.project().shoppingcart.GoogleKey, CreateGoogleCartPlaintext(run, name, description, price))
            + QStringLiteral("\" />") + nl + QStringLiteral("<input alt=\"Buy now!\" src=\"")
            + Escape::htmlAttribute(image) + QStringLiteral("\" type=\"image\" />") + nl + QStringLiteral("</form>")
            + nl;
    } catch (...) {
        // An exception costs the whole form: the caller gets an empty string, never half a button.
        notifier().message(QStringLiteral("Error in CreateGoogleCartFull"));
        return QString();
    }
}

} // namespace ShoppingcartBackend

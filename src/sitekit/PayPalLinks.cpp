/*
 * Builds the HTML of the PayPal cart links from the project settings. In current() each link opens
 * an anchor whose click handler calls window.open, gets its query text, then the shared tail that
 * ends script and tag, and last a picture or a bare closing tag. The add link is opened in
 * addFirst and closed only in addSecond, so the text a caller puts between them lands inside the
 * script string.
 */
#include "sitekit/PayPalLinks.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"

namespace PayPalLinks {

namespace {

    // Ends the address string, the window.open call, the attribute and the opening tag, so a
    // picture or "</a>" has to come right after it.
    const QString kWindowOpenTail
        = QStringLiteral("','cartwin','width=600,height=400,scrollbars,location,resizable,status');\">");

    // One query piece "&key=value", or nothing for an empty or placeholder address.
    QString addressPiece(const char* key, const QString& address)
    {
        if (isPlaceholder(address))
            return {};
        return QLatin1Char('&') + QLatin1String(key) + QLatin1Char('=') + Escape::urlComponent(address);
    }

    QString picture(const QString& source)
    {
        // The closing "</a>" belongs to the link that current() opened before it.
        return QStringLiteral("<img src=\"") + Escape::htmlAttribute(source) + QStringLiteral("\" border=\"0\" ></a>");
    }

    QString stockPicture(const char* host, const char* path)
    {
        return picture(QStringLiteral("https://") + QLatin1String(host) + QLatin1String(path));
    }

} // namespace

bool isPlaceholder(const QString& address)
{
    const QString trimmed = address.trimmed();
    return trimmed.isEmpty() || trimmed.compare(QLatin1String("http://"), Qt::CaseInsensitive) == 0
        || trimmed.compare(QLatin1String("https://"), Qt::CaseInsensitive) == 0;
}

Parts current(const ProjectSettings& settings)
{
    const QString& cr = App.KCr;
    const QString site = QStringLiteral("https://") + QLatin1String(kSiteHost);
    const QString business = Escape::urlComponent(settings.prefs.PayEmail);
    Parts parts;

    parts.viewCart = QStringLiteral("<a href=\"#\" onClick=\"window.open('") + site
        + QStringLiteral("/cart/display=1&business=") + business + kWindowOpenTail + cr;
    switch (settings.prefs.PayVCSelect) {
    case 0:
        parts.viewCart += stockPicture(kSiteHost, "/images/view_cart.gif");
        break;
    case 1:
        parts.viewCart += stockPicture(kSiteHost, "/images/view_cart_02.gif");
        break;
    case 2:
        parts.viewCart += picture(settings.prefs.PayVCField);
        break;
    default:
        // No picture: the link still closes, so the rest of the page stays outside it.
        parts.viewCart += QStringLiteral("</a>");
    }

    parts.addFirst = QStringLiteral("<a href=\"#\" onclick=\"window.open('") + site
        + QStringLiteral("/cart/add=1&business=") + business + QStringLiteral("&item_name=");

    // With all three addresses empty this starts at "&currency_code=", so it still begins with "&"
    // and ends the item pieces before it.
    parts.addSecond = addressPiece("image_url", settings.prefs.PayimageURL)
        + addressPiece("return", settings.prefs.PayReturnURL)
        + addressPiece("cancel_return", settings.prefs.PayCancelURL) + QStringLiteral("&currency_code=")
        + Escape::urlComponent(settings.shoppingcart.PayCurrency) + kWindowOpenTail + cr;
    static const char* const stock[]
        = { "/images/sc-but-01.gif", "/images/sc-but-02.gif", "/images/sc-but-03.gif", "/images/x-click-but22.gif" };
    // The range test guards the four-entry array: 0 to 3 index it, 4 takes the merchant's own
    // picture, and another value such as -1 just closes the link.
    if (settings.prefs.PayWASelect >= 0 && settings.prefs.PayWASelect < 4)
        parts.addSecond += stockPicture(kPictureHost, stock[settings.prefs.PayWASelect]);
    else if (settings.prefs.PayWASelect == 4)
        parts.addSecond += picture(settings.prefs.PayWAField);
    else
        parts.addSecond += QStringLiteral("</a>");
    return parts;
}

} // namespace PayPalLinks

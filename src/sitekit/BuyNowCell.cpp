/*
 * Builds the HTML table cell that holds a product's buy button, for one of two payment services.
 * The bevelGoogle switch decides: with it on, the cell holds a Google cart button, otherwise a
 * PayPal link put together from the run's context and the item. Both branches start from the same
 * opening tag and must close it themselves.
 */
#include "sitekit/BuyNowCell.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/CartFormNames.h"
#include "sitekit/Escape.h"
#include "sitekit/GoogleCheckout.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

#include <QUrl>

namespace {

// The PayPal item number chosen in the processor window; choices 1 to 4 send one even when it is empty.
QString payPalItemNumber(const SiteRun& run, const BuyNowItem& item)
{
    QString v;
    switch (run.project().prefs.PayNumberPop) {
    case 1:
        v = URLEncodeKVR(item.productName) + QLatin1Char(' ') + item.option;
        break;
    case 2:
        v = URLEncodeKVR(item.shortDescription) + QLatin1Char(' ') + item.option;
        break;
    case 3:
        v = run.project().prefs.PayNumber + QLatin1Char(' ') + item.option;
        break;
    case 4:
        v = run.project().prefs.PayNumber;
        break;
    default:
        // Without one of the four choices the link carries no item_number parameter at all.
        return QString();
    }
    // With choice 3, a PayNumber of "A1" and the option "Red L" give "A1+Red+L" before the
    // encoding.
    v.replace(QLatin1Char(' '), QLatin1Char('+'));
    return QStringLiteral("&item_number=") + URLEncodeKVR(v);
}

} // namespace

QString buyNowCell(const SiteRun& run, const BuyNowItem& item)
{
    const QString html = QStringLiteral("<td colspan=\"2\"  width=\"100\" align=\"center\"> ") + App.KCr;
    if (run.project().shoppingcart.bevelGoogle) {
        // The description arrives percent-encoded, as the PayPal link below takes it, so it is
        // decoded first: "Blue%20Mug" becomes "Blue Mug".
        const QString d = ShoppingcartBackend::googleItemText(QUrl::fromPercentEncoding(item.cartDescription.toUtf8()));
        return html
            + ShoppingcartBackend::CreateGoogleCartButton(
                run, d, d, item.price, QStringLiteral("BB_BuyButtonForm%1").arg(item.formNumber))
            + QStringLiteral("</td>");
    }
    // The item's own parameters must stand between addFirst and addSecond, the two halves of the
    // link.
    return html + run.context().payPal.addFirst + CartForm::payPalItemName(item.cartDescription)
        + payPalItemNumber(run, item) + QStringLiteral("&amount=") + URLEncodeKVR(item.price)
        + run.context().payPal.addSecond + QStringLiteral("</td>");
}

#include "sitekit/BuildContext.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/RequiredFields.h"

#include <QRegularExpression>

#include <optional>

namespace {

// The first of the offered methods' cost texts that is not empty; nothing when none qualifies.
std::optional<QString> firstOfferedCost(const QString& ground, const QString& twoDay, const QString& overnight)
{
    if (project().prefs.GroundBox && !ground.isEmpty())
        return ground;
    if (project().prefs.twodaybox && !twoDay.isEmpty())
        return twoDay;
    if (project().prefs.overnightBox && !overnight.isEmpty())
        return overnight;
    return std::nullopt;
}

} // namespace

QString BuildContext::defaultShipping()
{
    try {
        // Every build starts from "0", so its value never depends on an earlier build.
        QString value = QStringLiteral("0");
        if (project().prefs.zeroshipbox)
            value = QStringLiteral("999");
        std::optional<QString> cost;
        if (project().prefs.NoShip)
            value = QStringLiteral("0");
        else if (project().prefs.oneship)
            cost = firstOfferedCost(project().prefs.S1Text, project().prefs.S2Text, project().prefs.S3Text);
        else if (project().prefs.SomeShip)
            cost = firstOfferedCost(project().prefs.M11Text, project().prefs.M12Text, project().prefs.M13Text);
        if (cost)
            value = *cost;
        // The value is written into the cart scripts as a number: a text that is not one plain number becomes
        // the number it starts with, and a negative one becomes 0.
        static const QRegularExpression plainNumber(QStringLiteral("^\\d+(\\.\\d+)?$|^\\.\\d+$"));
        if (fw::val(value) < 0)
            value = QStringLiteral("0");
        else if (!plainNumber.match(value).hasMatch())
            value = fw::str(fw::val(value));
        return value;
    } catch (...) {
        notifier().message(QStringLiteral("Error in setdefaultShipping"));
        return QStringLiteral("0");
    }
}

BuildContext BuildContext::ofProject()
{
    BuildContext c;
    c.pageSetKind = project().prefs.TypePop;
    c.productsPerPage = project().prefs.spanpop;
    c.albumIndexName
        = project().prefs.AfileIndexName.isEmpty() ? QStringLiteral("albums") : project().prefs.AfileIndexName;
    c.currencySign = project().prefs.dollars;
    c.payPalButtons = project().prefs.BevelPayPal;
    c.payPalBesideCart = project().shoppingcart.PayPal2;
    c.shippingDefault = defaultShipping();
    c.tableBorder = project().prefs.TbBdrPop;
    c.optionCosts = project().shoppingcart.optionColumn(&ShoppingCart::TableOption::cost);
    c.payPal = { project().prefs.PayVC, project().prefs.PayWA1, project().prefs.PayWA2 };
    c.requiredFields = project().prefs.JSVerify;
    c.tax.SalesExempt = project().shoppingcart.SalesExempt;
    c.tax.salesExempt2 = project().shoppingcart.salesExempt2;
    c.tax.salesExemptList = project().shoppingcart.salesExemptList;
    c.tax.salesExemptOnLoad = project().shoppingcart.salesExemptOnLoad;
    c.tax.defaultCode = project().shoppingcart.SalesExemptDefaultValue;
    return c;
}

BuildContext BuildContext::forCartPages()
{
    BuildContext c = ofProject();
    if (!project().shoppingcart.ProductTableBorder || fw::val(c.tableBorder) < 1)
        c.tableBorder = QStringLiteral("0");
    c.rowLineEnd = project().prefs.products.size() <= 10 ? App.KCr : QString();
    c.payPal = PayPalLinks::current();
    c.requiredFields = RequiredFields::currentScript().text();
    c.tax = currentTaxRegionTexts();
    return c;
}

BuildContext BuildContext::forBuild()
{
    BuildContext c = forCartPages();
    for (QString& cost : c.optionCosts) {
        if (fw::trim(cost).isEmpty())
            cost = QStringLiteral("0");
    }
    if (c.payPalButtons && project().shoppingcart.PayPalAlt2) {
        c.payPalButtons = false;
        c.payPalBesideCart = true;
    }
    if (project().prefs.dollarfieldenabled)
        c.currencySign = project().prefs.dollarfieldText;
    c.pageSetKind = 1;
    c.productsPerPage = QString::number(project().prefs.products.size());
    return c;
}

#include "sitekit/BuildContext.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/RequiredFields.h"
#include "sitekit/ShoppingcartFrontEnd.h"

#include <QRegularExpression>

#include <optional>

namespace {

// The first of the offered methods' cost texts that is not empty; nothing when none qualifies.
std::optional<QString> firstOfferedCost(const QString& ground, const QString& twoDay, const QString& overnight)
{
    if (prefs.GroundBox && !ground.isEmpty())
        return ground;
    if (prefs.twodaybox && !twoDay.isEmpty())
        return twoDay;
    if (prefs.overnightBox && !overnight.isEmpty())
        return overnight;
    return std::nullopt;
}

} // namespace

QString BuildContext::defaultShipping()
{
    try {
        // Every build starts from "0", so its value never depends on an earlier build.
        QString value = QStringLiteral("0");
        if (prefs.zeroshipbox)
            value = QStringLiteral("999");
        std::optional<QString> cost;
        if (prefs.NoShip)
            value = QStringLiteral("0");
        else if (prefs.oneship)
            cost = firstOfferedCost(prefs.S1Text, prefs.S2Text, prefs.S3Text);
        else if (prefs.SomeShip)
            cost = firstOfferedCost(prefs.M11Text, prefs.M12Text, prefs.M13Text);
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
    c.outputFolder = prefs.outfield;
    c.pageSetKind = prefs.TypePop;
    c.productsPerPage = prefs.spanpop;
    c.albumIndexName = prefs.AfileIndexName.isEmpty() ? QStringLiteral("albums") : prefs.AfileIndexName;
    c.currencySign = prefs.dollars;
    c.bodyTag = prefs.bodyField;
    c.payPalButtons = prefs.BevelPayPal;
    c.payPalBesideCart = shoppingcart.PayPal2;
    c.shippingDefault = defaultShipping();
    c.tableBorder = prefs.TbBdrPop;
    c.optionCosts = shoppingcart.fCostField;
    c.payPal = { prefs.PayVC, prefs.PayWA1, prefs.PayWA2 };
    c.requiredFields = prefs.JSVerify;
    c.tax.SalesExempt = shoppingcart.SalesExempt;
    c.tax.salesExempt2 = shoppingcart.salesExempt2;
    c.tax.salesExemptList = shoppingcart.salesExemptList;
    c.tax.salesExemptOnLoad = shoppingcart.salesExemptOnLoad;
    c.tax.defaultCode = shoppingcart.SalesExemptDefaultValue;
    return c;
}

BuildContext BuildContext::forCartPages()
{
    BuildContext c = ofProject();
    if (!shoppingcart.ProductTableBorder || fw::val(c.tableBorder) < 1)
        c.tableBorder = QStringLiteral("0");
    c.rowLineEnd = prefs.contents.size() <= 10 ? App.KCr : QString();
    c.payPal = PayPalLinks::current();
    c.requiredFields = RequiredFields::currentScript();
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
    if (c.payPalButtons && shoppingcart.PayPalAlt2) {
        c.payPalButtons = false;
        c.payPalBesideCart = true;
    }
    if (prefs.dollarfieldenabled)
        c.currencySign = prefs.dollarfieldText;
    c.pageSetKind = 1;
    c.productsPerPage = QString::number(prefs.contents.size());
    return c;
}

BuildContextScope::BuildContextScope(const BuildContext& context)
    : m_before(ShoppingcartFrontEnd.run)
{
    ShoppingcartFrontEnd.run = context;
}

BuildContextScope::~BuildContextScope()
{
    ShoppingcartFrontEnd.run = m_before;
}

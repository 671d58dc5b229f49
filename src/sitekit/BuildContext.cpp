/*
 * Works out page values from a project's settings in three layers, without writing to the
 * settings. ofProject copies the stored values, forCartPages calls it and replaces the ready-made
 * code and the table border, and forBuild calls that and applies the rules of a full build. Each
 * layer overrides what the one below has set, so a change in ofProject reaches all three. The
 * starting shipping total is worked out once, in the lowest layer.
 */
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
std::optional<QString> firstOfferedCost(
    const ProjectSettings& settings, const QString& ground, const QString& twoDay, const QString& overnight)
{
    // A method counts only when its box is on and its text is not empty: with ground on but empty
    // and two-day on at "7", the result is "7".
    if (settings.prefs.GroundBox && !ground.isEmpty())
        return ground;
    if (settings.prefs.twodaybox && !twoDay.isEmpty())
        return twoDay;
    if (settings.prefs.overnightBox && !overnight.isEmpty())
        return overnight;
    return std::nullopt;
}

} // namespace

QString BuildContext::defaultShipping(const ProjectSettings& settings)
{
    try {
        // Every build starts from "0", so its value never depends on an earlier build.
        QString value = QStringLiteral("0");
        if (settings.prefs.zeroshipbox)
            value = QStringLiteral("999");
        // The modes are tested in order, so NoShip wins over the others and also undoes the "999".
        // A mode that finds no cost leaves the value as it is: "999" with zeroshipbox on,
        // otherwise "0".
        std::optional<QString> cost;
        if (settings.prefs.NoShip)
            value = QStringLiteral("0");
        else if (settings.prefs.oneship)
            cost = firstOfferedCost(settings, settings.prefs.S1Text, settings.prefs.S2Text, settings.prefs.S3Text);
        else if (settings.prefs.SomeShip)
            cost = firstOfferedCost(settings, settings.prefs.M11Text, settings.prefs.M12Text, settings.prefs.M13Text);
        if (cost)
            value = *cost;
        // The value is written into the cart scripts as a number: a text that is not one plain number becomes
        // the number it starts with, and a negative one becomes 0.
        static const QRegularExpression plainNumber(QStringLiteral("^\\d+(\\.\\d+)?$|^\\.\\d+$"));
        // For example, "-3" becomes "0", "5 each" becomes "5", and "12.50" matches the pattern and
        // keeps its text unchanged, final zero included.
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

BuildContext BuildContext::ofProject(const ProjectSettings& settings)
{
    BuildContext c;
    c.pageSetKind = settings.prefs.TypePop;
    c.productsPerPage = settings.prefs.spanpop;
    c.albumIndexName
        = settings.prefs.AfileIndexName.isEmpty() ? QStringLiteral("albums") : settings.prefs.AfileIndexName;
    c.currencySign = settings.prefs.dollars;
    c.payPalButtons = settings.prefs.BevelPayPal;
    c.payPalBesideCart = settings.shoppingcart.PayPal2;
    c.shippingDefault = defaultShipping(settings);
    c.tableBorder = settings.prefs.TbBdrPop;
    c.optionCosts = settings.shoppingcart.optionColumn(&ShoppingCart::TableOption::cost);
    c.payPal = { settings.prefs.PayVC, settings.prefs.PayWA1, settings.prefs.PayWA2 };
    c.requiredFields = settings.prefs.JSVerify;
    c.tax.SalesExempt = settings.shoppingcart.SalesExempt;
    c.tax.salesExempt2 = settings.shoppingcart.salesExempt2;
    c.tax.salesExemptList = settings.shoppingcart.salesExemptList;
    c.tax.salesExemptOnLoad = settings.shoppingcart.salesExemptOnLoad;
    c.tax.defaultCode = settings.shoppingcart.SalesExemptDefaultValue;
    return c;
}

BuildContext BuildContext::forCartPages(const ProjectSettings& settings)
{
    BuildContext c = ofProject(settings);
    // A width below 1 counts as no border, so "0.5" gives "0" even with the switch on, while "2"
    // stays "2".
    if (!settings.shoppingcart.ProductTableBorder || fw::val(c.tableBorder) < 1)
        c.tableBorder = QStringLiteral("0");
    c.rowLineEnd = settings.prefs.products.size() <= 10 ? App.KCr : QString();
    c.payPal = PayPalLinks::current(settings);
    c.requiredFields = RequiredFields::currentScript(settings).text();
    c.tax = currentTaxRegionTexts(settings);
    return c;
}

BuildContext BuildContext::forBuild(const ProjectSettings& settings)
{
    BuildContext c = forCartPages(settings);
    // A cost of blanks alone counts as missing too; "4.50" is left as typed.
    for (QString& cost : c.optionCosts) {
        if (fw::trim(cost).isEmpty())
            cost = QStringLiteral("0");
    }
    // PayPalAlt2 has an effect only when PayPal's own buttons were on; otherwise both flags keep
    // the project's values.
    if (c.payPalButtons && settings.shoppingcart.PayPalAlt2) {
        c.payPalButtons = false;
        c.payPalBesideCart = true;
    }
    // With the field enabled its text is taken even when it is empty, and the stored sign is then
    // not used.
    if (settings.prefs.dollarfieldenabled)
        c.currencySign = settings.prefs.dollarfieldText;
    c.pageSetKind = 1;
    // A project of 25 products gets "25", so the first index page already holds them all.
    c.productsPerPage = QString::number(settings.prefs.products.size());
    return c;
}

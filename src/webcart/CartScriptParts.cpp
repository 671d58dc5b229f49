#include "webcart/CartScriptParts.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/CheckoutFormFields.h"
#include "sitekit/Escape.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/ShippingRules.h"
#include "sitekit/ShoppingcartFrontEnd.h"
#include "sitekit/SiteOutput.h"
#include "webcart/ShoppingcartJavascript.h"

#include <QStringList>

namespace CartScriptParts {

QString js(const QString& html)
{
    return Escape::jsString(html);
}

QString inCents(const QString& amount)
{
    return QStringLiteral("Math.round(parseFloat((%1 * 100).toPrecision(12)))").arg(amount);
}

bool shippingModeOn()
{
    return ShippingRules::mode() != ShippingRules::Mode::None;
}

QList<TaxRegion> taxRegions()
{
    const TaxRegionTexts& tax = ShoppingcartFrontEnd.context().tax;
    return readTaxRegions(tax.SalesExempt, tax.salesExemptList);
}

bool taxRegionsSetUp()
{
    return !taxRegions().isEmpty();
}

QString regionOptions()
{
    QString html;
    for (const TaxRegion& r : taxRegions())
        html += QStringLiteral("<option value=\"") + Escape::htmlAttribute(r.code) + QStringLiteral("\">")
            + Escape::htmlText(r.name) + QStringLiteral("</option>");
    return html;
}

QString readCart(const QString& source)
{
    return ProgramTemplate::fill(QStringLiteral("webcart/cartpages/read-cart.js"),
        {
            ProgramTemplate::code("SOURCE", source),
            ProgramTemplate::code("READ_RECORD", shoppingcartJavascript::JSReadRecord()),
            ProgramTemplate::code("FEE",
                project().shoppingcart.ProcessFee ? CartScript::number(project().shoppingcart.ProcessFeeAmt)
                                                  : QStringLiteral("0")),
            // Without a shipping mode nothing is charged for shipping but each item's own shipping.
            ProgramTemplate::code("SHIPPING_RESET",
                project().prefs.indship || !shippingModeOn() ? QStringLiteral("ShipTotal = 0;") : QString()),
        });
}

QString itemShipping()
{
    return project().prefs.indship
        ? QStringLiteral("shipCents += Math.round(quant[i] * %1);").arg(inCents(QStringLiteral("ship[i]")))
        : QString();
}

QString shippingTotal()
{
    return project().prefs.indship ? QStringLiteral("ShipTotal = shipCents / 100;") : QString();
}

QString addFee()
{
    return QStringLiteral(" if (Total > 0) {  Total = (%1 + %2) / 100; }")
        .arg(inCents(QStringLiteral("Total")), inCents(QStringLiteral("X2")));
}

QString saleTotal()
{
    if (!project().prefs.SalesBox)
        return QStringLiteral("         var SaleTotal = 0;");
    // The rate is a percentage: Total times the rate is the tax in cents.
    return QStringLiteral("         var SaleTotal = Math.round(parseFloat((Total * %1).toPrecision(12))) / 100;")
        .arg(CartScript::number(project().prefs.SalesValue));
}

QString taxTest()
{
    if (!taxRegionsSetUp())
        return QStringLiteral("if (SaleTotal > 0) {");
    QStringList codes;
    for (const TaxRegion& region : taxRegions()) {
        if (region.taxed)
            codes << CartScript::quoted(region.code);
    }
    return QStringLiteral("if (SaleTotal > 0 && [%1].indexOf(String(X1)) != -1) {")
        .arg(codes.join(QStringLiteral(", ")));
}

QString shippingAmount()
{
    return QStringLiteral("var xShipTotal = ShipTotal * 1; if (ShipTotal == %1 || isNaN(xShipTotal)) { xShipTotal = 0; "
                          "} xShipTotal = %2 / 100;")
        .arg(ShippingRules::kNoShipping)
        .arg(inCents(QStringLiteral("xShipTotal")));
}

QString grandTotal()
{
    return QStringLiteral("if (Total > 0) {Total = (%1 + %2 + %3) / 100;}")
        .arg(inCents(QStringLiteral("Total")), inCents(QStringLiteral("xShipTotal")),
            inCents(QStringLiteral("SaleTotal")));
}

QString hiddenField(const QString& name, const QString& value, bool closeCell)
{
    return QStringLiteral(" whattowrite += \"<input name=\\\"") + name + QStringLiteral("\\\"\"") + App.KCr
        + QStringLiteral(" whattowrite += \"  type=hidden value=\\\"\"+") + value + QStringLiteral("+\"\\\">")
        + (closeCell ? QStringLiteral("</td>") : QString()) + QStringLiteral("\";") + App.KCr;
}

QString totalsRow(const TotalsRow& row)
{
    QString text = row.opening + QStringLiteral("   whattowrite += \"<td>") + js(EncodingToHTMLpartial(row.caption))
        + QLatin1Char('"') + App.KCr;
    for (qsizetype i = 0; i < row.fields.size(); ++i)
        text += hiddenField(row.fields[i].first, row.fields[i].second, i == row.fields.size() - 1);
    return text + row.amountCell + js(Escape::htmlText(ShoppingcartFrontEnd.context().currencySign))
        + QStringLiteral("\"+ round(") + row.amount + QStringLiteral(")+ \"</td></tr>\"");
}

QString spacerOpening(const QString& rowTag, const QString& rowClass, int columns)
{
    return QStringLiteral("   whattowrite += \"") + rowTag + QStringLiteral("class=\\\"") + rowClass
        + QStringLiteral("\\\"><td colspan=\\\"") + QString::number(columns) + QStringLiteral("\\\"> &nbsp; </td>\"")
        + App.KCr;
}

QString emptyCart(const QString& then)
{
    // Every chunk the cart script writes, and more.
    constexpr int kErasedChunks = 21;
    return ProgramTemplate::fill(QStringLiteral("webcart/cartpages/empty-cart.js"),
        {
            ProgramTemplate::number("ERASED_CHUNKS", kErasedChunks),
            ProgramTemplate::js("COOKIE_NAME", CartScript::cookieName()),
            ProgramTemplate::js("COOKIE_PATH", CartScript::cookiePath()),
            ProgramTemplate::js("KEY_COOKIE", CheckoutForm::attemptCookieName()),
            ProgramTemplate::identifier("COOKIE_NAME", CartScript::cookieName()),
            ProgramTemplate::code("THEN", then),
        });
}

QString currentPrices(bool checkoutPage)
{
    const CheckoutForm::OrderTarget target = CheckoutForm::orderTarget();
    const bool phpScripts
        = target == CheckoutForm::OrderTarget::PhpScript || target == CheckoutForm::OrderTarget::PayPalPro;
    if (!phpScripts || !siteOrderScriptsWanted() || (!checkoutPage && project().shoppingcart.finalCheckout))
        return QString();
    return ProgramTemplate::fill(QStringLiteral("webcart/cartpages/current-prices.js"),
               {
                   ProgramTemplate::code("IN_CENTS", inCents(QStringLiteral("x"))),
                   ProgramTemplate::js("SIGN", ShoppingcartFrontEnd.context().currencySign),
                   ProgramTemplate::code(
                       "KEEPS_TYPED", checkoutPage ? QStringLiteral("true") : QStringLiteral("false")),
               })
        + App.KCr + App.KCr;
}

} // namespace CartScriptParts

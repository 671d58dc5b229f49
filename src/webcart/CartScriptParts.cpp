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

namespace T = ProgramTemplate;

QString js(const QString& html)
{
    return Escape::jsString(html);
}

Code inCents(const Code& amount)
{
    return T::Script() << "Math.round(parseFloat((" << amount << " * 100).toPrecision(12)))";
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

Code readCart(const Code& source)
{
    return ProgramTemplate::fill(QStringLiteral("webcart/cartpages/read-cart.js"),
        {
            ProgramTemplate::code("SOURCE", source),
            ProgramTemplate::code("READ_RECORD", shoppingcartJavascript::JSReadRecord()),
            ProgramTemplate::code("FEE",
                project().shoppingcart.ProcessFee ? T::decimal(CartScript::number(project().shoppingcart.ProcessFeeAmt))
                                                  : T::fixed("0")),
            // Without a shipping mode nothing is charged for shipping but each item's own shipping.
            ProgramTemplate::code(
                "SHIPPING_RESET", project().prefs.indship || !shippingModeOn() ? T::fixed("ShipTotal = 0;") : Code()),
        });
}

Code itemShipping()
{
    return project().prefs.indship
        ? T::Script() << "shipCents += Math.round(quant[i] * " << inCents(T::fixed("ship[i]")) << ");"
        : Code();
}

Code shippingTotal()
{
    return project().prefs.indship ? T::fixed("ShipTotal = shipCents / 100;") : Code();
}

Code addFee()
{
    return T::Script() << " if (Total > 0) {  Total = (" << inCents(T::fixed("Total")) << " + "
                       << inCents(T::fixed("X2")) << ") / 100; }";
}

Code saleTotal()
{
    if (!project().prefs.SalesBox)
        return T::fixed("         var SaleTotal = 0;");
    // The rate is a percentage: Total times the rate is the tax in cents.
    return T::Script() << "         var SaleTotal = Math.round(parseFloat((Total * "
                       << T::decimal(CartScript::number(project().prefs.SalesValue)) << ").toPrecision(12))) / 100;";
}

Code taxTest()
{
    if (!taxRegionsSetUp())
        return T::fixed("if (SaleTotal > 0) {");
    QList<Code> codes;
    for (const TaxRegion& region : taxRegions()) {
        if (region.taxed)
            codes << T::jsLiteral(region.code);
    }
    return T::Script() << "if (SaleTotal > 0 && " << T::jsArray(codes) << ".indexOf(String(X1)) != -1) {";
}

Code shippingAmount()
{
    return T::Script() << "var xShipTotal = ShipTotal * 1; if (ShipTotal == " << T::integer(ShippingRules::kNoShipping)
                       << " || isNaN(xShipTotal)) { xShipTotal = 0; } xShipTotal = " << inCents(T::fixed("xShipTotal"))
                       << " / 100;";
}

Code grandTotal()
{
    return T::Script() << "if (Total > 0) {Total = (" << inCents(T::fixed("Total")) << " + "
                       << inCents(T::fixed("xShipTotal")) << " + " << inCents(T::fixed("SaleTotal")) << ") / 100;}";
}

Code hiddenField(const QString& name, const Code& value, bool closeCell)
{
    const Code lineEnd = T::whitespace(App.KCr);
    T::Script field;
    field << " whattowrite += \"<input name=\\\"" << T::jsText(name) << "\\\"\"" << lineEnd
          << " whattowrite += \"  type=hidden value=\\\"\"+" << value << "+\"\\\">";
    if (closeCell)
        field << "</td>";
    return field << "\";" << lineEnd;
}

Code totalsRow(const TotalsRow& row)
{
    const Code lineEnd = T::whitespace(App.KCr);
    T::Script text;
    text << row.opening << "   whattowrite += \"<td>" << T::jsText(EncodingToHTMLpartial(row.caption)) << "\""
         << lineEnd;
    for (qsizetype i = 0; i < row.fields.size(); ++i)
        text << hiddenField(row.fields[i].first, row.fields[i].second, i == row.fields.size() - 1);
    return text << row.amountCell << T::jsText(Escape::htmlText(ShoppingcartFrontEnd.context().currencySign))
                << "\"+ round(" << row.amount << ")+ \"</td></tr>\"";
}

Code spacerOpening(T::Fixed rowTag, T::Fixed rowClass, int columns)
{
    return T::Script() << "   whattowrite += \"" << rowTag << "class=\\\"" << rowClass << "\\\"><td colspan=\\\""
                       << T::jsText(QString::number(columns)) << "\\\"> &nbsp; </td>\"" << T::whitespace(App.KCr);
}

Code emptyCart(const Code& then)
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

Code currentPrices(bool checkoutPage)
{
    const CheckoutForm::OrderTarget target = CheckoutForm::orderTarget();
    const bool phpScripts
        = target == CheckoutForm::OrderTarget::PhpScript || target == CheckoutForm::OrderTarget::PayPalPro;
    if (!phpScripts || !siteOrderScriptsWanted() || (!checkoutPage && project().shoppingcart.finalCheckout))
        return Code();
    return ProgramTemplate::fill(QStringLiteral("webcart/cartpages/current-prices.js"),
               {
                   ProgramTemplate::code("IN_CENTS", inCents(T::fixed("x"))),
                   ProgramTemplate::js("SIGN", ShoppingcartFrontEnd.context().currencySign),
                   ProgramTemplate::code("KEEPS_TYPED", T::boolean(checkoutPage)),
               })
        + T::whitespace(App.KCr + App.KCr);
}

} // namespace CartScriptParts

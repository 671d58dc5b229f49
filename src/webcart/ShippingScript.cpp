// The shipping script and the shipping options block of the cart page. Both are made from the one set of
// shipping rules, so the select lists the methods in the order the script numbers them and the price table shows
// exactly the ranges and prices that the script charges.

#include "sitekit/ProjectSettings.h"
#include "webcart/ShoppingcartBackend.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/Escape.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ShippingRules.h"
#include "sitekit/SiteRun.h"

#include <QStringList>

#include <cmath>

using ShippingRules::Method;
using ShippingRules::Mode;
using ShippingRules::Range;

namespace {

// A price as a script number literal.
ProgramTemplate::Code priceLiteral(const SiteRun& run, const Method& method, const Range& range)
{
    if (method.noShipping)
        return ProgramTemplate::integer(ShippingRules::kNoShipping);
    return ProgramTemplate::decimal(CartScript::number(
        ShippingRules::mode(run) == Mode::Flat ? method.flatPrice : method.rangePrices[size_t(range.number - 1)]));
}

// The lower end of a range as the table labels it: the next whole item above the bound before, or the next cent
// above it for a subtotal.
QString lowerLabel(const SiteRun& run, const Range& range)
{
    if (ShippingRules::mode(run) == Mode::BySubtotal)
        return QString::number((std::floor(range.lower * 100 + 1e-9) + 1) / 100.0, 'f', 2);
    return fw::str(std::floor(range.lower) + 1);
}

// A price as the table shows it: the amount the script charges (an empty price charges 0), with its cents like
// every other amount of the cart pages.
QString shownPrice(const QString& text)
{
    return QString::number(fw::val(fw::trim(text)), 'f', 2);
}

// A range no cart falls in: the first one when it ends below one item, or at a subtotal of 0 (an empty first
// bound), since a cart holds at least one item at a price. The script keeps it, never charging it; the table
// does not show it.
bool neverCharged(const SiteRun& run, const Range& range)
{
    const double least = ShippingRules::mode(run) == Mode::ByCount ? 1 : 0.01;
    return !range.hasLower && !range.open && range.upper < least;
}

} // namespace

namespace shoppingcartJavascript {

QString JSShipping(const SiteRun& run)
{
    try {
        const Mode mode = ShippingRules::mode(run);
        if (mode == Mode::None)
            return QString();
        const QString& cr = App.KCr;
        const QList<Method> methods = ShippingRules::offeredMethods(run);
        const QList<Range> ranges = mode == Mode::Flat ? QList<Range> { Range {} } : ShippingRules::ranges(run);

        namespace T = ProgramTemplate;
        QList<T::Code> values;
        QList<T::Code> prices;
        for (const Method& method : methods) {
            values << T::jsLiteral(method.value);
            QList<T::Code> byRange;
            for (const Range& range : ranges)
                byRange << priceLiteral(run, method, range);
            prices << T::jsArray(byRange);
        }
        QList<T::Code> uppers;
        for (const Range& range : ranges) {
            if (!range.open && mode != Mode::Flat)
                uppers << T::decimal(CartScript::number(range.upperText));
        }
        // The value the ranges count: the items, the subtotal, or nothing with one flat price.
        const T::Code counted = mode == Mode::ByCount ? T::fixed("TotalProducts")
            : mode == Mode::BySubtotal                ? T::fixed("SubTotals")
                                                      : T::fixed("0");
        return ProgramTemplate::fill(QStringLiteral("webcart/cartpages/shipping.js"),
                   {
                       ProgramTemplate::code("METHODS", T::jsArray(values)),
                       ProgramTemplate::code("PRICES", T::jsArray(prices)),
                       ProgramTemplate::code("UPPER_BOUNDS", T::jsArray(uppers)),
                       ProgramTemplate::code("COUNTED", counted),
                   })
                   .text()
            + cr;
    } catch (...) {
        notifier().message(QStringLiteral("Error in JSShipping"));
        return QString();
    }
}

} // namespace shoppingcartJavascript

namespace ShoppingcartBackend {

QString CreateShipOptions(const SiteRun& run)
{
    try {
        const QString& cr = App.KCr;
        const Mode mode = ShippingRules::mode(run);
        if (mode == Mode::None)
            return run.project().prefs.indship ? Escape::htmlText(run.project().shoppingcart.TextShipSelect) + cr
                                               : QString();
        const QList<Method> methods = ShippingRules::offeredMethods(run);
        const QString sign = Escape::htmlText(run.context().currencySign);
        // The select is named by the caption above it.
        QString select = QStringLiteral(" <select name = \"Ship_cost\" size =\"1\" "
                                        "onchange=\"AddShip(document.form77.Ship_cost.options.selectedIndex);"
                                        "return false;\"")
            + Escape::ariaLabel(run.project().shoppingcart.TextShipSelect) + QStringLiteral(">") + cr;
        for (const Method& method : methods)
            select += QStringLiteral("<option value=\"") + method.value + QStringLiteral("\">")
                + Escape::htmlText(method.name) + QStringLiteral("</option>") + cr;
        select += QStringLiteral("</select></td></tr></table>") + cr;

        QString text;
        if (mode == Mode::Flat) {
            text = QStringLiteral("<table  class=\"COshipTable\" align=center><tr><td>")
                + Escape::htmlText(run.project().shoppingcart.TextShipType) + QStringLiteral("</td><td>")
                + run.project().shoppingcart.TextShipCost + QStringLiteral("</td></tr>");
            for (const Method& method : methods) {
                // The no-shipping choice costs nothing and shows no price.
                text += QStringLiteral("<tr><td>") + Escape::htmlText(method.name) + QStringLiteral("</td><td>")
                    + (method.noShipping ? QString() : sign + shownPrice(method.flatPrice))
                    + QStringLiteral("</td></tr>") + cr;
            }
            return text + QStringLiteral("<tr><td colspan=\"2\"><br>") + cr
                + Escape::htmlText(run.project().shoppingcart.TextShipSelect) + cr + select;
        }

        int columns = 1;
        text = QStringLiteral("<table border=\"1\"   class=\"COshipTable\" ><tr><td>")
            + Escape::htmlText(run.project().shoppingcart.TextShipQuantity) + QStringLiteral("</td>");
        for (const Method& method : methods) {
            if (method.noShipping)
                continue;
            text += QStringLiteral("<td>") + Escape::htmlText(method.name) + QStringLiteral("</td>");
            ++columns;
        }
        text += QStringLiteral("</tr>") + cr;
        for (const Range& range : ShippingRules::ranges(run)) {
            if (neverCharged(run, range))
                continue;
            QString label = range.hasLower ? lowerLabel(run, range) : QStringLiteral("0 ");
            label += range.open ? QStringLiteral(" and above")
                                : QStringLiteral(" - ") + Escape::htmlText(range.upperText);
            text += QStringLiteral("<tr><td>") + label + QStringLiteral("</td>");
            for (const Method& method : methods) {
                if (!method.noShipping)
                    text += QStringLiteral("<td>") + sign + shownPrice(method.rangePrices[size_t(range.number - 1)])
                        + QStringLiteral("</td>");
            }
            text += QStringLiteral("</tr>") + cr;
        }
        return text + QStringLiteral("<tr><td colspan=\"") + QString::number(columns) + QStringLiteral("\"><br>") + cr
            + EncodingToHTMLpartial(run.project().shoppingcart.TextShipSelect) + cr + select;
    } catch (...) {
        notifier().message(QStringLiteral("Error in Shipping Options"));
        return QString();
    }
}

} // namespace ShoppingcartBackend

/*
 * Fills script templates with the project's settings and returns the pieces as Code, for a page
 * writer to set into its own cart-reading function. The small builders feed the larger ones:
 * hiddenField turns a HiddenField into statements, totalsRow joins those into a table row, and
 * totalsLines wraps the finished rows in the tax, fee and shipping steps. Amounts are passed as
 * names of page variables, so the sums are worked out in the browser while the settings are fixed
 * when the page is written. Nothing is kept between calls.
 */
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
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteRun.h"
#include "webcart/ShoppingcartJavascript.h"

#include <QStringList>

namespace CartScriptParts {

namespace T = ProgramTemplate;

bool shippingModeOn(const SiteRun& run)
{
    return ShippingRules::mode(run) != ShippingRules::Mode::None;
}

// The two stored texts are parsed again at each call, so taxRegionsSetUp followed by taxRegions
// reads them twice.
QList<TaxRegion> taxRegions(const SiteRun& run)
{
    const TaxRegionTexts& tax = run.context().tax;
    return readTaxRegions(tax.SalesExempt, tax.salesExemptList);
}

bool taxRegionsSetUp(const SiteRun& run)
{
    return !taxRegions(run).isEmpty();
}

// Without regions the loop adds nothing and the result is an empty Code.
Code regionOptions(const SiteRun& run)
{
    T::Layout piece;
    piece.block = true;
    Code html;
    for (const TaxRegion& r : taxRegions(run))
        html += T::fill(QStringLiteral("webcart/cartpages/region-option.html"),
            { T::attribute("CODE", r.code), T::html("NAME", r.name) }, piece);
    return html;
}

// The posted flag changes the source template alone; the record reader, the fee and the shipping
// reset are the same for both sources. With the fee setting off, the literal 0 takes the place of
// the amount, so the script that uses it needs no case of its own.
Code readCart(SiteRun& run, bool posted)
{
    using namespace ProgramTemplate;
    return fill(QStringLiteral("webcart/cartpages/read-cart.js"),
        {
            code("SOURCE",
                fill(posted ? QStringLiteral("webcart/checkout1-cart-source.php")
                            : QStringLiteral("webcart/cartpages/cookie-cart-source.js"),
                    {})),
            code("READ_RECORD", shoppingcartJavascript::JSReadRecord(run)),
            code("FEE",
                run.project().shoppingcart.ProcessFee
                    ? decimal(CartScript::number(run.project().shoppingcart.ProcessFeeAmt))
                    : fixed("0")),
            code("SHIPPING_RESET",
                run.project().prefs.indship || !shippingModeOn(run)
                    ? fill(QStringLiteral("webcart/cartpages/shipping-from-items.js"), {})
                    : Code()),
        });
}

Code itemShipping(const SiteRun& run)
{
    return run.project().prefs.indship ? T::fill(QStringLiteral("webcart/cartpages/item-shipping.js"), {}) : Code();
}

Code shippingTotal(const SiteRun& run)
{
    return run.project().prefs.indship ? T::fill(QStringLiteral("webcart/cartpages/item-shipping-total.js"), {})
                                       : Code();
}

Code addFee()
{
    return T::fill(QStringLiteral("webcart/cartpages/add-fee.js"), {});
}

// The name goes in as a script string, but shown and value go in as bare identifiers: value must
// name a page variable, not hold the text or amount itself.
Code hiddenField(const HiddenField& field)
{
    using namespace ProgramTemplate;
    return fill(QStringLiteral("webcart/cartpages/hidden-field.js"),
        {
            js("NAME", field.name),
            identifier("SHOWN", field.shown),
            identifier("VALUE", field.value),
        });
}

HiddenField amountField(const QString& name, const QString& amount)
{
    // The braces fill HiddenField by position (name, shown, value). All three are QString, so a
    // changed member order would still compile and swap them.
    return { name, QStringLiteral("round"), amount };
}

HiddenField textField(const QString& name, const QString& value)
{
    return { name, QStringLiteral("cartText"), value };
}

Code itemField(char letter, const char* values)
{
    using namespace ProgramTemplate;
    return fill(QStringLiteral("webcart/cartpages/item-field.js"),
        {
            js("FIELD", QString(QLatin1Char(letter))),
            identifier("VALUES", QLatin1String(values)),
        });
}

// The caption is encoded as HTML first and then written as a script string, because the script in
// turn writes it into the page.
Code totalsRow(const SiteRun& run, const TotalsRow& row)
{
    using namespace ProgramTemplate;
    Code fields;
    for (const HiddenField& field : row.fields)
        fields += hiddenField(field);
    return fill(QStringLiteral("webcart/cartpages/totals-row.js"),
        {
            js("TAG_BLANKS", row.tagBlanks),
            js("ROW_CLASS", row.rowClass),
            js("ROW_ATTRIBUTES", row.rowAttributes),
            js("COLUMNS", QString::number(row.columns)),
            js("CAPTION", EncodingToHTMLpartial(row.caption)),
            code("FIELDS", fields),
            js("FIELD", row.field),
            js("AMOUNT_CELL", row.amountCell),
            js("SIGN", Escape::htmlText(run.context().currencySign)),
            identifier("AMOUNT", row.amount),
        });
}

// The sales tax step starts as the no-tax template and is replaced when SalesBox is on. With
// regions A (taxed) and B (exempt) the script gets an array of A alone. If no region is taxed the
// array is empty, and the region template is still used, not the plain one that has no region
// list.
Code totalsLines(const SiteRun& run, const TotalsLines& rows)
{
    using namespace ProgramTemplate;
    Code salesTax = fill(QStringLiteral("webcart/cartpages/no-sales-tax.js"), {});
    if (run.project().prefs.SalesBox) {
        Code taxLine;
        if (taxRegionsSetUp(run)) {
            QList<Code> codes;
            for (const TaxRegion& region : taxRegions(run)) {
                if (region.taxed)
                    codes << jsLiteral(region.code);
            }
            taxLine = fill(QStringLiteral("webcart/cartpages/tax-line-regions.js"),
                {
                    code("TAXED_REGIONS", jsArray(codes)),
                    code("ROW", rows.salesRow),
                });
        } else {
            taxLine = fill(QStringLiteral("webcart/cartpages/tax-line.js"), { code("ROW", rows.salesRow) });
        }
        salesTax = fill(QStringLiteral("webcart/cartpages/sales-tax.js"),
            {
                code("RATE", decimal(CartScript::number(run.project().prefs.SalesValue))),
                code("TAX_LINE", taxLine),
            });
    }
    return fill(QStringLiteral("webcart/cartpages/totals.js"),
        {
            code("SALES_TAX", salesTax),
            code("FEE_LINE",
                run.project().shoppingcart.ProcessFee
                    ? fill(QStringLiteral("webcart/cartpages/fee-line.js"), { code("ROW", rows.feeRow) })
                    : Code()),
            code("CHOOSE_SHIPPING",
                shippingModeOn(run) ? fill(QStringLiteral("webcart/cartpages/choose-shipping.js"), {}) : Code()),
            number("NO_SHIPPING", ShippingRules::kNoShipping),
            code("SHIPPING_ROW", rows.shippingRow),
        });
}

// The cookie name is filled in twice, as a string and as an identifier, so it must also be a valid
// script identifier.
Code eraseCart(const SiteRun& run)
{
    // Every chunk the cart script writes, and more.
    constexpr int kErasedChunks = 21;
    using namespace ProgramTemplate;
    return fill(QStringLiteral("webcart/cartpages/erase-cart.js"),
        {
            number("ERASED_CHUNKS", kErasedChunks),
            js("COOKIE_NAME", CartScript::cookieName(run)),
            js("COOKIE_PATH", CartScript::cookiePath(run)),
            js("KEY_COOKIE", CheckoutForm::attemptCookieName(run)),
            identifier("COOKIE_NAME", CartScript::cookieName(run)),
        });
}

Code currentPrices(const SiteRun& run, bool checkoutPage)
{
    const CheckoutForm::OrderTarget target = CheckoutForm::orderTarget(run.project());
    const bool phpScripts
        = target == CheckoutForm::OrderTarget::PhpScript || target == CheckoutForm::OrderTarget::PayPalPro;
    // The host test applies to the cart page alone: with finalCheckout on, the cart page gets an
    // empty Code while the checkout page still gets the script.
    if (!phpScripts || !run.orderScriptsWanted() || (!checkoutPage && run.project().shoppingcart.finalCheckout))
        return Code();
    return ProgramTemplate::fill(QStringLiteral("webcart/cartpages/current-prices.js"),
               {
                   ProgramTemplate::js("SIGN", run.context().currencySign),
                   ProgramTemplate::code("KEEPS_TYPED", T::boolean(checkoutPage)),
               })
        + T::whitespace(App.KCr + App.KCr);
}

} // namespace CartScriptParts

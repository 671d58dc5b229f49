#include "orderscripts/OrderRules.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "platform/FrameworkText.h"
#include "sitekit/AdHocRecords.h"
#include "sitekit/CartDiscounts.h"
#include "sitekit/CartFormNames.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/CheckoutFormFields.h"
#include "sitekit/Escape.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/RequiredFields.h"
#include "sitekit/ScriptFile.h"
#include "sitekit/ShippingRules.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteRun.h"
#include "sitekit/SiteWriter.h"
#include "sitekit/TaxRegions.h"

namespace ShoppingcartProcessing {

namespace {

    // A number as the pages' scripts read it, as plain decimal text for the check, which reads at most six decimals:
    // a longer one (a price typed as 12.499999999999998) is written rounded to six, as the pages round it to cents
    // all the same.
    QString decimalText(const QString& text)
    {
        const QString literal = CartScript::number(text);
        static const QRegularExpression plain(QStringLiteral("^-?\\d*(\\.\\d{0,6})?$"));
        if (plain.match(literal).hasMatch())
            return literal;
        QString fixed = QString::number(fw::val(literal), 'f', 6);
        while (
            fixed.contains(QLatin1Char('.')) && (fixed.endsWith(QLatin1Char('0')) || fixed.endsWith(QLatin1Char('.'))))
            fixed.chop(1);
        return fixed;
    }

    QJsonArray decimals(const QStringList& texts)
    {
        QJsonArray list;
        for (const QString& text : texts)
            list.append(decimalText(text));
        return list;
    }

    QJsonObject shippingRules(const SiteRun& run)
    {
        const ShippingRules::Mode mode = ShippingRules::mode(run);
        if (mode == ShippingRules::Mode::None)
            return { { QStringLiteral("mode"), QStringLiteral("none") } };
        const bool flat = mode == ShippingRules::Mode::Flat;
        const QList<ShippingRules::Range> ranges
            = flat ? QList<ShippingRules::Range> { ShippingRules::Range {} } : ShippingRules::ranges(run);
        QJsonArray methods;
        for (const ShippingRules::Method& method : ShippingRules::offeredMethods(run)) {
            QStringList prices;
            for (const ShippingRules::Range& range : ranges)
                prices << (flat ? method.flatPrice : method.rangePrices[size_t(range.number - 1)]);
            methods.append(
                QJsonObject { { QStringLiteral("value"), method.value }, { QStringLiteral("name"), method.name },
                    { QStringLiteral("noship"), method.noShipping }, { QStringLiteral("prices"), decimals(prices) } });
        }
        QStringList uppers;
        for (const ShippingRules::Range& range : ranges) {
            if (!range.open && !flat)
                uppers << range.upperText;
        }
        const QString name = flat                  ? QStringLiteral("flat")
            : mode == ShippingRules::Mode::ByCount ? QStringLiteral("count")
                                                   : QStringLiteral("subtotal");
        return { { QStringLiteral("mode"), name }, { QStringLiteral("methods"), methods },
            { QStringLiteral("uppers"), decimals(uppers) } };
    }

    QJsonObject taxRules(const SiteRun& run)
    {
        if (!run.project().prefs.SalesBox)
            return { { QStringLiteral("on"), false } };
        const TaxRegionTexts& tax = run.context().tax;
        const QList<TaxRegion> regions = readTaxRegions(tax.SalesExempt, tax.salesExemptList);
        QJsonValue taxed = QJsonValue::Null;
        // The region: the billing address's (the checkout posts it in the billing field of the regions' kind) where
        // the shopper gave one, else the region chosen on the cart page (X1).
        QJsonArray fields;
        if (!regions.isEmpty()) {
            QJsonArray codes;
            for (const TaxRegion& region : regions) {
                if (region.taxed)
                    codes.append(region.code);
            }
            taxed = codes;
            const char* kinds[] = { "BCity", "BState", "BCountry" };
            fields.append(QLatin1String(kinds[qBound(0, run.project().shoppingcart.salesExemptType, 2)]));
        }
        fields.append(QStringLiteral("X1"));
        return { { QStringLiteral("on"), true },
            { QStringLiteral("rate"), decimalText(run.project().prefs.SalesValue) },
            { QStringLiteral("regions"), taxed }, { QStringLiteral("fields"), fields },
            { QStringLiteral("default"), tax.defaultCode } };
    }

    QJsonObject discountRules(const SiteRun& run)
    {
        bool onCount = false;
        const QList<ShoppingcartBackend::AppliedLevel> levels = ShoppingcartBackend::discountLevels(run, &onCount);
        QJsonArray list;
        for (const ShoppingcartBackend::AppliedLevel& level : levels)
            list.append(QJsonObject { { QStringLiteral("start"), decimalText(level.start) },
                { QStringLiteral("level"), decimalText(level.level) }, { QStringLiteral("percent"), level.percent } });
        return { { QStringLiteral("on"), !levels.isEmpty() }, { QStringLiteral("count"), onCount },
            { QStringLiteral("levels"), list } };
    }

    // The coupons: the order check asks the store's coupon lookup ("coupon.php", written beside the order scripts),
    // which keeps the list or names the list file on the server, so the cart page and the order go by one list, one
    // the merchant edits on the server without a build included.
    QJsonObject couponRules(const SiteRun& run)
    {
        if (!run.project().shoppingcart.CouponsEnabled)
            return { { QStringLiteral("on"), false } };
        return { { QStringLiteral("on"), true }, { QStringLiteral("lookup"), QStringLiteral("coupon.php") } };
    }

    // The posted fields that must not be empty, whatever the checkout's required-field settings say, among those the
    // checkout asks for: a name (billing or shipping), the billing e-mail (a valid address), and a street where goods
    // ship.
    QJsonObject askedFields(const SiteRun& run)
    {
        QJsonArray names, mails, streets;
        for (const RequiredFields::Field& field : RequiredFields::kFields) {
            if (!RequiredFields::shownOnCheckout(run.project(), field))
                continue;
            const QString posted = QLatin1String(field.formField);
            if (posted == QLatin1String("BName") || posted == QLatin1String("Name"))
                names.append(posted);
            else if (posted == QLatin1String("BEmail"))
                mails.append(posted);
            else if (posted == QLatin1String("BStreet") || posted == QLatin1String("Street"))
                streets.append(posted);
        }
        return { { QStringLiteral("name"), names }, { QStringLiteral("email"), mails },
            { QStringLiteral("address"), streets } };
    }

    // A text as a JSON string: '"', '\\' and the control characters escaped, everything else as it stands (the file
    // is UTF-8).
    void appendJsonString(QString& out, QStringView text)
    {
        out += QLatin1Char('"');
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u == u'"' || u == u'\\') {
                out += QLatin1Char('\\');
                out += c;
            } else if (u < 0x20) {
                out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
            } else {
                out += c;
            }
        }
        out += QLatin1Char('"');
    }

    // One line of JSON: it holds no line end of its own (they are escaped in its strings).
    QString jsonLine(const QJsonObject& data)
    {
        return QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
    }

    // A data file of the order scripts: the marker line, the exit line, then its data.
    QString dataFile(const char* templatePath, const char* placeholder, const QJsonObject& data)
    {
        return ScriptFile::phpMarkerLine()
            + ProgramTemplate::fill(QLatin1String(templatePath), { ProgramTemplate::data(placeholder, jsonLine(data)) })
                  .text();
    }

} // namespace

QString CreateOrderRulesPHP(const SiteRun& run, const QString& build, const QString& itemsDigest)
{
    const ShoppingCart& cart = run.project().shoppingcart;
    QJsonObject rules { { QStringLiteral("format"), kRulesFormat }, { QStringLiteral("build"), build },
        { QStringLiteral("currency"), cart.PayCurrency }, { QStringLiteral("indship"), run.project().prefs.indship },
        { QStringLiteral("fee"), cart.ProcessFee ? decimalText(cart.ProcessFeeAmt) : QString() },
        { QStringLiteral("minimum"), cart.MinOrder ? decimalText(cart.MinOrderLimit) : QString() },
        { QStringLiteral("discount"), discountRules(run) }, { QStringLiteral("coupons"), couponRules(run) },
        { QStringLiteral("tax"), taxRules(run) }, { QStringLiteral("shipping"), shippingRules(run) },
        { QStringLiteral("asked"), askedFields(run) } };
    if (!itemsDigest.isEmpty())
        rules.insert(QStringLiteral("items"), itemsDigest);
    if (!run.prices().checkoutPage.stamp.isEmpty())
        rules.insert(QStringLiteral("checkout"),
            QJsonObject { { QStringLiteral("file"), run.prices().checkoutPage.file },
                { QStringLiteral("stamp"), run.prices().checkoutPage.stamp } });
    return dataFile("orderscripts/orderrules.php", "RULES", rules);
}

QString CreateOrderItemsPHP(const SiteRun::PriceList& prices)
{
    // Written here directly: one QJsonObject an item cost a store of a thousand items tens of millions of
    // instructions. The same JSON: an object by item number of {"cost", "name", "ship"}.
    const auto& priced = prices.pricedItems;
    QString items;
    items.reserve(64 * priced.size() + 32);
    items += QLatin1String("{\"format\":") + QString::number(kRulesFormat) + QLatin1String(",\"items\":{");
    for (auto it = priced.cbegin(); it != priced.cend(); ++it) {
        if (it != priced.cbegin())
            items += QLatin1Char(',');
        appendJsonString(items, it.key());
        items += QLatin1String(":{\"cost\":");
        appendJsonString(items, decimalText(it->cost));
        items += QLatin1String(",\"name\":");
        appendJsonString(items, it->name);
        items += QLatin1String(",\"ship\":");
        appendJsonString(items, decimalText(it->ship));
        items += QLatin1Char('}');
    }
    items += QLatin1String("}}");
    return ScriptFile::phpMarkerLine()
        + ProgramTemplate::fill(
            QStringLiteral("orderscripts/orderitems.php"), { ProgramTemplate::data("ITEMS", items) })
              .text();
}

QString CreateOrderAdHocPHP(const SiteRun& run)
{
    QJsonObject items;
    // An ad hoc item is named by its one text, as the store's own items are: the name as the cart pages show it.
    for (const AdHocRecord& record : adHocRecords(run)) {
        items.insert(record.number,
            QJsonObject { { QStringLiteral("cost"), decimalText(record.cost) },
                { QStringLiteral("ship"), decimalText(record.ship) }, { QStringLiteral("typed"), record.typedCost },
                { QStringLiteral("name"), CartForm::cartItemName(record.name) } });
    }
    return dataFile("orderscripts/orderadhoc.php", "ITEMS", items);
}

namespace {

    // Whether the order scripts' shared routines at the path read the ad hoc items as data.
    bool readsAdHocItemsAsData(const QString& orderKitPath)
    {
        QFile file(orderKitPath);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("function kx_adhoc_items()");
    }

} // namespace

AdHocPublished publishAdHocItems(const SiteRun& run)
{
    const SiteWriter output = run.output();
    const auto marked = [&output](const char* name) {
        const QString path = output.filePath(QString(), QLatin1String(name));
        return !path.isEmpty() && ScriptFile::isMarked(path);
    };
    // The built site checks its orders with scripts that read the ad hoc items' own file as data: that file, written
    // anew, makes the new item sellable. Scripts of an older build include the file as code, and the data form
    // would end them at its exit line: only a build brings them the scripts that read it.
    if (marked(kAdHocRulesFile)) {
        if (!readsAdHocItemsAsData(output.filePath(QString(), QStringLiteral("orderkit.php"))))
            return AdHocPublished::NeedsBuild;
        return ScriptFile::write(run, QLatin1String(kAdHocRulesFile), CreateOrderAdHocPHP(run).toUtf8(), false)
            ? AdHocPublished::Sellable
            : AdHocPublished::NeedsBuild;
    }
    // Order scripts of an older build, or none yet where the checkout is to post to them: only a build makes the
    // scripts that know the item.
    if (marked("orderrules.php"))
        return AdHocPublished::NeedsBuild;
    switch (CheckoutForm::orderTarget(run.project())) {
    case CheckoutForm::OrderTarget::PhpScript:
    case CheckoutForm::OrderTarget::PayPalPro:
        return AdHocPublished::NeedsBuild;
    case CheckoutForm::OrderTarget::AspScript:
    case CheckoutForm::OrderTarget::FormMail:
    case CheckoutForm::OrderTarget::None:
        break;
    }
    // No script of the store checks the items of an order.
    return AdHocPublished::Sellable;
}

} // namespace ShoppingcartProcessing

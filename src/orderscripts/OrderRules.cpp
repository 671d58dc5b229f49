#include "orderscripts/OrderRules.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "platform/FrameworkText.h"
#include "sitekit/AdHocRecords.h"
#include "sitekit/CartDiscounts.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/CheckoutFormFields.h"
#include "sitekit/Escape.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/RequiredFields.h"
#include "sitekit/ScriptFile.h"
#include "sitekit/ShippingRules.h"
#include "sitekit/ShoppingcartFrontEnd.h"
#include "sitekit/SiteWriter.h"
#include "sitekit/TaxRegions.h"

namespace ShoppingcartProcessing {

namespace {

    QString php(const QString& text)
    {
        return Escape::phpString(text);
    }

    QString boolean(bool on)
    {
        return on ? QStringLiteral("true") : QStringLiteral("false");
    }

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

    // The same as a PHP literal.
    QString decimal(const QString& text)
    {
        return php(decimalText(text));
    }

    QString arrayOf(const QStringList& values)
    {
        return QStringLiteral("array(") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    }

    QString shippingRules()
    {
        const ShippingRules::Mode mode = ShippingRules::mode();
        if (mode == ShippingRules::Mode::None)
            return QStringLiteral("array('mode' => 'none')");
        const bool flat = mode == ShippingRules::Mode::Flat;
        const QList<ShippingRules::Range> ranges
            = flat ? QList<ShippingRules::Range> { ShippingRules::Range {} } : ShippingRules::ranges();
        QStringList methods;
        for (const ShippingRules::Method& method : ShippingRules::offeredMethods()) {
            QStringList prices;
            for (const ShippingRules::Range& range : ranges)
                prices << decimal(flat ? method.flatPrice : method.rangePrices[size_t(range.number - 1)]);
            methods << QStringLiteral("array('value' => %1, 'name' => %2, 'noship' => %3, 'prices' => %4)")
                           .arg(php(method.value), php(method.name), boolean(method.noShipping), arrayOf(prices));
        }
        QStringList uppers;
        for (const ShippingRules::Range& range : ranges) {
            if (!range.open && !flat)
                uppers << decimal(range.upperText);
        }
        const QString name = flat                  ? QStringLiteral("flat")
            : mode == ShippingRules::Mode::ByCount ? QStringLiteral("count")
                                                   : QStringLiteral("subtotal");
        return QStringLiteral("array('mode' => '%1', 'methods' => %2, 'uppers' => %3)")
            .arg(name, arrayOf(methods), arrayOf(uppers));
    }

    QString taxRules()
    {
        if (!project().prefs.SalesBox)
            return QStringLiteral("array('on' => false)");
        const TaxRegionTexts& tax = ShoppingcartFrontEnd.context().tax;
        const QList<TaxRegion> regions = readTaxRegions(tax.SalesExempt, tax.salesExemptList);
        QString taxed = QStringLiteral("null");
        // The region: the billing address's (the checkout posts it in the billing field of the regions' kind) where
        // the shopper gave one, else the region chosen on the cart page (X1).
        QStringList fields;
        if (!regions.isEmpty()) {
            QStringList codes;
            for (const TaxRegion& region : regions) {
                if (region.taxed)
                    codes << php(region.code);
            }
            taxed = arrayOf(codes);
            const char* kinds[] = { "BCity", "BState", "BCountry" };
            fields << php(QLatin1String(kinds[qBound(0, project().shoppingcart.salesExemptType, 2)]));
        }
        fields << php(QStringLiteral("X1"));
        return QStringLiteral("array('on' => true, 'rate' => %1, 'regions' => %2, 'fields' => %3, 'default' => %4)")
            .arg(decimal(project().prefs.SalesValue), taxed, arrayOf(fields), php(tax.defaultCode));
    }

    QString discountRules()
    {
        bool onCount = false;
        const QList<ShoppingcartBackend::AppliedLevel> levels = ShoppingcartBackend::discountLevels(&onCount);
        QStringList list;
        for (const ShoppingcartBackend::AppliedLevel& level : levels)
            list << QStringLiteral("array('start' => %1, 'level' => %2, 'percent' => %3)")
                        .arg(decimal(level.start), decimal(level.level), boolean(level.percent));
        return QStringLiteral("array('on' => %1, 'count' => %2, 'levels' => %3)")
            .arg(boolean(!levels.isEmpty()), boolean(onCount), arrayOf(list));
    }

    // The coupons: the order check asks the store's coupon lookup ("coupon.php", written beside the order scripts),
    // which keeps the list or names the list file on the server, so the cart page and the order go by one list, one
    // the merchant edits on the server without a build included.
    QString couponRules()
    {
        return project().shoppingcart.CouponsEnabled ? QStringLiteral("array('on' => true, 'lookup' => 'coupon.php')")
                                                     : QStringLiteral("array('on' => false)");
    }

    // The posted fields that must not be empty, whatever the checkout's required-field settings say, among those the
    // checkout asks for: a name (billing or shipping), the billing e-mail (a valid address), and a street where goods
    // ship.
    QString askedFields()
    {
        QStringList names, mails, streets;
        for (const RequiredFields::Field& field : RequiredFields::kFields) {
            if (!RequiredFields::shownOnCheckout(field))
                continue;
            const QString posted = QLatin1String(field.formField);
            if (posted == QLatin1String("BName") || posted == QLatin1String("Name"))
                names << php(posted);
            else if (posted == QLatin1String("BEmail"))
                mails << php(posted);
            else if (posted == QLatin1String("BStreet") || posted == QLatin1String("Street"))
                streets << php(posted);
        }
        return QStringLiteral("array('name' => %1, 'email' => %2, 'address' => %3)")
            .arg(arrayOf(names), arrayOf(mails), arrayOf(streets));
    }

} // namespace

QString CreateOrderRulesPHP()
{
    return ScriptFile::phpMarkerLine()
        + ProgramTemplate::fill(QStringLiteral("orderscripts/orderrules.php"),
            { ProgramTemplate::php("CURRENCY", project().shoppingcart.PayCurrency),
                ProgramTemplate::code("OWN_SHIPPING", boolean(project().prefs.indship)),
                ProgramTemplate::code("FEE",
                    project().shoppingcart.ProcessFee ? decimal(project().shoppingcart.ProcessFeeAmt)
                                                      : QStringLiteral("''")),
                ProgramTemplate::code("MINIMUM",
                    project().shoppingcart.MinOrder ? decimal(project().shoppingcart.MinOrderLimit)
                                                    : QStringLiteral("''")),
                ProgramTemplate::code("DISCOUNT", discountRules()), ProgramTemplate::code("COUPONS", couponRules()),
                ProgramTemplate::code("TAX", taxRules()), ProgramTemplate::code("SHIPPING", shippingRules()),
                ProgramTemplate::code("ASKED", askedFields()) });
}

QString CreateOrderItemsPHP()
{
    QStringList items;
    const auto& priced = ShoppingcartFrontEnd.pricedItems;
    for (auto it = priced.cbegin(); it != priced.cend(); ++it)
        items << QStringLiteral("%1 => array('cost' => %2, 'ship' => %3, 'name' => %4)")
                     .arg(php(it.key()), decimal(it->cost), decimal(it->ship), php(it->name));
    // One item a line, each indented in the array.
    const QString margin(4, QLatin1Char(' '));
    const QString list
        = QStringLiteral("array(\n") + margin + items.join(QStringLiteral(",\n") + margin) + QStringLiteral("\n)");
    return ScriptFile::phpMarkerLine()
        + ProgramTemplate::fill(
            QStringLiteral("orderscripts/orderitems.php"), { ProgramTemplate::code("ITEMS", list) });
}

QString CreateOrderAdHocPHP()
{
    QJsonObject items;
    for (const AdHocRecord& record : adHocRecords()) {
        items.insert(record.number,
            QJsonObject { { QStringLiteral("cost"), decimalText(record.cost) },
                { QStringLiteral("ship"), decimalText(record.ship) }, { QStringLiteral("typed"), record.typedCost },
                { QStringLiteral("name"), record.name } });
    }
    // JSON holds no line end of its own (they are escaped in its strings), so the data is the one line after the
    // exit line.
    const QString json = QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact));
    return ScriptFile::phpMarkerLine()
        + ProgramTemplate::fill(
            QStringLiteral("orderscripts/orderadhoc.php"), { ProgramTemplate::code("ITEMS", json) });
}

namespace {

    // Whether the order scripts' shared routines at the path read the ad hoc items as data.
    bool readsAdHocItemsAsData(const QString& orderKitPath)
    {
        QFile file(orderKitPath);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("function kx_adhoc_items()");
    }

} // namespace

AdHocPublished publishAdHocItems()
{
    const SiteWriter output(project().prefs.outputFolder);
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
        return ScriptFile::write(QLatin1String(kAdHocRulesFile), CreateOrderAdHocPHP().toUtf8(), false)
            ? AdHocPublished::Sellable
            : AdHocPublished::NeedsBuild;
    }
    // Order scripts of an older build, or none yet where the checkout is to post to them: only a build makes the
    // scripts that know the item.
    if (marked("orderrules.php"))
        return AdHocPublished::NeedsBuild;
    switch (CheckoutForm::orderTarget()) {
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

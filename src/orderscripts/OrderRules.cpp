#include "orderscripts/OrderRules.h"

#include <QFile>
#include <QRegularExpression>

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "platform/AppPaths.h"
#include "platform/FrameworkText.h"
#include "sitekit/AdHocRecords.h"
#include "sitekit/CartDiscounts.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/Escape.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ScriptFile.h"
#include "sitekit/ShippingRules.h"
#include "sitekit/ShoppingcartFrontEnd.h"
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

    // A number as the pages' scripts read it, written as plain decimal text for the check, which reads at most six
    // decimals: a longer one (a price typed as 12.499999999999998) is written rounded to six, as the pages round it
    // to cents all the same.
    QString decimal(const QString& text)
    {
        const QString literal = CartScript::number(text);
        static const QRegularExpression plain(QStringLiteral("^-?\\d*(\\.\\d{0,6})?$"));
        if (plain.match(literal).hasMatch())
            return php(literal);
        QString fixed = QString::number(fw::val(literal), 'f', 6);
        while (fixed.contains(QLatin1Char('.')) && (fixed.endsWith(QLatin1Char('0')) || fixed.endsWith(QLatin1Char('.'))))
            fixed.chop(1);
        return php(fixed);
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
        const QList<ShippingRules::Range> ranges = flat ? QList<ShippingRules::Range> { ShippingRules::Range {} }
                                                        : ShippingRules::ranges();
        QStringList methods;
        for (const ShippingRules::Method& method : ShippingRules::offeredMethods()) {
            QStringList prices;
            for (const ShippingRules::Range& range : ranges)
                prices << decimal(flat ? method.flatPrice : method.rangePrices[size_t(range.number - 1)]);
            methods << QStringLiteral("array('value' => %1, 'noship' => %2, 'prices' => %3)")
                           .arg(php(method.value), boolean(method.noShipping), arrayOf(prices));
        }
        QStringList uppers;
        for (const ShippingRules::Range& range : ranges) {
            if (!range.open && !flat)
                uppers << decimal(range.upperText);
        }
        const QString name = flat ? QStringLiteral("flat")
            : mode == ShippingRules::Mode::ByCount ? QStringLiteral("count")
                                                   : QStringLiteral("subtotal");
        return QStringLiteral("array('mode' => '%1', 'methods' => %2, 'uppers' => %3)")
            .arg(name, arrayOf(methods), arrayOf(uppers));
    }

    QString taxRules()
    {
        if (!prefs.SalesBox)
            return QStringLiteral("array('on' => false)");
        const QList<TaxRegion> regions = readTaxRegions(shoppingcart.SalesExempt, shoppingcart.salesExemptList);
        QString taxed = QStringLiteral("null");
        QStringList fields { php(QStringLiteral("X1")) };
        if (!regions.isEmpty()) {
            QStringList codes;
            for (const TaxRegion& region : regions) {
                if (region.taxed)
                    codes << php(region.code);
            }
            taxed = arrayOf(codes);
            // The checkout posts the region in the billing field of the regions' kind.
            const char* kinds[] = { "BCity", "BState", "BCountry" };
            fields << php(QLatin1String(kinds[qBound(0, shoppingcart.salesExemptType, 2)]));
        }
        return QStringLiteral("array('on' => true, 'rate' => %1, 'regions' => %2, 'fields' => %3, 'default' => %4)")
            .arg(decimal(prefs.SalesValue), taxed, arrayOf(fields), php(shoppingcart.SalesExemptDefaultValue));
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

    // The coupons as the lookup script knows them: the merchant's list kept with the program, line by line in its
    // order (a code may stand on several lines), or the list file on the server that the coupon setting names.
    QString couponRules()
    {
        if (!shoppingcart.CouponsEnabled)
            return QStringLiteral("array('on' => false)");
        const QString location = shoppingcart.couponsPath.trimmed();
        static const QRegularExpression absolute(QStringLiteral(R"(^(/|\\\\|[A-Za-z]:[\\/]))"));
        if (absolute.match(location).hasMatch())
            return QStringLiteral("array('on' => true, 'list' => array(), 'file' => %1)").arg(php(location));
        QFile file(AppPaths::userDataFile(QStringLiteral("coupon.txt")));
        QStringList list;
        if (file.open(QIODevice::ReadOnly)) {
            static const QRegularExpression lineEnd(QStringLiteral("\\r\\n|\\r|\\n"));
            for (const QString& raw : QString::fromUtf8(file.readAll()).split(lineEnd)) {
                const QStringList fields = raw.trimmed().split(QLatin1Char(','));
                if (fields.size() < 4 || fields[0].isEmpty())
                    continue;
                list << QStringLiteral("array('code' => %1, 'type' => %2, 'value' => %3, 'expiry' => %4)")
                            .arg(php(fields[0]), php(fields[1]), php(fields[2]), php(fields[3]));
            }
        }
        return QStringLiteral("array('on' => true, 'list' => %1, 'file' => '')").arg(arrayOf(list));
    }

    QString adHocRules()
    {
        QStringList list;
        for (const AdHocRecord& record : adHocRecords()) {
            list << QStringLiteral("%1 => array('cost' => %2, 'ship' => %3, 'typed' => %4)")
                        .arg(php(record.number), decimal(record.cost), decimal(record.ship), boolean(record.typedCost));
        }
        return arrayOf(list);
    }

} // namespace

QString CreateOrderRulesPHP()
{
    return ScriptFile::phpMarkerLine()
        + ProgramTemplate::fill(QStringLiteral("orderscripts/orderrules.php"),
            { ProgramTemplate::php("CURRENCY", shoppingcart.PayCurrency), ProgramTemplate::code("OWN_SHIPPING", boolean(prefs.indship)),
                ProgramTemplate::code("FEE", shoppingcart.ProcessFee ? decimal(shoppingcart.ProcessFeeAmt) : QStringLiteral("''")),
                ProgramTemplate::code("MINIMUM", shoppingcart.MinOrder ? decimal(shoppingcart.MinOrderLimit) : QStringLiteral("''")),
                ProgramTemplate::code("DISCOUNT", discountRules()), ProgramTemplate::code("COUPONS", couponRules()),
                ProgramTemplate::code("TAX", taxRules()), ProgramTemplate::code("SHIPPING", shippingRules()),
                ProgramTemplate::code("ADHOC", adHocRules()) });
}

QString CreateOrderItemsPHP()
{
    QStringList items;
    const auto& priced = ShoppingcartFrontEnd.pricedItems;
    for (auto it = priced.cbegin(); it != priced.cend(); ++it)
        items << QStringLiteral("%1 => array('cost' => %2, 'ship' => %3)")
                     .arg(php(it.key()), decimal(it->cost), decimal(it->ship));
    const QString path = QStringLiteral("orderscripts/orderitems.php");
    return ScriptFile::phpMarkerLine()
        + ProgramTemplate::fill(path,
            { ProgramTemplate::code("ITEMS",
                items.join(QStringLiteral(",\n") + QString(OrderText::column(path, "ITEMS"), QLatin1Char(' ')))) });
}

} // namespace ShoppingcartProcessing

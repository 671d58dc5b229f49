#include "orderscripts/OrderMailPreview.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/OrderCodeParts.h"
#include "platform/FrameworkText.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/ShippingRules.h"
#include "sitekit/SiteRun.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace OrderMailPreview {

namespace {

    // The sample item's own shipping, where each item carries its own: 1.20 an item.
    constexpr int kOwnShippingEach = 120;

    // A price or a bound as the cart's scripts and the order script read it, in whole cents.
    int centsOf(const QString& text)
    {
        return int(std::llround(fw::val(CartScript::number(text)) * 100));
    }

    // What the store charges to ship an order of `count` items worth `subtotal` cents (after the fee and the
    // discount), as the order script works it out: the first shipping method's price, the one for the whole order or
    // for the range the count or the subtotal falls in; each item's own shipping (`ownShipping` in all) where the
    // items carry their own; nothing where the store does not ship or the first method is the one without shipping.
    int shippingCharged(const SiteRun& run, int count, int subtotal, int ownShipping)
    {
        const ShippingRules::Mode mode = ShippingRules::mode(run);
        const QList<ShippingRules::Method> methods = ShippingRules::offeredMethods(run);
        if (mode == ShippingRules::Mode::None || methods.isEmpty())
            return run.project().prefs.indship ? ownShipping : 0;
        const ShippingRules::Method& method = methods.first();
        if (method.noShipping)
            return 0;
        if (mode == ShippingRules::Mode::Flat)
            return std::max(0, centsOf(method.flatPrice));
        // The first range the value is within; the last one takes every larger value.
        const QList<ShippingRules::Range> ranges = ShippingRules::ranges(run);
        qsizetype chosen = 0;
        while (chosen < ranges.size() - 1) {
            const ShippingRules::Range& range = ranges.at(chosen);
            const bool within = mode == ShippingRules::Mode::ByCount
                ? count <= fw::val(CartScript::number(range.upperText))
                : subtotal <= centsOf(range.upperText);
            if (within)
                break;
            ++chosen;
        }
        return std::max(0, centsOf(method.rangePrices[size_t(ranges.at(chosen).number - 1)]));
    }

    // The sample order of the window's help: one item "product1 desc1", 5 at 15, a sales tax of 12 where the store
    // charges tax, the shipping the store charges for it by its first shipping method (or 1.20 an item where each
    // item has its own shipping; none where the store does not ship), and the sample customer. Its amounts add up as
    // the server's do, so the total is their sum.
    ShoppingcartProcessing::MailOrder sampleOrder(const SiteRun& run, const QDate& today)
    {
        ShoppingcartProcessing::MailOrder order;
        // The numbers of the first order of a new site.
        order.transaction = QString::number(ShoppingcartProcessing::kTransactionCounterSeed + 1);
        order.order = QString::number(ShoppingcartProcessing::kOrderCounterSeed + 1);
        // As PHP's date("F j, Y, g:i a") writes it.
        order.orderedOn
            = QLocale::c().toString(QDateTime(today, QTime(14, 30)), QStringLiteral("MMMM d, yyyy, h:mm ap"));
        order.items = { { QStringLiteral("1"), QStringLiteral("product1 desc1"), 1500, 5, QString() } };
        int goods = 0;
        for (const auto& item : std::as_const(order.items))
            goods += item.cents * item.quantity;
        const int fee = run.project().shoppingcart.ProcessFee ? 150 : 0;
        const int discount = run.project().shoppingcart.Discount || run.project().shoppingcart.CouponsEnabled ? 500 : 0;
        if (discount > 0 && run.project().shoppingcart.CouponsEnabled)
            order.coupon = QStringLiteral("SAVE5");
        const int tax = run.project().prefs.SalesBox ? 1200 : 0;
        int count = 0;
        for (const auto& item : std::as_const(order.items))
            count += item.quantity;
        const int shippingCost = shippingCharged(run, count, goods + fee - discount, count * kOwnShippingEach);
        const QList<ShippingRules::Method> methods = ShippingRules::offeredMethods(run);
        order.method = methods.isEmpty() ? QStringLiteral("Ground") : methods.first().name;
        order.figures = { { QStringLiteral("goods"), goods }, { QStringLiteral("fee"), fee },
            { QStringLiteral("discount"), discount }, { QStringLiteral("tax"), tax },
            { QStringLiteral("shipping"), shippingCost },
            { QStringLiteral("total"), goods + fee - discount + tax + shippingCost } };
        order.posted = {
            { QStringLiteral("Name"), QStringLiteral("Customer Name") },
            { QStringLiteral("Street"), QStringLiteral("Customer Shipping Street") },
            { QStringLiteral("City"), QStringLiteral("Customer Shipping City") },
            { QStringLiteral("State"), QStringLiteral("Customer Shipping State") },
            { QStringLiteral("Zip"), QStringLiteral("Customer Shipping Zip") },
            { QStringLiteral("Country"), QStringLiteral("Customer Shipping Country") },
            { QStringLiteral("Phone"), QStringLiteral("Customer Shipping Phone") },
            { QStringLiteral("Fax"), QStringLiteral("Customer Shipping Fax") },
            { QStringLiteral("BName"), QStringLiteral("Customer Billing Name") },
            { QStringLiteral("BStreet"), QStringLiteral("Customer Billing Street") },
            { QStringLiteral("BCity"), QStringLiteral("Customer Billing City") },
            { QStringLiteral("BState"), QStringLiteral("Customer Billing State") },
            { QStringLiteral("BZip"), QStringLiteral("Customer Billing Zip") },
            { QStringLiteral("BCountry"), QStringLiteral("Customer Billing Country") },
            { QStringLiteral("BPhone"), QStringLiteral("Customer Billing Phone") },
            { QStringLiteral("BFax"), QStringLiteral("Customer Billing Fax") },
            { QStringLiteral("BEmail"), QStringLiteral("Customer Billing Email") },
            { QStringLiteral("BCompany"), QStringLiteral("Customer Billing Company") },
            { QStringLiteral("Bill_Type"), QStringLiteral("Visa") },
            { QStringLiteral("CCnumber"), QStringLiteral("123123123123") },
            { QStringLiteral("CCdate"), QStringLiteral("02/2003") },
            { QStringLiteral("theComments"), QStringLiteral("Very nice site!!") },
        };
        return order;
    }

} // namespace

QString preview(const Labels& labels, const QDate& today)
{
    // The mail as the build would write it with the labels the window shows, which may not be saved yet.
    const SiteRun run = SiteRun::forOneWriter(std::make_unique<BuildSnapshot>([&labels](BuildSnapshot::Copy& copy) {
        QString* const stored[] = { &copy.shoppingcart.PHPProcess1Text, &copy.shoppingcart.PHPProcess2Text,
            &copy.shoppingcart.PHPProcess3Text, &copy.shoppingcart.PHPProcess4Text, &copy.shoppingcart.PHPProcess5Text,
            &copy.shoppingcart.PHPProcess6Text, &copy.shoppingcart.PHPProcess7Text };
        for (size_t i = 0; i < labels.size(); ++i)
            *stored[i] = labels[i];
    }));
    return ShoppingcartProcessing::orderMailText(run, sampleOrder(run, today)).trimmed();
}

} // namespace OrderMailPreview

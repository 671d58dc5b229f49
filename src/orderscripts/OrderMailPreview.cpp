#include "orderscripts/OrderMailPreview.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/OrderCodeParts.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/ShippingRules.h"

#include <QDateTime>
#include <QLocale>

namespace OrderMailPreview {

namespace {

    // The sample order of the window's help: one item "product1 desc1", 5 at 15, a sales tax of 12 where the store
    // charges tax, the store's first shipping method where it ships, and the sample customer. Its amounts add up as
    // the server's do, so the total is their sum.
    ShoppingcartProcessing::MailOrder sampleOrder(const QDate& today)
    {
        ShoppingcartProcessing::MailOrder order;
        order.transaction = QStringLiteral("10");
        order.order = QStringLiteral("1");
        // As PHP's date("F j, Y, g:i a") writes it.
        order.orderedOn
            = QLocale::c().toString(QDateTime(today, QTime(14, 30)), QStringLiteral("MMMM d, yyyy, h:mm ap"));
        order.items = { { QStringLiteral("1"), QStringLiteral("product1 desc1"), 1500, 5, QString() } };
        int goods = 0;
        for (const auto& item : std::as_const(order.items))
            goods += item.cents * item.quantity;
        const int fee = project().shoppingcart.ProcessFee ? 150 : 0;
        const int discount = project().shoppingcart.Discount || project().shoppingcart.CouponsEnabled ? 500 : 0;
        if (discount > 0 && project().shoppingcart.CouponsEnabled)
            order.coupon = QStringLiteral("SAVE5");
        const int tax = project().prefs.SalesBox ? 1200 : 0;
        const int shippingCost = 600;
        const QList<ShippingRules::Method> methods = ShippingRules::offeredMethods();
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
    const BuildSnapshot withLabels([&labels](BuildSnapshot::Copy& copy) {
        QString* const stored[] = { &copy.shoppingcart.PHPProcess1Text, &copy.shoppingcart.PHPProcess2Text,
            &copy.shoppingcart.PHPProcess3Text, &copy.shoppingcart.PHPProcess4Text, &copy.shoppingcart.PHPProcess5Text,
            &copy.shoppingcart.PHPProcess6Text, &copy.shoppingcart.PHPProcess7Text };
        for (size_t i = 0; i < labels.size(); ++i)
            *stored[i] = labels[i];
    });
    return ShoppingcartProcessing::orderMailText(sampleOrder(today)).trimmed();
}

} // namespace OrderMailPreview

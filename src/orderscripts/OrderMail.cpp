#include "orderscripts/OrderCodeParts.h"
#include "orderscripts/ShoppingcartProcessing.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "orderscripts/SecureMailMode.h"
#include "sitekit/Escape.h"

namespace ShoppingcartProcessing {

namespace T = ProgramTemplate;
using OrderText::block;
using OrderText::column;
using OrderText::php;

namespace {

    const QString kMail = QStringLiteral("orderscripts/mail.php");
    const QString kShipping = QStringLiteral("orderscripts/mail-shipping.php");
    const QString kBilling = QStringLiteral("orderscripts/mail-billing.php");
    const QString kCard = QStringLiteral("orderscripts/mail-card.php");
    const QString kDeliverMail = QStringLiteral("orderscripts/deliver-mail.php");

    QString subject()
    {
        return php(Escape::mailHeader(prefs.phpsubject));
    }

    bool anyPaymentType()
    {
        for (int i = 10; i <= 16; ++i) {
            if (prefs.BI[i])
                return true;
        }
        return false;
    }

    bool shipping()
    {
        return !prefs.NoShip || prefs.indship || prefs.oneship || prefs.SomeShip || shoppingcart.SomeShip2;
    }

    struct Field {
        int index;
        const char* name;
    };

    // A PHP array of posted fields and their labels in the mail.
    QString fieldList(const QStringList& pairs)
    {
        return QStringLiteral("array(") + pairs.join(QStringLiteral(", ")) + QLatin1Char(')');
    }

    // A key and its label in the mail. The label is a double-quoted string, as the mail's other texts are: a line end
    // in it is written as an escape, so the page's line ends do not change it.
    QString pair(const QString& key, const QString& label)
    {
        return php(key) + QStringLiteral(" => \"") + Escape::phpDoubleQuoted(label) + QLatin1Char('"');
    }

    // A line of the mail's own text, where the setting gives one.
    QString textLine(const QString& text, int indent)
    {
        if (text.isEmpty())
            return QString();
        return block(QStringLiteral("orderscripts/mail-line.php"), indent, { T::phpDoubleQuoted("TEXT", text) });
    }

    // The amounts the order code worked out ($kx_check) that the mail shows, each with its label.
    QString amounts()
    {
        QStringList l;
        if (shipping())
            l << pair(QStringLiteral("shipping"), prefs.TextShipTotal);
        if (prefs.SalesBox)
            l << pair(QStringLiteral("tax"), prefs.SalesTitle);
        if (shoppingcart.ProcessFee)
            l << pair(QStringLiteral("fee"), shoppingcart.ProcessFeeText + QLatin1Char(' '));
        l << pair(QStringLiteral("total"), prefs.TextTotal);
        return fieldList(l);
    }

    QString shippingSection(int indent)
    {
        if (!prefs.SI[0])
            return QString();
        QStringList fields;
        const Field all[] = { { 1, "Name" }, { 2, "Street" }, { 3, "City" }, { 4, "State" }, { 5, "Zip" }, { 6, "Country" },
            { 7, "Phone" }, { 8, "Fax" } };
        for (const Field& f : all) {
            if (prefs.SI[f.index])
                fields << pair(QLatin1String(f.name), shoppingcart.SIText[f.index]);
        }
        const QString same = prefs.SISameBI
            ? block(QStringLiteral("orderscripts/mail-same-as-billing.php"), column(kShipping, "SAME_AS_BILLING", indent),
                { T::phpDoubleQuoted("TEXT", shoppingcart.SISameBIText) })
            : QString();
        return block(kShipping, indent,
            { T::phpDoubleQuoted("HEAD", shoppingcart.SIHeadtext), T::code("SAME_AS_BILLING", same),
                T::code("FIELDS", fieldList(fields)) });
    }

    QString commentSection(int indent)
    {
        if (!prefs.CommentsBox)
            return QString();
        return block(QStringLiteral("orderscripts/mail-comments.php"), indent,
            { T::phpDoubleQuoted("LABEL", shoppingcart.PHPProcess7Text) });
    }

    // The customer's copy, sent before any card data is added.
    QString customerCopy(int indent)
    {
        if (!prefs.ClientEmail)
            return QString();
        const QString footer = prefs.ClientEmailFooter.isEmpty()
            ? QString()
            : QStringLiteral(" . \"") + Escape::phpDoubleQuoted(prefs.ClientEmailFooter) + QLatin1Char('"');
        return block(QStringLiteral("orderscripts/mail-copy.php"), indent,
            { T::code("SUBJECT", subject()), T::code("FOOTER", footer) });
    }

    // The card lines: the number's last four digits and the expiry; the whole number too, kept apart for the
    // merchant's GnuPG copy. The security code is never written down.
    QString cardLines(int indent)
    {
        if (!anyPaymentType())
            return QString();
        const QList<T::Value> labels { T::phpDoubleQuoted("NUMBER", shoppingcart.biccnText),
            T::phpDoubleQuoted("EXPIRY", shoppingcart.BIcceText) };
        const QString full = secureMailMode() == SecureMailMode::GnuPG
            ? block(QStringLiteral("orderscripts/mail-card-full.php"), column(kCard, "FULL_NUMBER", indent), labels)
            : QString();
        return block(kCard, indent, labels + QList<T::Value> { T::code("FULL_NUMBER", full) });
    }

    // The billing address, the payment type, the customer's copy and the card lines.
    QString billingSection(int indent)
    {
        if (!prefs.BI[0])
            return QString();
        QStringList fields;
        const Field all[] = { { 1, "BName" }, { 2, "BStreet" }, { 3, "BCity" }, { 4, "BState" }, { 5, "BZip" },
            { 6, "BCountry" }, { 7, "BPhone" }, { 8, "BFax" }, { 9, "BEmail" }, { 18, "BCompany" } };
        for (const Field& f : all) {
            if (prefs.BI[f.index])
                fields << pair(QLatin1String(f.name), shoppingcart.BIText[f.index]);
        }
        if (anyPaymentType())
            fields << pair(QStringLiteral("Bill_Type"), shoppingcart.biPMText);
        return block(kBilling, indent,
            { T::phpDoubleQuoted("HEAD", shoppingcart.BIHeadText), T::code("FIELDS", fieldList(fields)),
                T::code("COPY", customerCopy(column(kBilling, "COPY", indent))),
                T::code("CARD", cardLines(column(kBilling, "CARD", indent))) });
    }

    // The print-out, or the merchant's mail after the secure-mail section made its text.
    QString delivery(int indent)
    {
        if (prefs.BevelPHPprint)
            return block(QStringLiteral("orderscripts/deliver-print.php"), indent,
                { T::php("COMMAND", prefs.phpPrint_Unix ? QStringLiteral("/usr/bin/lpr") : QStringLiteral("lpr")) });
        return block(kDeliverMail, indent,
            { T::code("MERCHANT_COPY", CreatePHPSecureEmail(column(kDeliverMail, "MERCHANT_COPY", indent))),
                T::php("TO", Escape::mailHeader(prefs.phpto)), T::code("SUBJECT", subject()),
                T::code("ATTACH", shoppingcart.emailasattachment ? QStringLiteral("true") : QStringLiteral("false")) });
    }

} // namespace

QString orderMailBlock(int indent)
{
    const auto at = [indent](const char* name) { return column(kMail, name, indent); };
    return block(kMail, indent,
        { T::code("NUMBERS",
              shoppingcart.ordernum ? block(QStringLiteral("orderscripts/mail-numbers.php"), at("NUMBERS")) : QString()),
            T::php("FROM", Escape::mailHeader(prefs.phpfrom)),
            T::code("FROM_SHOPPER",
                shoppingcart.FromClient ? block(QStringLiteral("orderscripts/mail-from-shopper.php"), at("FROM_SHOPPER"))
                                        : QString()),
            T::code("HEADER", textLine(prefs.ClientEmailHeader, at("HEADER"))),
            T::phpDoubleQuoted("LEAD_IN", shoppingcart.PHPProcess1Text),
            T::phpDoubleQuoted("ORDERED_ON", shoppingcart.PHPProcess2Text),
            T::phpDoubleQuoted("ITEM", shoppingcart.PHPProcess3Text),
            T::code("ITEM_NAME", shoppingcart.CartProductID ? QStringLiteral("$xn[$i] . \" \" . $xd[$i]") : QStringLiteral("$xd[$i]")),
            T::phpDoubleQuoted("COST", shoppingcart.PHPProcess4Text),
            T::phpDoubleQuoted("QUANTITY", shoppingcart.PHPProcess5Text),
            T::phpDoubleQuoted("ORDERED", shoppingcart.PHPProcess6Text),
            T::code("ITEM_COMMENT", prefs.Comments ? QStringLiteral(" . \" \" . $xf[$i] . \" \"") : QString()),
            T::code("SHIPPING_METHOD",
                shipping() ? block(QStringLiteral("orderscripts/mail-shipping-method.php"), at("SHIPPING_METHOD"),
                                 { T::phpDoubleQuoted("LABEL", shoppingcart.TextShipType) })
                           : QString()),
            T::code("AMOUNTS", amounts()), T::code("SHIPPING", shippingSection(at("SHIPPING"))),
            T::code("COMMENTS", commentSection(at("COMMENTS"))), T::code("BILLING", billingSection(at("BILLING"))),
            T::code("FOOTER", textLine(prefs.ClientEmailFooter, at("FOOTER"))),
            T::code("DELIVERY", delivery(at("DELIVERY"))) });
}

} // namespace ShoppingcartProcessing

#include "orderscripts/OrderCodeParts.h"
#include "orderscripts/ShoppingcartProcessing.h"

#include <QRegularExpression>

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "orderscripts/SecureMailMode.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"

namespace ShoppingcartProcessing {

namespace T = ProgramTemplate;
using OrderText::block;
using OrderText::column;

namespace {

    const QString kMail = QStringLiteral("orderscripts/mail.php");
    const QString kShipping = QStringLiteral("orderscripts/mail-shipping.php");
    const QString kBilling = QStringLiteral("orderscripts/mail-billing.php");
    const QString kCard = QStringLiteral("orderscripts/mail-card.php");
    const QString kDeliverMail = QStringLiteral("orderscripts/deliver-mail.php");

    QString subjectText()
    {
        return Escape::mailHeader(project().prefs.phpsubject);
    }

    bool shipping()
    {
        return !project().prefs.NoShip || project().prefs.indship || project().prefs.oneship || project().prefs.SomeShip
            || project().shoppingcart.SomeShip2;
    }

    struct Field {
        int index;
        const char* name;
    };

    // A posted field or a figure of the order, and its label in the mail.
    struct MailLabel {
        QString key;
        QString label;
    };

    // A key and its label in the mail. The label is a double-quoted string, as the mail's other texts are: a line end
    // in it is written as an escape, so the page's line ends do not change it.
    T::Code pair(const QString& key, const QString& label)
    {
        return T::phpEntry(T::phpLiteral(key), T::phpDoubleQuotedLiteral(label));
    }

    // A line of the mail's own text, where the setting gives one.
    T::Code textLine(const QString& text, int indent)
    {
        if (text.isEmpty())
            return T::Code();
        return block(QStringLiteral("orderscripts/mail-line.php"), indent, { T::phpDoubleQuoted("TEXT", text) });
    }

    // The amounts the order code worked out ($kx_check) that the mail shows, each with its label, in the order of
    // their lines: the goods, fee, discount, tax and shipping add up to the total.
    QList<MailLabel> amountLabels()
    {
        QList<MailLabel> l { { QStringLiteral("goods"), QStringLiteral("Subtotal") } };
        if (project().shoppingcart.ProcessFee)
            l.append({ QStringLiteral("fee"), project().shoppingcart.ProcessFeeText + QLatin1Char(' ') });
        l.append({ QStringLiteral("discount"), project().shoppingcart.DiscountCheckoutText });
        if (project().prefs.SalesBox)
            l.append({ QStringLiteral("tax"), project().prefs.SalesTitle });
        if (shipping())
            l.append({ QStringLiteral("shipping"), project().prefs.TextShipTotal });
        l.append({ QStringLiteral("total"), project().prefs.TextTotal });
        return l;
    }

    // A PHP array of posted fields (or figures) and their labels in the mail.
    T::Code labelList(const QList<MailLabel>& labels)
    {
        QList<T::Code> pairs;
        for (const MailLabel& l : labels)
            pairs << pair(l.key, l.label);
        return T::phpArray(pairs);
    }

    // The mail's texts of an item line, and whether its number and the shopper's note to it are mailed.
    T::Code itemTexts()
    {
        return T::phpArray({ pair(QStringLiteral("item"), project().shoppingcart.PHPProcess3Text),
            pair(QStringLiteral("cost"), project().shoppingcart.PHPProcess4Text),
            pair(QStringLiteral("quantity"), project().shoppingcart.PHPProcess5Text),
            pair(QStringLiteral("ordered"), project().shoppingcart.PHPProcess6Text),
            T::phpEntry(T::fixed("'number'"), T::boolean(project().shoppingcart.CartProductID)),
            T::phpEntry(T::fixed("'comments'"), T::boolean(project().prefs.Comments)) });
    }

    QList<MailLabel> shippingFields()
    {
        QList<MailLabel> fields;
        const Field all[] = { { 1, "Name" }, { 2, "Street" }, { 3, "City" }, { 4, "State" }, { 5, "Zip" },
            { 6, "Country" }, { 7, "Phone" }, { 8, "Fax" } };
        for (const Field& f : all) {
            if (project().prefs.SI[f.index])
                fields.append({ QLatin1String(f.name), project().shoppingcart.SIText[f.index] });
        }
        return fields;
    }

    QList<MailLabel> billingFields()
    {
        QList<MailLabel> fields;
        const Field all[] = { { 1, "BName" }, { 2, "BStreet" }, { 3, "BCity" }, { 4, "BState" }, { 5, "BZip" },
            { 6, "BCountry" }, { 7, "BPhone" }, { 8, "BFax" }, { 9, "BEmail" }, { 18, "BCompany" } };
        for (const Field& f : all) {
            if (project().prefs.BI[f.index])
                fields.append({ QLatin1String(f.name), project().shoppingcart.BIText[f.index] });
        }
        if (OrderText::anyPaymentType())
            fields.append({ QStringLiteral("Bill_Type"), project().shoppingcart.biPMText });
        return fields;
    }

    T::Code shippingSection(int indent)
    {
        if (!project().prefs.SI[0])
            return T::Code();
        const T::Code same = project().prefs.SISameBI ? block(QStringLiteral("orderscripts/mail-same-as-billing.php"),
                                 column(kShipping, "SAME_AS_BILLING", indent),
                                 { T::phpDoubleQuoted("TEXT", project().shoppingcart.SISameBIText) })
                                                      : T::Code();
        return block(kShipping, indent,
            { T::phpDoubleQuoted("HEAD", project().shoppingcart.SIHeadtext), T::code("SAME_AS_BILLING", same),
                T::code("FIELDS", labelList(shippingFields())) });
    }

    T::Code commentSection(int indent)
    {
        if (!project().prefs.CommentsBox)
            return T::Code();
        return block(QStringLiteral("orderscripts/mail-comments.php"), indent,
            { T::phpDoubleQuoted("LABEL", project().shoppingcart.PHPProcess7Text) });
    }

    // The customer's copy, sent before any card data is added.
    T::Code customerCopy(int indent)
    {
        if (!project().prefs.ClientEmail)
            return T::Code();
        // The mail's text, with the footer where the settings give one.
        T::Script body;
        body << "$my_body";
        if (!project().prefs.ClientEmailFooter.isEmpty())
            body << " . " << T::phpDoubleQuotedLiteral(project().prefs.ClientEmailFooter);
        return block(QStringLiteral("orderscripts/mail-copy.php"), indent,
            { T::php("SUBJECT", subjectText()), T::code("BODY", body) });
    }

    // The card lines: the number's last four digits and the expiry; the whole number too, kept apart for the
    // merchant's GnuPG copy. The security code is never written down.
    T::Code cardLines(int indent)
    {
        if (!OrderText::anyPaymentType())
            return T::Code();
        const QList<T::Value> labels { T::phpDoubleQuoted("NUMBER", project().shoppingcart.biccnText),
            T::phpDoubleQuoted("EXPIRY", project().shoppingcart.BIcceText) };
        const T::Code full = secureMailMode() == SecureMailMode::GnuPG
            ? block(QStringLiteral("orderscripts/mail-card-full.php"), column(kCard, "FULL_NUMBER", indent), labels)
            : T::Code();
        return block(kCard, indent, labels + QList<T::Value> { T::code("FULL_NUMBER", full) });
    }

    // The billing address, the payment type, the customer's copy and the card lines.
    T::Code billingSection(int indent)
    {
        if (!project().prefs.BI[0])
            return T::Code();
        return block(kBilling, indent,
            { T::phpDoubleQuoted("HEAD", project().shoppingcart.BIHeadText),
                T::code("FIELDS", labelList(billingFields())),
                T::code("COPY", customerCopy(column(kBilling, "COPY", indent))),
                T::code("CARD", cardLines(column(kBilling, "CARD", indent))) });
    }

    // The print-out, or the merchant's mail after the secure-mail section made its text.
    T::Code delivery(int indent)
    {
        if (project().prefs.BevelPHPprint)
            return block(QStringLiteral("orderscripts/deliver-print.php"), indent,
                { T::php("COMMAND",
                    project().prefs.phpPrint_Unix ? QStringLiteral("/usr/bin/lpr") : QStringLiteral("lpr")) });
        return block(kDeliverMail, indent,
            { T::code("MERCHANT_COPY", CreatePHPSecureEmail(column(kDeliverMail, "MERCHANT_COPY", indent))),
                T::php("TO", Escape::mailHeader(project().prefs.phpto)), T::php("SUBJECT", subjectText()),
                T::code("ATTACH", T::boolean(project().shoppingcart.emailasattachment)) });
    }

    // ---- The same mail written here, as orderkit.php's routines write it.

    const QString kRule64 = QString(64, QLatin1Char('*'));
    const QString kRule36 = QString(36, QLatin1Char('*'));

    // PHP's rtrim of its default characters.
    QString rtrimmed(const QString& text)
    {
        qsizetype end = text.size();
        static const QString trimmed = QStringLiteral(" \t\n\r\v") + QChar(0);
        while (end > 0 && trimmed.contains(text.at(end - 1)))
            --end;
        return text.left(end);
    }

    // kx_one_line: every run of control characters one blank, blanks trimmed.
    QString oneLine(const QString& text)
    {
        static const QRegularExpression controls(QStringLiteral("[\\x{0}-\\x{1f}\\x{7f}]+"));
        QString line = text;
        line.replace(controls, QStringLiteral(" "));
        qsizetype start = 0;
        while (start < line.size() && line.at(start) == QLatin1Char(' '))
            ++start;
        return rtrimmed(line.mid(start));
    }

    // kx_quoted.
    QString quoted(const QString& label, const QString& text)
    {
        QString out = rtrimmed(label).isEmpty() ? QString() : rtrimmed(label) + QLatin1Char('\n');
        QString body = text;
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        while (body.startsWith(QLatin1Char('\n')))
            body.remove(0, 1);
        while (body.endsWith(QLatin1Char('\n')))
            body.chop(1);
        if (body.isEmpty())
            return out;
        static const QRegularExpression controls(QStringLiteral("[\\x{0}-\\x{1f}\\x{7f}]+"));
        for (QString line : body.split(QLatin1Char('\n'))) {
            line.replace(controls, QStringLiteral(" "));
            out += rtrimmed(QStringLiteral("> ") + line) + QLatin1Char('\n');
        }
        return out;
    }

    // kx_money.
    QString money(int cents)
    {
        return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(std::abs(cents) / 100) + QLatin1Char('.')
            + QString::number(std::abs(cents) % 100).rightJustified(2, QLatin1Char('0'));
    }

    // kx_last_four.
    QString lastFour(const QString& card)
    {
        QString digits;
        for (const QChar c : card) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
        }
        return digits.isEmpty() ? QString() : QStringLiteral("XXXXXXXXXXXX") + digits.right(4);
    }

    QString fieldLines(const QList<MailLabel>& fields, const MailOrder& order)
    {
        QString out;
        for (const MailLabel& f : fields)
            out += f.label + QStringLiteral("= ") + oneLine(order.posted.value(f.key)) + QLatin1Char('\n');
        return out;
    }

} // namespace

QString orderMailText(const MailOrder& order)
{
    const QChar nl = QLatin1Char('\n');
    QString body;
    const QString reference = order.reference.isEmpty()
        ? QString()
        : QStringLiteral("Payment Reference = ") + oneLine(order.reference) + nl;
    if (project().shoppingcart.ordernum)
        body += QStringLiteral("Transaction Number = ") + order.transaction + nl + QStringLiteral("Order Number = ")
            + order.order + nl + reference + kRule64 + nl;
    else if (!reference.isEmpty())
        body += reference + kRule64 + nl;
    if (!project().prefs.ClientEmailHeader.isEmpty())
        body += project().prefs.ClientEmailHeader + nl;
    body += kRule64 + nl + project().shoppingcart.PHPProcess1Text + nl + project().shoppingcart.PHPProcess2Text
        + order.orderedOn + nl + kRule64 + nl;
    for (const MailOrder::Item& item : order.items) {
        const QString title
            = project().shoppingcart.CartProductID ? item.number + QLatin1Char(' ') + item.name : item.name;
        body += project().shoppingcart.PHPProcess3Text + oneLine(title) + project().shoppingcart.PHPProcess4Text
            + money(item.cents) + project().shoppingcart.PHPProcess5Text + QString::number(item.quantity)
            + project().shoppingcart.PHPProcess6Text + nl;
        if (project().prefs.Comments)
            body += quoted(QString(), item.comment);
    }
    body += kRule36 + nl;
    if (shipping())
        body += project().shoppingcart.TextShipType + QStringLiteral("= ") + oneLine(order.method) + nl;
    for (const MailLabel& amount : amountLabels()) {
        int cents = order.figures.value(amount.key);
        QString label = amount.label;
        if (amount.key == QLatin1String("discount")) {
            if (cents == 0)
                continue;
            cents = -cents;
            if (!order.coupon.isEmpty())
                label = QStringLiteral("Coupon ") + oneLine(order.coupon);
        }
        body += label + QStringLiteral("= ") + money(cents) + nl;
    }
    body += kRule64 + nl;
    if (project().prefs.SI[0]) {
        body += kRule64 + nl + project().shoppingcart.SIHeadtext + nl + kRule64 + nl;
        if (project().prefs.SISameBI && !order.posted.value(QStringLiteral("SameAsBill")).isEmpty())
            body += project().shoppingcart.SISameBIText + nl;
        body += fieldLines(shippingFields(), order);
    }
    if (project().prefs.CommentsBox)
        body += kRule64 + nl
            + quoted(project().shoppingcart.PHPProcess7Text, order.posted.value(QStringLiteral("theComments")));
    if (project().prefs.BI[0]) {
        body += kRule64 + nl + project().shoppingcart.BIHeadText + nl + kRule64 + nl
            + fieldLines(billingFields(), order);
        if (OrderText::anyPaymentType() && !lastFour(order.posted.value(QStringLiteral("CCnumber"))).isEmpty())
            body += project().shoppingcart.biccnText + QStringLiteral("= ")
                + lastFour(order.posted.value(QStringLiteral("CCnumber"))) + nl + project().shoppingcart.BIcceText
                + QStringLiteral("= ") + oneLine(order.posted.value(QStringLiteral("CCdate"))) + nl;
    }
    body += kRule64 + nl + QStringLiteral("This Order was created using Kestrix Tarvel by KVR Design") + nl + kRule64
        + nl;
    if (!project().prefs.ClientEmailFooter.isEmpty())
        body += project().prefs.ClientEmailFooter + nl;
    return body;
}

T::Code merchantMailValue()
{
    return T::phpArray({ T::phpEntry(T::fixed("'to'"), T::phpLiteral(Escape::mailHeader(project().prefs.phpto))),
        T::phpEntry(T::fixed("'from'"), T::phpLiteral(Escape::mailHeader(project().prefs.phpfrom))),
        T::phpEntry(T::fixed("'subject'"), T::phpLiteral(subjectText())) });
}

T::Code orderMailBlock(int indent)
{
    const auto at = [indent](const char* name) { return column(kMail, name, indent); };
    return block(kMail, indent,
        { T::code("NUMBERS",
              block(project().shoppingcart.ordernum ? QStringLiteral("orderscripts/mail-numbers.php")
                                                    : QStringLiteral("orderscripts/mail-reference.php"),
                  at("NUMBERS"))),
            T::php("FROM", Escape::mailHeader(project().prefs.phpfrom)),
            T::code("FROM_SHOPPER",
                project().shoppingcart.FromClient
                    ? block(QStringLiteral("orderscripts/mail-from-shopper.php"), at("FROM_SHOPPER"))
                    : T::Code()),
            T::code("HEADER", textLine(project().prefs.ClientEmailHeader, at("HEADER"))),
            T::phpDoubleQuoted("LEAD_IN", project().shoppingcart.PHPProcess1Text),
            T::phpDoubleQuoted("ORDERED_ON", project().shoppingcart.PHPProcess2Text),
            T::code("ITEM_TEXTS", itemTexts()),
            T::code("SHIPPING_METHOD",
                shipping() ? block(QStringLiteral("orderscripts/mail-shipping-method.php"), at("SHIPPING_METHOD"),
                    { T::phpDoubleQuoted("LABEL", project().shoppingcart.TextShipType) })
                           : T::Code()),
            T::code("AMOUNTS", labelList(amountLabels())), T::code("SHIPPING", shippingSection(at("SHIPPING"))),
            T::code("COMMENTS", commentSection(at("COMMENTS"))), T::code("BILLING", billingSection(at("BILLING"))),
            T::code("FOOTER", textLine(project().prefs.ClientEmailFooter, at("FOOTER"))),
            T::code("DELIVERY", delivery(at("DELIVERY"))) });
}

} // namespace ShoppingcartProcessing

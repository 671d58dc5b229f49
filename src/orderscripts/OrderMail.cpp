/*
 * Makes the order mail in two forms from the same settings: PHP code for the store's order script,
 * and finished text for an order passed in. orderMailBlock fills the main mail template, where a
 * section that is switched off becomes empty code and one that is on becomes a nested block.
 * orderMailText walks through the same sections and joins the lines itself. Both take their fields
 * and amounts from amountLabels, shippingFields and billingFields, so a change there reaches both
 * forms, while a change to one form's own wording or order has to be repeated in the other.
 */
#include "orderscripts/OrderCodeParts.h"
#include "orderscripts/ShoppingcartProcessing.h"

#include <QRegularExpression>

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "orderscripts/SecureMailMode.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

namespace ShoppingcartProcessing {

namespace T = ProgramTemplate;
using OrderText::block;
using OrderText::column;

namespace {

    // These templates hold other blocks. Each path is used twice, once to fill the template and
    // once in column() to find the indent for a nested placeholder, so both uses must name the
    // same file.
    const QString kMail = QStringLiteral("orderscripts/mail.php");
    const QString kShipping = QStringLiteral("orderscripts/mail-shipping.php");
    const QString kBilling = QStringLiteral("orderscripts/mail-billing.php");
    const QString kCard = QStringLiteral("orderscripts/mail-card.php");
    const QString kDeliverMail = QStringLiteral("orderscripts/deliver-mail.php");

    // The merchant's mail, the customer's copy and merchantMailValue share this subject. It goes
    // into a mail header, hence the pass through Escape::mailHeader.
    QString subjectText(const SiteRun& run)
    {
        return Escape::mailHeader(run.project().prefs.phpsubject);
    }

    // False only when NoShip is set and none of the other four flags is; one of them is enough to
    // outweigh NoShip. It decides on the shipping method line and on the shipping amount, so the
    // two appear or vanish together.
    bool shipping(const SiteRun& run)
    {
        return !run.project().prefs.NoShip || run.project().prefs.indship || run.project().prefs.oneship
            || run.project().prefs.SomeShip || run.project().shoppingcart.SomeShip2;
    }

    // Ties a position in the SI or BI switches, and in the label texts of the same index, to the
    // name of the posted form field.
    struct Field {
        int index;
        const char* name;
    };

    // A posted field or a figure of the order, and its label in the mail.
    struct MailLabel {
        // Looked up in the order's figures for an amount and in its posted fields for an address
        // line.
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
        // Empty code fills the placeholder with nothing, so an unset header or footer adds no
        // blank line to the mail's text.
        if (text.isEmpty())
            return T::Code();
        return block(QStringLiteral("orderscripts/mail-line.php"), indent, { T::phpDoubleQuoted("TEXT", text) });
    }

    // The amounts the order code worked out ($kx_check) that the mail shows, each with its label, in the order of
    // their lines: the goods, fee, discount, tax and shipping add up to the total.
    QList<MailLabel> amountLabels(const SiteRun& run)
    {
        QList<MailLabel> l { { QStringLiteral("goods"), QStringLiteral("Subtotal") } };
        // The added blank sets the label off from the "= " that follows it: a fee text of
        // "Handling" and 150 cents give "Handling = 1.50".
        if (run.project().shoppingcart.ProcessFee)
            l.append({ QStringLiteral("fee"), run.project().shoppingcart.ProcessFeeText + QLatin1Char(' ') });
        // Listed whatever the discount settings say. Whether the line shows depends on the order's
        // amount: orderMailText leaves it out when it is zero.
        l.append({ QStringLiteral("discount"), run.project().shoppingcart.DiscountCheckoutText });
        if (run.project().prefs.SalesBox)
            l.append({ QStringLiteral("tax"), run.project().prefs.SalesTitle });
        if (shipping(run))
            l.append({ QStringLiteral("shipping"), run.project().prefs.TextShipTotal });
        l.append({ QStringLiteral("total"), run.project().prefs.TextTotal });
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
    T::Code itemTexts(const SiteRun& run)
    {
        // The last two entries are PHP booleans, not texts, so they are built with phpEntry
        // directly and not through pair().
        return T::phpArray({ pair(QStringLiteral("item"), run.project().shoppingcart.PHPProcess3Text),
            pair(QStringLiteral("cost"), run.project().shoppingcart.PHPProcess4Text),
            pair(QStringLiteral("quantity"), run.project().shoppingcart.PHPProcess5Text),
            pair(QStringLiteral("ordered"), run.project().shoppingcart.PHPProcess6Text),
            T::phpEntry(T::fixed("'number'"), T::boolean(run.project().shoppingcart.CartProductID)),
            T::phpEntry(T::fixed("'comments'"), T::boolean(run.project().prefs.Comments)) });
    }

    // The fields the store asks for, in the order of their mail lines. The indexes start at 1
    // because SI[0] is the switch for the whole section, which the callers test themselves.
    QList<MailLabel> shippingFields(const SiteRun& run)
    {
        QList<MailLabel> fields;
        const Field all[] = { { 1, "Name" }, { 2, "Street" }, { 3, "City" }, { 4, "State" }, { 5, "Zip" },
            { 6, "Country" }, { 7, "Phone" }, { 8, "Fax" } };
        for (const Field& f : all) {
            if (run.project().prefs.SI[f.index])
                fields.append({ QLatin1String(f.name), run.project().shoppingcart.SIText[f.index] });
        }
        return fields;
    }

    // Works as shippingFields does, with BI[0] as the section's switch. The company sits at index
    // 18, apart from the others, so an index can't be worked out from the place in the table.
    QList<MailLabel> billingFields(const SiteRun& run)
    {
        QList<MailLabel> fields;
        const Field all[] = { { 1, "BName" }, { 2, "BStreet" }, { 3, "BCity" }, { 4, "BState" }, { 5, "BZip" },
            { 6, "BCountry" }, { 7, "BPhone" }, { 8, "BFax" }, { 9, "BEmail" }, { 18, "BCompany" } };
        for (const Field& f : all) {
            if (run.project().prefs.BI[f.index])
                fields.append({ QLatin1String(f.name), run.project().shoppingcart.BIText[f.index] });
        }
        // The payment type has no BI switch of its own; it is listed when the store takes at least
        // one payment type.
        if (OrderText::anyPaymentType(run))
            fields.append({ QStringLiteral("Bill_Type"), run.project().shoppingcart.biPMText });
        return fields;
    }

    T::Code shippingSection(const SiteRun& run, int indent)
    {
        if (!run.project().prefs.SI[0])
            return T::Code();
        // Built before the section because it fills a placeholder inside it; column() gives the
        // indent at which that placeholder stands.
        const T::Code same = run.project().prefs.SISameBI
            ? block(QStringLiteral("orderscripts/mail-same-as-billing.php"),
                column(kShipping, "SAME_AS_BILLING", indent),
                { T::phpDoubleQuoted("TEXT", run.project().shoppingcart.SISameBIText) })
            : T::Code();
        return block(kShipping, indent,
            { T::phpDoubleQuoted("HEAD", run.project().shoppingcart.SIHeadtext), T::code("SAME_AS_BILLING", same),
                T::code("FIELDS", labelList(shippingFields(run))) });
    }

    // CommentsBox governs the one note to the whole order. The notes to single items depend on
    // prefs.Comments instead, in itemTexts.
    T::Code commentSection(const SiteRun& run, int indent)
    {
        if (!run.project().prefs.CommentsBox)
            return T::Code();
        return block(QStringLiteral("orderscripts/mail-comments.php"), indent,
            { T::phpDoubleQuoted("LABEL", run.project().shoppingcart.PHPProcess7Text) });
    }

    // The customer's copy, sent before any card data is added.
    T::Code customerCopy(const SiteRun& run, int indent)
    {
        if (!run.project().prefs.ClientEmail)
            return T::Code();
        // The mail's text, with the footer where the settings give one.
        T::Script body;
        // The body is a PHP expression: the script's own $my_body variable, joined by PHP's dot
        // operator to the footer literal where there is one, as in $my_body . "Thank you".
        body << "$my_body";
        if (!run.project().prefs.ClientEmailFooter.isEmpty())
            body << " . " << T::phpDoubleQuotedLiteral(run.project().prefs.ClientEmailFooter);
        return block(QStringLiteral("orderscripts/mail-copy.php"), indent,
            { T::php("SUBJECT", subjectText(run)), T::code("BODY", body) });
    }

    // The card lines: the number's last four digits and the expiry; the whole number too, kept apart for the
    // merchant's GnuPG copy. The security code is never written down.
    T::Code cardLines(const SiteRun& run, int indent)
    {
        if (!OrderText::anyPaymentType(run))
            return T::Code();
        // Both card templates take the same NUMBER and EXPIRY labels, so one list serves the two
        // blocks.
        const QList<T::Value> labels { T::phpDoubleQuoted("NUMBER", run.project().shoppingcart.biccnText),
            T::phpDoubleQuoted("EXPIRY", run.project().shoppingcart.BIcceText) };
        // Only GnuPG mode gets this block; in the other modes the placeholder is filled with empty
        // code.
        const T::Code full = secureMailMode(run) == SecureMailMode::GnuPG
            ? block(QStringLiteral("orderscripts/mail-card-full.php"), column(kCard, "FULL_NUMBER", indent), labels)
            : T::Code();
        return block(kCard, indent, labels + QList<T::Value> { T::code("FULL_NUMBER", full) });
    }

    // The billing address, the payment type, the customer's copy and the card lines.
    T::Code billingSection(const SiteRun& run, int indent)
    {
        // The customer's copy and the card lines are nested in this section, so with BI[0] off
        // neither is written, even when ClientEmail is on.
        if (!run.project().prefs.BI[0])
            return T::Code();
        return block(kBilling, indent,
            { T::phpDoubleQuoted("HEAD", run.project().shoppingcart.BIHeadText),
                T::code("FIELDS", labelList(billingFields(run))),
                T::code("COPY", customerCopy(run, column(kBilling, "COPY", indent))),
                T::code("CARD", cardLines(run, column(kBilling, "CARD", indent))) });
    }

    // The print-out, or the merchant's mail after the secure-mail section made its text.
    T::Code delivery(const SiteRun& run, int indent)
    {
        // Printing takes the place of mailing: this return comes before CreatePHPSecureEmail is
        // called, so a store that prints gets no merchant's mail code. The Unix setting gives the
        // command by its full path, otherwise by its bare name.
        if (run.project().prefs.BevelPHPprint)
            return block(QStringLiteral("orderscripts/deliver-print.php"), indent,
                { T::php("COMMAND",
                    run.project().prefs.phpPrint_Unix ? QStringLiteral("/usr/bin/lpr") : QStringLiteral("lpr")) });
        return block(kDeliverMail, indent,
            { T::code("MERCHANT_COPY", CreatePHPSecureEmail(run, column(kDeliverMail, "MERCHANT_COPY", indent))),
                T::php("TO", Escape::mailHeader(run.project().prefs.phpto)), T::php("SUBJECT", subjectText(run)),
                T::code("ATTACH", T::boolean(run.project().shoppingcart.emailasattachment)) });
    }

    // ---- The same mail written here, as orderkit.php's routines write it.

    const QString kRule64 = QString(64, QLatin1Char('*'));
    // The shorter rule parts the item lines from the amounts in orderMailText.
    const QString kRule36 = QString(36, QLatin1Char('*'));

    // PHP's rtrim of its default characters.
    QString rtrimmed(const QString& text)
    {
        // Unlike QString::trimmed, this leaves the start of the text alone and keeps other Unicode
        // spaces, such as a no-break space, at the end. For "ab \n", end goes from 4 to 2.
        qsizetype end = text.size();
        static const QString trimmed = QStringLiteral(" \t\n\r\v") + QChar(0);
        while (end > 0 && trimmed.contains(text.at(end - 1)))
            --end;
        return text.left(end);
    }

    // kx_one_line: every run of control characters one blank, blanks trimmed.
    QString oneLine(const QString& text)
    {
        // Control characters are replaced before the trimming, so one at either end becomes a
        // blank and is then cut off: "\tA\r\nB " turns into " A B " and then "A B".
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
        // The label gets a line of its own, and a blank one gets none. Item notes pass an empty
        // label, so an item without a note adds nothing to the mail.
        QString out = rtrimmed(label).isEmpty() ? QString() : rtrimmed(label) + QLatin1Char('\n');
        QString body = text;
        // "\r\n" has to be replaced first; taking "\r" first would make two line ends of it and
        // put an empty quoted line between the shopper's lines.
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Only line ends at the outer edges are dropped. An empty line inside the text stays:
        // "Hi\n\nBye" is mailed as "> Hi", ">" and "> Bye".
        while (body.startsWith(QLatin1Char('\n')))
            body.remove(0, 1);
        while (body.endsWith(QLatin1Char('\n')))
            body.chop(1);
        if (body.isEmpty())
            return out;
        static const QRegularExpression controls(QStringLiteral("[\\x{0}-\\x{1f}\\x{7f}]+"));
        for (QString line : body.split(QLatin1Char('\n'))) {
            line.replace(controls, QStringLiteral(" "));
            // Trimming after the prefix is added turns an empty line into a bare ">" without a
            // trailing blank.
            out += rtrimmed(QStringLiteral("> ") + line) + QLatin1Char('\n');
        }
        return out;
    }

    // kx_money.
    QString money(int cents)
    {
        // The sign is written apart because integer division drops it for amounts under one unit:
        // -50 / 100 is 0, yet the text must be "-0.50". Padding the remainder to two digits makes
        // 1205 "12.05" and not "12.5".
        return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(std::abs(cents) / 100) + QLatin1Char('.')
            + QString::number(std::abs(cents) % 100).rightJustified(2, QLatin1Char('0'));
    }

    // kx_last_four.
    QString lastFour(const QString& card)
    {
        // Blanks and dashes typed into the number are skipped. The twelve X's are fixed whatever
        // the length, so "1234-5678" gives "XXXXXXXXXXXX5678". Without a digit the result is
        // empty, which orderMailText takes as a sign to leave out the card lines.
        QString digits;
        for (const QChar c : card) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
        }
        return digits.isEmpty() ? QString() : QStringLiteral("XXXXXXXXXXXX") + digits.right(4);
    }

    // A field that was not posted keeps its line, with nothing after the "= ". oneLine keeps a
    // posted line end from starting a new line in the mail.
    QString fieldLines(const QList<MailLabel>& fields, const MailOrder& order)
    {
        QString out;
        for (const MailLabel& f : fields)
            out += f.label + QStringLiteral("= ") + oneLine(order.posted.value(f.key)) + QLatin1Char('\n');
        return out;
    }

} // namespace

// Adds the sections from top to bottom, each under the same setting that orderMailBlock tests for
// it. Texts from the settings go in as they stand, while the posted values that are shown pass
// through oneLine, quoted or lastFour first.
QString orderMailText(const SiteRun& run, const MailOrder& order)
{
    const QChar nl = QLatin1Char('\n');
    QString body;
    // Made up front because both branches below use it: with order numbers on it follows them,
    // otherwise it stands alone. Without numbers or a reference, the closing rule is left out too.
    const QString reference = order.reference.isEmpty()
        ? QString()
        : QStringLiteral("Payment Reference = ") + oneLine(order.reference) + nl;
    if (run.project().shoppingcart.ordernum)
        body += QStringLiteral("Transaction Number = ") + order.transaction + nl + QStringLiteral("Order Number = ")
            + order.order + nl + reference + kRule64 + nl;
    else if (!reference.isEmpty())
        body += reference + kRule64 + nl;
    if (!run.project().prefs.ClientEmailHeader.isEmpty())
        body += run.project().prefs.ClientEmailHeader + nl;
    body += kRule64 + nl + run.project().shoppingcart.PHPProcess1Text + nl + run.project().shoppingcart.PHPProcess2Text
        + order.orderedOn + nl + kRule64 + nl;
    for (const MailOrder::Item& item : order.items) {
        const QString title
            = run.project().shoppingcart.CartProductID ? item.number + QLatin1Char(' ') + item.name : item.name;
        // No blanks are put between the labels and the values here, so the spacing of an item line
        // comes from the four label texts.
        body += run.project().shoppingcart.PHPProcess3Text + oneLine(title) + run.project().shoppingcart.PHPProcess4Text
            + money(item.cents) + run.project().shoppingcart.PHPProcess5Text + QString::number(item.quantity)
            + run.project().shoppingcart.PHPProcess6Text + nl;
        if (run.project().prefs.Comments)
            body += quoted(QString(), item.comment);
    }
    body += kRule36 + nl;
    // The method line uses the same test as the shipping amount in amountLabels.
    if (shipping(run))
        body += run.project().shoppingcart.TextShipType + QStringLiteral("= ") + oneLine(order.method) + nl;
    for (const MailLabel& amount : amountLabels(run)) {
        // A figure the order does not hold counts as 0. Apart from the discount, such an amount is
        // still shown, as "0.00".
        int cents = order.figures.value(amount.key);
        QString label = amount.label;
        // The order holds the discount as a positive amount and the mail shows it as a deduction:
        // 500 becomes "-5.00". A coupon code replaces the configured label, giving "Coupon SAVE5=
        // -5.00".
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
    if (run.project().prefs.SI[0]) {
        body += kRule64 + nl + run.project().shoppingcart.SIHeadtext + nl + kRule64 + nl;
        // Any non-empty posted value counts as ticked; the value itself is not compared.
        if (run.project().prefs.SISameBI && !order.posted.value(QStringLiteral("SameAsBill")).isEmpty())
            body += run.project().shoppingcart.SISameBIText + nl;
        body += fieldLines(shippingFields(run), order);
    }
    // The label is written even when the shopper left no comment, since quoted returns its label
    // line for an empty text.
    if (run.project().prefs.CommentsBox)
        body += kRule64 + nl
            + quoted(run.project().shoppingcart.PHPProcess7Text, order.posted.value(QStringLiteral("theComments")));
    if (run.project().prefs.BI[0]) {
        body += kRule64 + nl + run.project().shoppingcart.BIHeadText + nl + kRule64 + nl
            + fieldLines(billingFields(run), order);
        // Both card lines depend on the number holding a digit, so an expiry date is not shown on
        // its own. The payment type line comes from billingFields and does not depend on this.
        if (OrderText::anyPaymentType(run) && !lastFour(order.posted.value(QStringLiteral("CCnumber"))).isEmpty())
            body += run.project().shoppingcart.biccnText + QStringLiteral("= ")
                + lastFour(order.posted.value(QStringLiteral("CCnumber"))) + nl + run.project().shoppingcart.BIcceText
                + QStringLiteral("= ") + oneLine(order.posted.value(QStringLiteral("CCdate"))) + nl;
    }
    body += kRule64 + nl + QStringLiteral("This Order was created using Kestrix Tarvel by KVR Design") + nl + kRule64
        + nl;
    if (!run.project().prefs.ClientEmailFooter.isEmpty())
        body += run.project().prefs.ClientEmailFooter + nl;
    return body;
}

// A PHP array literal with the keys 'to', 'from' and 'subject', built from the same settings and
// through the same header escaping as the values in the mail block.
T::Code merchantMailValue(const SiteRun& run)
{
    return T::phpArray({ T::phpEntry(T::fixed("'to'"), T::phpLiteral(Escape::mailHeader(run.project().prefs.phpto))),
        T::phpEntry(T::fixed("'from'"), T::phpLiteral(Escape::mailHeader(run.project().prefs.phpfrom))),
        T::phpEntry(T::fixed("'subject'"), T::phpLiteral(subjectText(run))) });
}

// Nested blocks are built first and handed over as values, so a setting that is off leaves its
// placeholder filled with empty code.
T::Code orderMailBlock(const SiteRun& run, int indent)
{
    // Gives the indent of a named placeholder in the main template, so that the lines of a nested
    // block align with the code around it.
    const auto at = [indent](const char* name) { return column(kMail, name, indent); };
    return block(kMail, indent,
        { T::code("NUMBERS",
              block(run.project().shoppingcart.ordernum ? QStringLiteral("orderscripts/mail-numbers.php")
                                                        : QStringLiteral("orderscripts/mail-reference.php"),
                  at("NUMBERS"))),
            T::php("FROM", Escape::mailHeader(run.project().prefs.phpfrom)),
            T::code("FROM_SHOPPER",
                run.project().shoppingcart.FromClient
                    ? block(QStringLiteral("orderscripts/mail-from-shopper.php"), at("FROM_SHOPPER"))
                    : T::Code()),
            T::code("HEADER", textLine(run.project().prefs.ClientEmailHeader, at("HEADER"))),
            T::phpDoubleQuoted("LEAD_IN", run.project().shoppingcart.PHPProcess1Text),
            T::phpDoubleQuoted("ORDERED_ON", run.project().shoppingcart.PHPProcess2Text),
            T::code("ITEM_TEXTS", itemTexts(run)),
            T::code("SHIPPING_METHOD",
                shipping(run) ? block(QStringLiteral("orderscripts/mail-shipping-method.php"), at("SHIPPING_METHOD"),
                    { T::phpDoubleQuoted("LABEL", run.project().shoppingcart.TextShipType) })
                              : T::Code()),
            T::code("AMOUNTS", labelList(amountLabels(run))), T::code("SHIPPING", shippingSection(run, at("SHIPPING"))),
            T::code("COMMENTS", commentSection(run, at("COMMENTS"))),
            T::code("BILLING", billingSection(run, at("BILLING"))),
            T::code("FOOTER", textLine(run.project().prefs.ClientEmailFooter, at("FOOTER"))),
            T::code("DELIVERY", delivery(run, at("DELIVERY"))) });
}

} // namespace ShoppingcartProcessing

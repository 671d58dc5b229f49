#include "orderscripts/ShoppingcartProcessing.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/OrderScriptText.h"
#include "orderscripts/PlainCardMail.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/CartFormNames.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/Escape.h"
#include "sitekit/HtmlText.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/ScriptFile.h"
#include "sitekit/SiteRun.h"

namespace ShoppingcartProcessing {

namespace T = ProgramTemplate;

namespace {

    const QString kScript = QStringLiteral("orderscripts/process.asp");
    const QString kBilling = QStringLiteral("orderscripts/asp-billing.asp");

    // A block of the script, with the page's line ends.
    T::Code aspBlock(const QString& path, int indent, const QList<T::Value>& values)
    {
        return OrderText::block(path, indent, values, App.KCr);
    }

    // The mail's lines of posted fields: each a label and the field's name, as VBScript strings.
    struct Line {
        const char* label;
        const char* field;
    };
    QList<T::Code> lineList(const QList<Line>& lines)
    {
        QList<T::Code> items;
        for (const Line& line : lines)
            items << T::vbsLiteral(QLatin1String(line.label)) << T::vbsLiteral(QLatin1String(line.field));
        return items;
    }

    // The statement that adds the lines to the mail.
    T::Code addFields(const QList<Line>& lines)
    {
        return T::Script(T::Script::Syntax::VBScript) << "KxAddFields Array(" << T::join(lineList(lines), ", ") << ")";
    }

    // One send of the mail object; recipient and body are VBScript expressions.
    T::Code mailSend(const SiteRun& run, int indent, const T::Code& recipient, const T::Code& body)
    {
        return aspBlock(QStringLiteral("orderscripts/asp-send.asp"), indent,
            { T::vbs("SUBJECT", Escape::mailHeader(run.project().prefs.aspSubject)),
                T::vbs("FROM", Escape::mailHeader(run.project().prefs.aspFrom)), T::vbsExpression("TO", recipient),
                T::vbsExpression("BODY", body) });
    }

    T::Code addTotals(const SiteRun& run)
    {
        QList<Line> lines { { "Shipping Total       = ", "shiptotal" } };
        if (run.project().prefs.SalesBox)
            lines << Line { "Sales Tax Total    = ", "saletotal" };
        if (run.project().shoppingcart.ProcessFee)
            lines << Line { "Process Fee    = ", "pftotal" };
        lines << Line { "Order Total             = ", "total" };
        return addFields(lines);
    }

    T::Code shippingSection(const SiteRun& run, int indent)
    {
        if (!run.project().prefs.SI[0])
            return T::Code();
        QList<Line> lines;
        if (run.project().prefs.SISameBI)
            lines << Line { "Shipping Address is the same as the Billing Address = ", "SameAsBill" };
        const Line fields[]
            = { { "Shipping name                = ", "Name" }, { "Shipping Street               = ", "Street" },
                  { "Shipping City                  = ", "City" }, { "Shipping State                 = ", "State" },
                  { "Shipping Zip                     = ", "Zip" }, { "Shipping Country              =", "Country" },
                  { "Shipping Phone                 = ", "Phone" }, { "Shipping Fax                     = ", "Fax" } };
        for (int k = 1; k <= 8; ++k) {
            if (run.project().prefs.SI[k])
                lines << fields[k - 1];
        }
        return aspBlock(
            QStringLiteral("orderscripts/asp-shipping.asp"), indent, { T::code("FIELDS", addFields(lines)) });
    }

    // The billing address and the payment type, the customer's copy (one checked address) and the card's last four
    // digits and expiry.
    T::Code billingSection(const SiteRun& run, int indent)
    {
        if (!run.project().prefs.BI[0])
            return T::Code();
        QList<Line> lines;
        const Line fields[] = { { "Billing Name              = ", "BName" },
            { "Billing Street             = ", "BStreet" }, { "Billing City                 = ", "BCity" },
            { "Billing State               = ", "BState" }, { "Billing Zip                   = ", "BZip" },
            { "Billing Country            =", "BCountry" }, { "Billing Phone               = ", "BPhone" },
            { "Billing Fax                   = ", "BFax" }, { "Billing Email                 = ", "BEmail" } };
        for (int k = 1; k <= 9; ++k) {
            if (run.project().prefs.BI[k])
                lines << fields[k - 1];
        }
        if (OrderText::anyPaymentType(run))
            lines << Line { "Billing Method              = ", "Bill_Type" };
        T::Code copy;
        if (run.project().prefs.ClientEmail) {
            const QString path = QStringLiteral("orderscripts/asp-copy.asp");
            const int at = OrderText::column(kBilling, "COPY", indent);
            T::Script body(T::Script::Syntax::VBScript);
            body << "my_body";
            if (!run.project().prefs.ClientEmailFooter.isEmpty())
                body << " & " << T::vbsLiteral(run.project().prefs.ClientEmailFooter);
            copy = aspBlock(path, at,
                { T::vbsExpression("BODY", body),
                    T::code("SEND",
                        mailSend(run, OrderText::column(path, "SEND", at),
                            T::fixed("KxMailAddress(request.form(\"BEmail\"))"), body)) });
        }
        const T::Code card = OrderText::anyPaymentType(run)
            ? aspBlock(QStringLiteral("orderscripts/asp-card.asp"), OrderText::column(kBilling, "CARD", indent), {})
            : T::Code();
        return aspBlock(
            kBilling, indent, { T::code("FIELDS", addFields(lines)), T::code("COPY", copy), T::code("CARD", card) });
    }

    // The page refreshes to the address the settings give, after the three seconds its text names.
    bool refresh(const SiteRun& run)
    {
        return !run.project().prefs.ASPRefresh.isEmpty();
    }

    // The loop that erases every chunk of the cart's cookie, its first line at column indent: the loop's bound is
    // the program's, so the loop is written here around the block that erases chunk i.
    T::Code eraseCart(const SiteRun& run, int indent)
    {
        const T::Code margin = T::whitespace(QString(indent, QLatin1Char(' ')));
        const T::Code lineEnd = T::whitespace(App.KCr);
        return T::Script(T::Script::Syntax::VBScript)
            << "For i = 0 To " << T::integer(CartScript::kMostChunks) << " - 1" << lineEnd << margin << "  "
            << aspBlock(QStringLiteral("orderscripts/asp-erase-chunk.asp"), indent + 2,
                   { T::vbs("COOKIE_NAME", CartScript::cookieName(run)),
                       T::vbs("COOKIE_PATH", CartScript::cookiePath(run)) })
            << lineEnd << margin << "Next";
    }

    // The line of the mail that an ordered item ends with: its quantity, and the shopper's note where items carry one.
    T::Code itemOrdered(const SiteRun& run)
    {
        T::Script line(T::Script::Syntax::VBScript);
        line << "my_body =my_body & \" with \" & request.form(\"q[\" & CStr(i) & \"]\") & \" ordered\"";
        if (run.project().prefs.Comments)
            line << " & \" comment = \" & request.form(\"f[\" & CStr(i) & \"]\")";
        return line << " & Chr(13) & Chr(10)";
    }

    // The store's one text of each item the build sells, by the item's number, as statements that put each into the
    // script's table, the first at column indent. An item the build names none for is left to the posted text.
    T::Code itemNames(const SiteRun& run, int indent)
    {
        const T::Code lineEnd = T::whitespace(App.KCr + QString(indent, QLatin1Char(' ')));
        T::Script names(T::Script::Syntax::VBScript);
        bool first = true;
        for (auto it = run.prices().pricedItems.cbegin(); it != run.prices().pricedItems.cend(); ++it) {
            if (it->name.isEmpty())
                continue;
            if (!first)
                names << lineEnd;
            first = false;
            names << "kxItemNames(" << T::vbsLiteral(it.key()) << ") = " << T::vbsLiteral(it->name);
        }
        return names;
    }

    // The character references a browser knows, as calls that add them to the script's tables, the first at column
    // indent: each entry its name, "*" where it is read without ";" too ("=" where not) and its code points.
    T::Code referenceTable(int indent)
    {
        const T::Code lineEnd = T::whitespace(App.KCr + QString(indent, QLatin1Char(' ')));
        T::Script table(T::Script::Syntax::VBScript);
        QString list;
        const auto add = [&](bool last) {
            if (list.isEmpty())
                return;
            table << "KxAddReferences " << T::vbsLiteral(list);
            if (!last)
                table << lineEnd;
            list.clear();
        };
        for (const HtmlText::NamedReference& reference : HtmlText::namedReferences()) {
            if (!list.isEmpty())
                list += QLatin1Char(' ');
            list += QLatin1String(reference.name) + QLatin1Char(reference.bare ? '*' : '=');
            fw::appendNumber(list, qint64(reference.first));
            if (reference.second != 0) {
                list += QLatin1Char('+');
                fw::appendNumber(list, qint64(reference.second));
            }
            if (list.size() >= 900)
                add(false);
        }
        add(true);
        return table;
    }

    T::Code scriptBlock(const SiteRun& run)
    {
        const auto at = [](const char* name) { return OrderText::column(kScript, name); };
        return aspBlock(kScript, 0,
            { T::vbs("CART_PICTURE", QLatin1String(CartForm::kCartPicturePattern)),
                T::vbs("HIDDEN_ELEMENT", QLatin1String(CartForm::kHiddenElementPattern)),
                T::vbs("BLOCK_TAG", QLatin1String(CartForm::kBlockTagPattern)),
                T::vbs("MARKUP_TAG", QLatin1String(CartForm::kMarkupTagPattern)),
                T::code("REFERENCES", referenceTable(at("REFERENCES"))),
                T::code("ITEM_NAMES", itemNames(run, at("ITEM_NAMES"))),
                T::code("COMMENTS",
                    run.project().prefs.CommentsBox
                        ? aspBlock(QStringLiteral("orderscripts/asp-comments.asp"), at("COMMENTS"), {})
                        : T::Code()),
                T::code("ITEM_ORDERED", itemOrdered(run)), T::code("TOTALS", addTotals(run)),
                T::code("SHIPPING", shippingSection(run, at("SHIPPING"))),
                T::code("BILLING", billingSection(run, at("BILLING"))),
                T::code("SEND",
                    mailSend(run, at("SEND"), T::vbsLiteral(Escape::mailHeader(run.project().prefs.aspTo)),
                        T::fixed("my_body"))),
                T::code("ERASE_CART", eraseCart(run, at("ERASE_CART"))),
                T::vbs("BLANK_PAGE", ScriptFile::dataFolderBlankPage()),
                T::code("REFRESH",
                    refresh(run) ? aspBlock(QStringLiteral("orderscripts/asp-refresh.html"), 0,
                        { T::address("ADDRESS", run.project().prefs.ASPRefresh) })
                                 : T::Code()) });
    }

    // The thanks, with the link back to the store.
    T::Code thanks(const SiteRun& run)
    {
        return OrderText::fillLines(QStringLiteral("orderscripts/asp-thanks.html"),
            { T::code("REDIRECTED",
                  refresh(run) ? aspBlock(QStringLiteral("orderscripts/asp-redirected.html"), 0, {}) : T::Code()),
                T::address("HOME",
                    Escape::urlComponent(run.project().prefs.FileIndexName) + run.project().prefs.filesuffix) });
    }

} // namespace

// "process.asp" mails the order through the server's mail object: a copy to the customer (one checked address, within
// the size and the hourly counts per address and per store that process.php keeps) and the merchant's copy, whose
// card number shows its last four digits; once the merchant's copy went, it erases every chunk of the cart cookie. Each
// item is named by the store's one text of it (the name the build wrote for its number), as the PHP scripts name it.
// Only a POST whose origin is the store's own server, of a size a checkout posts, is mailed; any other request mails
// nothing, keeps the cart and shows why. Settings are written as VBScript strings; the thank-you page refreshes after
// the three seconds its text names.
void CreateASPemail(const SiteRun& run)
{
    const QString& cr = App.KCr;
    PageTemplate::Frame frame;
    frame.preprocessing = false;
    frame.serverCode = QStringLiteral("<%@ CodePage=65001 %>") + cr + ScriptFile::aspMarkerLine()
        + run.project().shoppingcart.PreprocessingText;
    frame.title = run.project().prefs.titlefield;
    frame.bodyTag = scriptBlock(run).text() + cr + cr + run.pageTags.bodyTag;
    frame.content = thanks(run).text();
    if (!ScriptFile::write(run, QStringLiteral("process.asp"), PageTemplate::assemble(run, frame).toUtf8(), true)) {
        notifier().message(QStringLiteral("Error in ASPemail"));
        return;
    }
    warnOfPlainCardMail(run);
}

} // namespace ShoppingcartProcessing

#include "ItemNames.h"
#include "OrderFixture.h"

#include "sitekit/CartFormNames.h"
#include "sitekit/Escape.h"
#include "sitekit/HtmlText.h"
#include "sitekit/ProgramTemplate.h"
#include "support/TestRun.h"

#include <QHash>
#include <QRegularExpression>

// "process.asp" runs on a server with classic ASP, which no test here has: its text is read as VBScript blocks, and
// what each statement lies inside is checked.

namespace {

// One line of an ASP page: a statement of its script or a line of its page, with the block headers it lies inside,
// outermost first ("If kxRefusal = "" Then", "For i = 0 To j", "Function KxOriginOf(address)"; a later branch of an
// If adds its own line: "If a Then | Else").
struct PageLine {
    bool code = false;
    QString text; // trimmed, without a trailing comment
    QStringList inside;
};

struct Parsed {
    QList<PageLine> lines;
    QStringList complaints; // blocks that do not close, or close what is not open
};

// The statement without its comment: a "'" outside a string starts one.
QString withoutComment(const QString& line)
{
    bool inString = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == QLatin1Char('"'))
            inString = !inString;
        else if (line.at(i) == QLatin1Char('\'') && !inString)
            return line.left(i).trimmed();
    }
    return line.trimmed();
}

Parsed parseAsp(const QString& page)
{
    Parsed parsed;
    QStringList open;
    const auto statement = [&](const QString& raw) {
        const QString line = withoutComment(raw);
        if (line.isEmpty())
            return;
        const QString lower = line.toLower();
        static const QRegularExpression blockIf(QStringLiteral("^if\\b.*\\bthen$"));
        static const QRegularExpression elseIf(QStringLiteral("^elseif\\b.*\\bthen$"));
        const auto close = [&](const char* opener) {
            if (open.isEmpty() || !open.last().toLower().startsWith(QLatin1String(opener)))
                parsed.complaints << QStringLiteral("\"%1\" closes nothing open").arg(line);
            else
                open.removeLast();
        };
        if (lower == QLatin1String("end if")) {
            close("if ");
        } else if (lower == QLatin1String("next")) {
            close("for ");
        } else if (lower == QLatin1String("end function")) {
            close("function ");
        } else if (lower == QLatin1String("end sub")) {
            close("sub ");
        } else if (elseIf.match(lower).hasMatch() || lower == QLatin1String("else")) {
            // a later branch: the block's header names it after the If's own
            if (open.isEmpty() || !open.last().toLower().startsWith(QLatin1String("if ")))
                parsed.complaints << QStringLiteral("\"%1\" outside an If").arg(line);
            else
                open.last() = open.last().section(QStringLiteral(" | "), 0, 0) + QStringLiteral(" | ") + line;
        }
        parsed.lines << PageLine { true, line, open };
        if (blockIf.match(lower).hasMatch() || lower.startsWith(QLatin1String("for "))
            || lower.startsWith(QLatin1String("function ")) || lower.startsWith(QLatin1String("sub ")))
            open << line;
    };
    qsizetype at = 0;
    while (at < page.size()) {
        const qsizetype start = page.indexOf(QLatin1String("<%"), at);
        const QString html = page.mid(at, start < 0 ? -1 : start - at);
        for (const QString& line : html.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
            if (!line.trimmed().isEmpty())
                parsed.lines << PageLine { false, line.trimmed(), open };
        }
        if (start < 0)
            break;
        const qsizetype end = page.indexOf(QLatin1String("%>"), start + 2);
        if (end < 0) {
            parsed.complaints << QStringLiteral("a script that does not end");
            break;
        }
        QString script = page.mid(start + 2, end - start - 2);
        if (script.startsWith(QLatin1Char('@')) || script.startsWith(QLatin1Char('=')))
            script.clear(); // a page directive or an output expression
        for (const QString& line : script.split(QRegularExpression(QStringLiteral("[\r\n]+"))))
            statement(line);
        at = end + 2;
    }
    if (!open.isEmpty())
        parsed.complaints << QStringLiteral("left open: ") + open.join(QStringLiteral(" / "));
    return parsed;
}

// The lines whose text contains `what`.
QList<PageLine> linesWith(const Parsed& parsed, const QString& what)
{
    QList<PageLine> found;
    for (const PageLine& line : parsed.lines) {
        if (line.text.contains(what))
            found << line;
    }
    return found;
}

qsizetype firstIndexOf(const Parsed& parsed, const QString& what)
{
    for (qsizetype i = 0; i < parsed.lines.size(); ++i) {
        if (parsed.lines.at(i).text.contains(what))
            return i;
    }
    return -1;
}

const QString kGuard = QStringLiteral("If kxRefusal = \"\" Then");

// The value of a constant of the order scripts' shared routines.
QString phpConstant(const char* name)
{
    const QRegularExpression line(
        QStringLiteral("^const %1 = (\\d+);").arg(QLatin1String(name)), QRegularExpression::MultilineOption);
    return line.match(ProgramTemplate::text(QStringLiteral("orderscripts/orderkit.php"))).captured(1);
}

} // namespace

class AspOrderScript : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        prefs.BevelPHPEmail = false;
        prefs.BevelASPEmail = true;
        prefs.aspTo = QStringLiteral("merchant@example.com");
        prefs.aspFrom = QStringLiteral("shop@example.com");
        prefs.aspSubject = QStringLiteral("Order");
    }

    Parsed written()
    {
        ShoppingcartProcessing::CreateASPemail(testRun());
        return parseAsp(read(QStringLiteral("process.asp")));
    }
};

// Nothing is mailed and the cart is kept unless the request passed the checks: every send of the mail object, every
// cookie the script erases and the page's refresh to the store lie inside the block that only a request with no
// refusal enters, and the refusals (not a POST, another origin, a larger body than a checkout posts) are decided
// before it. So a post of another site's page, a GET or a huge body sends no one anything.
TEST_F(AspOrderScript, NothingIsMailedBeforeTheChecks)
{
    struct Case {
        const char* name;
        bool billing;
        bool copy;
        bool comments;
        const char* refresh;
        const char* subject;
    };
    const Case cases[] = {
        { "everything", true, true, true, "https://shop.example/done.html", "Order" },
        { "no copy", true, false, false, "", "Order" },
        { "no billing section", false, false, true, "https://shop.example/", "Order" },
        { "settings that look like script", true, true, true, "", "Order %> <% Response.Write(\"x\") ' End If" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.BI[0] = c.billing;
        prefs.ClientEmail = c.copy;
        prefs.CommentsBox = c.comments;
        prefs.Comments = c.comments;
        prefs.ASPRefresh = QString::fromLatin1(c.refresh);
        prefs.aspSubject = QString::fromUtf8(c.subject);
        prefs.ClientEmailFooter = QStringLiteral("Thanks\r\nEnd If");
        const Parsed page = written();
        EXPECT_EQ(page.complaints, QStringList());

        const qsizetype decided = firstIndexOf(page, QStringLiteral("kxRefusal = \"Please place your order"));
        const qsizetype tooLarge
            = firstIndexOf(page, QStringLiteral("ElseIf Request.TotalBytes > KX_MOST_REQUEST_BYTES"));
        const qsizetype guard = firstIndexOf(page, kGuard);
        ASSERT_GE(decided, 0);
        EXPECT_LT(decided, tooLarge);
        EXPECT_LT(tooLarge, guard);
        EXPECT_EQ(page.lines.at(decided - 1).text,
            QStringLiteral("If Request.ServerVariables(\"REQUEST_METHOD\") <> \"POST\" Or Not KxFromOwnPages() Then"));

        const QList<PageLine> sends = linesWith(page, QStringLiteral("Mailer.Send()"));
        EXPECT_EQ(sends.size(), c.billing && c.copy ? 2 : 1);
        QList<PageLine> guarded = sends + linesWith(page, QStringLiteral("Response.Cookies("))
            + linesWith(page, QStringLiteral("Server.CreateObject(\"CDONTS.NewMail\")"));
        if (*c.refresh)
            guarded += linesWith(page, QStringLiteral("http-equiv=\"refresh\""));
        EXPECT_GE(guarded.size(), sends.size() + 3);
        for (const PageLine& line : guarded) {
            SCOPED_TRACE(line.text.toStdString());
            EXPECT_TRUE(line.inside.contains(kGuard)) << line.inside.join(QStringLiteral(" / ")).toStdString();
        }
        // the page shows the refusal, made safe for the page, in place of the thanks
        const QString refused = QStringLiteral("If kxRefusal <> \"\" Then");
        const QList<PageLine> thanks = linesWith(page, QStringLiteral("Thank you for your order!"));
        const QList<PageLine> back = linesWith(page, QStringLiteral("Back to the store</a>"));
        ASSERT_EQ(thanks.size(), 1);
        ASSERT_EQ(back.size(), 1);
        EXPECT_EQ(thanks.first().inside, QStringList { refused + QStringLiteral(" | Else") });
        EXPECT_EQ(back.first().inside, QStringList { refused });
        EXPECT_TRUE(read(QStringLiteral("process.asp"))
                        .contains(QStringLiteral("<p align=\"center\"><%= Server.HTMLEncode(kxRefusal) %></p>")));
    }
    EXPECT_TRUE(testNotifier().messages.filter(QStringLiteral("Error")).isEmpty());
}

// The shopper's copy goes only to one checked address, within the size of process.php's copy, and only when the
// hourly counts (per recipient and for the whole store, as process.php keeps them) allow it and could be kept; its
// size is measured on the very text it sends.
TEST_F(AspOrderScript, TheShoppersCopyIsCappedAsTheOrderScriptsCapIt)
{
    prefs.BI[0] = true;
    prefs.ClientEmail = true;
    prefs.ClientEmailFooter = QStringLiteral("See you \"soon\"");
    const Parsed page = written();
    ASSERT_EQ(page.complaints, QStringList());
    const QList<PageLine> sends
        = linesWith(page, QStringLiteral("Mailer.To = KxMailAddress(request.form(\"BEmail\"))"));
    ASSERT_EQ(sends.size(), 1);
    const QStringList inside = sends.first().inside;
    const QString body = QStringLiteral("my_body & \"See you \"\"soon\"\"\"");
    EXPECT_TRUE(inside.contains(QStringLiteral("If KxMailAddress(request.form(\"BEmail\")) <> \"\" And KxUtf8Bytes(")
        + body + QStringLiteral(") <= KX_COPY_MOST_BYTES Then")))
        << inside.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(inside.contains(QStringLiteral("If KxCopyAllowed(KxMailAddress(request.form(\"BEmail\"))) Then")));
    EXPECT_EQ(linesWith(page, QStringLiteral("Mailer.Body = ") + body).size(), 1);

    // the same caps as the PHP order scripts
    struct Cap {
        const char* asp;
        const char* php;
    };
    for (const Cap cap :
        { Cap { "KX_COPY_MOST_BYTES", "KX_COPY_MOST_BYTES" }, Cap { "KX_COPIES_PER_ADDRESS", "KX_COPIES_PER_ADDRESS" },
            Cap { "KX_COPIES_PER_STORE", "KX_UNPAID_COPIES_PER_STORE" } }) {
        SCOPED_TRACE(cap.asp);
        const QString php = phpConstant(cap.php);
        ASSERT_FALSE(php.isEmpty());
        EXPECT_EQ(linesWith(page, QStringLiteral("Const %1 = %2").arg(QLatin1String(cap.asp), php)).size(), 1);
    }

    // The counts: kept in the data folder beside the script, in a file whose first line ends any request for it,
    // written under the application's lock and counted only where nothing failed.
    const QList<PageLine> counted = linesWith(page, QStringLiteral("file.Write \"<\" & \"% Response.End %\" & \">\""));
    ASSERT_EQ(counted.size(), 1);
    EXPECT_TRUE(counted.first().inside.contains(QStringLiteral("Function KxCopyAllowed(address)")));
    EXPECT_EQ(linesWith(page, QStringLiteral("Const KX_DATA = \"orderdata\"")).size(), 1);
    EXPECT_EQ(linesWith(page, QStringLiteral("Const KX_COPY_COUNTS = \"ordercopies.asp\"")).size(), 1);
    const qsizetype lock = firstIndexOf(page, QStringLiteral("Application.Lock"));
    const qsizetype write = firstIndexOf(page, QStringLiteral("Set file = fso.CreateTextFile(path, True)"));
    const qsizetype unlock = firstIndexOf(page, QStringLiteral("Application.Unlock"));
    EXPECT_TRUE(lock < write && write < unlock) << lock << " " << write << " " << unlock;
    EXPECT_EQ(linesWith(page, QStringLiteral("KxCopyAllowed = Err.Number = 0")).size(), 1);
    EXPECT_EQ(page.lines.at(write - 1).text,
        QStringLiteral("If Err.Number = 0 And toAddress < KX_COPIES_PER_ADDRESS And inAll < KX_COPIES_PER_STORE Then"));
}

// The origin the script compares: the pattern of KxOriginOf, as VBScript's regular expressions read it (their syntax
// is that of JavaScript's, which QRegularExpression reads alike for this pattern), takes the scheme, host and port of
// an address and nothing of an address that only looks like the store's.
TEST_F(AspOrderScript, TheOriginPatternTakesSchemeHostAndPortOnly)
{
    const Parsed page = written();
    const QList<PageLine> patterns = linesWith(page, QStringLiteral("re.Pattern = \"^(https?)://"));
    ASSERT_EQ(patterns.size(), 1);
    ASSERT_TRUE(patterns.first().inside.contains(QStringLiteral("Function KxOriginOf(address)")));
    QString pattern = patterns.first().text.section(QLatin1Char('"'), 1);
    pattern.chop(1); // the closing quote
    pattern.replace(QLatin1String("\"\""), QLatin1String("\""));
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    ASSERT_TRUE(re.isValid()) << pattern.toStdString();
    // What KxOriginOf makes of the match.
    const auto origin = [&](const QString& address) {
        const QRegularExpressionMatch m = re.match(address);
        if (!m.hasMatch())
            return QString();
        QString port = m.captured(4);
        if (port.isEmpty())
            port = m.captured(1).toLower() == QLatin1String("https") ? QStringLiteral("443") : QStringLiteral("80");
        return m.captured(1).toLower() + QStringLiteral("://") + m.captured(2).toLower() + QLatin1Char(':')
            + QString::number(port.toLong());
    };
    struct Case {
        const char* address;
        const char* origin;
    };
    const Case cases[] = {
        { "https://shop.example", "https://shop.example:443" },
        { "https://shop.example/checkout.html?x=1", "https://shop.example:443" },
        { "HTTPS://Shop.Example:443/", "https://shop.example:443" },
        { "http://shop.example:8080/a", "http://shop.example:8080" },
        { "http://shop.example:080", "http://shop.example:80" },
        { "http://[::1]:8080/", "http://[::1]:8080" },
        { "https://shop.example.evil.example/", "https://shop.example.evil.example:443" },
        { "https://evil.example/shop.example", "https://evil.example:443" },
        { "https://shop.example@evil.example/", "" },
        { "https://shop.example:443@evil.example/", "" },
        { "null", "" },
        { "", "" },
        { "ftp://shop.example/", "" },
        { "javascript://shop.example/%0aalert(1)", "" },
        { "https://shop example/", "" },
        { "//shop.example/", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(origin(QString::fromLatin1(c.address)), QString::fromLatin1(c.origin));
    }
    // the store's own origin is made from the host the browser asked for, with the scheme the server was reached by
    const QStringList own
        = { QStringLiteral("If LCase(Request.ServerVariables(\"HTTPS\")) = \"on\" Then scheme = \"https\""),
              QStringLiteral("own = KxOriginOf(scheme & \"://\" & Request.ServerVariables(\"HTTP_HOST\") & \"/\")"),
              QStringLiteral("KxFromOwnPages = own <> \"\" And KxOriginOf(from) = own") };
    for (const QString& line : own) {
        SCOPED_TRACE(line.toStdString());
        const QList<PageLine> found = linesWith(page, line);
        ASSERT_EQ(found.size(), 1);
        EXPECT_TRUE(found.first().inside.contains(QStringLiteral("Function KxFromOwnPages()")));
    }
}

// The mail names each item by the store's one text of it, as the PHP order scripts do: the name the build wrote for
// the item's number (the name the merchant typed, without its markup), never the description the post brings; an item
// the build names none for (one the store began to sell after it) by the posted description read as the cart pages
// read it. Its price is written as the order mail writes one: whole units, a point and two decimals.
TEST_F(AspOrderScript, TheMailNamesEachItemByTheStoresOneText)
{
    itemNamesOrder(testRun(), 10, {}, QString());
    SiteRun::PriceList sold = testRun().prices();
    sold.pricedItems.insert(QStringLiteral("99"), { QStringLiteral("1"), QStringLiteral("0"), QString() });
    testRun().setPrices(sold);
    const Parsed page = written();
    ASSERT_EQ(page.complaints, QStringList());

    const QString table = QStringLiteral("If Not IsObject(kxItemNames) Then");
    int slot = 0;
    for (const ItemName& name : kItemNames) {
        SCOPED_TRACE(name.typed);
        const QList<PageLine> lines = linesWith(page,
            QStringLiteral("kxItemNames(\"%1\") = ").arg(10 + slot++)
                + Escape::vbsString(QString::fromUtf8(name.text)));
        // (an ad hoc item is named by its posted description)
        if (name.adHoc) {
            EXPECT_TRUE(lines.isEmpty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().inside.contains(table))
            << lines.first().inside.join(QStringLiteral(" / ")).toStdString();
    }
    EXPECT_TRUE(linesWith(page, QStringLiteral("kxItemNames(\"99\")")).isEmpty()) << "an item without a name";

    // The item's line of the mail: no posted field but through the functions that make the one text.
    const QList<PageLine> item = linesWith(page, QStringLiteral(" @ cost "));
    ASSERT_EQ(item.size(), 1);
    EXPECT_EQ(item.first().text,
        QStringLiteral("my_body = my_body & KxOneLine(request.form(\"n[\" & CStr(i) & \"]\")) & \" \" & "
                       "KxItemName(request.form(\"n[\" & CStr(i) & \"]\"), request.form(\"d[\" & CStr(i) & \"]\")) & "
                       "\" @ cost \" & KxMoney(request.form(\"c[\" & CStr(i) & \"]\"))"));
    EXPECT_TRUE(item.first().inside.contains(kGuard));

    // The patterns the script's functions use, as VBScript's regular expressions read them (for these patterns as
    // QRegularExpression does), in the function each stands in.
    const auto patterns = [&](const QString& function) {
        QStringList found;
        for (const PageLine& line : linesWith(page, QStringLiteral("re.Pattern = \""))) {
            if (!line.inside.contains(function))
                continue;
            QString pattern = line.text.section(QLatin1Char('"'), 1);
            pattern.chop(1);
            found << pattern.replace(QLatin1String("\"\""), QLatin1String("\""));
        }
        return found;
    };
    const QStringList oneLine = patterns(QStringLiteral("Function KxOneLine(text)"));
    const QStringList plain = patterns(QStringLiteral("Function KxPlainName(text)"));
    const QStringList references = patterns(QStringLiteral("Function KxTextReferences(text)"));
    const QStringList money = patterns(QStringLiteral("Function KxMoney(text)"));
    ASSERT_EQ(oneLine.size(), 1);
    ASSERT_EQ(plain.size(), 5);
    ASSERT_EQ(references.size(), 1);
    ASSERT_EQ(money.size(), 1);
    const auto kxOneLine
        = [&](QString text) { return text.replace(QRegularExpression(oneLine[0]), QStringLiteral(" ")).trimmed(); };
    // The script's tables of named references, as its KxAddReferences reads the entries the build wrote: the names
    // read with ";" and those read without it too, to their characters.
    QHash<QString, QString> named;
    QHash<QString, QString> bare;
    for (const PageLine& line : linesWith(page, QStringLiteral("KxAddReferences \""))) {
        for (const QString& entry : line.text.section(QLatin1Char('"'), 1, 1).split(QLatin1Char(' '))) {
            const qsizetype at = entry.indexOf(QRegularExpression(QStringLiteral("[=*]")));
            ASSERT_GT(at, 0) << entry.toStdString();
            QString characters;
            for (const QString& code : entry.mid(at + 1).split(QLatin1Char('+'))) {
                const char32_t c = code.toUInt();
                characters += QString::fromUcs4(&c, 1);
            }
            named.insert(entry.left(at), characters);
            if (entry.at(at) == QLatin1Char('*'))
                bare.insert(entry.left(at), characters);
        }
    }
    EXPECT_EQ(named.size(), qsizetype(HtmlText::namedReferences().size()));
    EXPECT_EQ(bare.size(), 106);
    // The script's Windows-1252 characters of the numeric references 0x80 to 0x9F.
    const qsizetype array = firstIndexOf(page, QStringLiteral("windows1252 = Array("));
    ASSERT_GE(array, 0);
    QList<uint> windows1252;
    const QString codes
        = page.lines.at(array).text.section(QLatin1Char('('), 1) + QLatin1Char(' ') + page.lines.at(array + 1).text;
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("\\b\\d+\\b")).globalMatch(codes))
        windows1252 << m.captured().toUInt();
    ASSERT_EQ(windows1252.size(), 32);
    // (KxNumericReference and KxTextReferences, step by step)
    const auto kxNumeric = [&](const QString& digits, int base) {
        quint64 value = 0;
        for (const QChar c : digits) {
            if (value < 1114112)
                value = value * quint64(base) + quint64(QStringLiteral("0123456789abcdef").indexOf(c.toLower()));
        }
        if (value == 0 || value >= 1114112 || (value >= 55296 && value <= 57343))
            value = 65533;
        if (value >= 128 && value <= 159)
            value = windows1252.at(qsizetype(value - 128));
        const char32_t c = char32_t(value);
        return QString::fromUcs4(&c, 1);
    };
    const QRegularExpression reference(references[0]);
    const auto kxTextReferences = [&](const QString& text) {
        QString out;
        qsizetype at = 0;
        for (const QRegularExpressionMatch& m : reference.globalMatch(text)) {
            QString read = m.captured();
            if (!m.captured(1).isEmpty()) {
                read = kxNumeric(m.captured(1), 16);
            } else if (!m.captured(2).isEmpty()) {
                read = kxNumeric(m.captured(2), 10);
            } else if (m.captured(4) == QLatin1String(";") && named.contains(m.captured(3))) {
                read = named.value(m.captured(3));
            } else {
                for (qsizetype length = 6; length >= 2; --length) {
                    if (length <= m.captured(3).size() && bare.contains(m.captured(3).left(length))) {
                        read = bare.value(m.captured(3).left(length)) + m.captured().mid(length + 1);
                        break;
                    }
                }
            }
            out += text.mid(at, m.capturedStart() - at) + read;
            at = m.capturedEnd();
        }
        return out + text.mid(at);
    };
    const auto kxPlainName = [&](QString text) {
        // (the picture is removed where it stands in front, once; scripts, style sheets, tags and blanks everywhere)
        text.remove(QRegularExpression(plain[0], QRegularExpression::CaseInsensitiveOption));
        text.remove(QRegularExpression(plain[1], QRegularExpression::CaseInsensitiveOption));
        text.replace(QRegularExpression(plain[2], QRegularExpression::CaseInsensitiveOption), QStringLiteral(" "));
        text.remove(QRegularExpression(plain[3]));
        // (VBScript's Trim takes blanks only, a no-break space stays)
        static const QRegularExpression ends(QStringLiteral("^ +| +$"));
        return kxTextReferences(text).replace(QRegularExpression(plain[4]), QStringLiteral(" ")).remove(ends);
    };
    for (const ItemName& name : kItemNames) {
        SCOPED_TRACE(name.typed);
        const QString posted = cartDescription(name);
        EXPECT_EQ(kxPlainName(posted), QString::fromUtf8(name.text));
        EXPECT_EQ(kxPlainName(posted), CartForm::cartItemName(posted));
    }
    for (const NameReading& reading : kNameReadings) {
        SCOPED_TRACE(reading.typed);
        EXPECT_EQ(kxPlainName(QString::fromUtf8(reading.typed)), QString::fromUtf8(reading.text));
    }
    for (const HtmlText::NamedReference& r : HtmlText::namedReferences()) {
        for (const QString& name : { QStringLiteral("x&%1;y"), QStringLiteral("x&%1 y") }) {
            const QString typed = name.arg(QLatin1String(r.name));
            EXPECT_EQ(kxPlainName(typed), CartForm::cartItemName(typed)) << typed.toStdString();
        }
    }
    EXPECT_EQ(kxPlainName(QStringLiteral("  Two\r\nlines\tand\x01 a bell ")), QStringLiteral("Two lines and a bell"));

    struct Price {
        const char* posted;
        const char* written;
    };
    const Price prices[] = {
        { "10", "10.00" },
        { "10.5", "10.50" },
        { "10.25", "10.25" },
        { "010.5", "10.50" },
        { "0", "0.00" },
        { "0.5", "0.50" },
        { "10.", "10.00" },
        { " 7 ", "7.00" },
        { "10.999", "10.999" },
        { "-1", "-1" },
        { "1e3", "1e3" },
        { "", "" },
        { "12\r\n.50", "12 .50" },
    };
    const QRegularExpression amount(money[0]);
    ASSERT_TRUE(amount.isValid()) << money[0].toStdString();
    for (const Price& p : prices) {
        SCOPED_TRACE(p.posted);
        const QRegularExpressionMatch m = amount.match(QLatin1String(p.posted));
        const QString written = m.hasMatch()
            ? m.captured(1) + QLatin1Char('.') + (m.captured(3) + QStringLiteral("00")).left(2)
            : kxOneLine(QLatin1String(p.posted));
        EXPECT_EQ(written, QLatin1String(p.written));
    }
    // (the functions put the matches together as the lambdas above do)
    EXPECT_EQ(linesWith(page,
                  QStringLiteral("KxMoney = found(0).SubMatches(0) & \".\" & Left(found(0).SubMatches(2) & \"00\", 2)"))
                  .size(),
        1);
    EXPECT_EQ(linesWith(page, QStringLiteral("KxItemName = KxPlainName(posted)")).size(), 1);
}

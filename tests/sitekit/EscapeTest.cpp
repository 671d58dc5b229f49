/*
 * Checks the Escape functions and the encoders EncodingToHTMLpartial and URLEncodeKVR, which
 * prepare text for HTML, JavaScript, PHP, VBScript, URLs and mail headers. Many tests send the
 * shared constant list kHostile through an encoder and look for characters that must not come out,
 * while tables or single calls pin exact results. For JavaScript and PHP the escaped text is also
 * run through node or php, which must give the input back. The tests share nothing but that list,
 * so their order doesn't matter.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "KitFixture.h"
#include "sitekit/Escape.h"
#include "support/QtPrinters.h"
#include "support/RequirePeer.h"

namespace {

// Texts that try to break out of every place a value can land.
const QStringList kHostile = {
    QString(),
    QStringLiteral("plain"),
    QStringLiteral("Men's \"best\" <b>shoes</b> & socks"),
    QStringLiteral("back\\slash \\' \\\" end\\"),
    QStringLiteral("line1\r\nline2\rline3\nline4"),
    QStringLiteral("</script><script>alert(1)</script>"),
    QStringLiteral("</SCRIPT >"),
    QStringLiteral("<!-- comment --> -->"),
    QStringLiteral("'; system('id'); echo '"),
    QStringLiteral("$x {$y} ${z} \\$"),
    QStringLiteral("?> <?php echo 1; ?>"),
    QString::fromUtf8("Straße €5 Ελληνικά 日本語 \xF0\x9F\x98\x80"),
    QString::fromUtf8("sep\xE2\x80\xA8"
                      "para\xE2\x80\xA9"
                      "end"),
    QStringLiteral("tab\there\x01\x1f\x7f"),
    QStringLiteral("a@b.c\r\nBcc: victim@example.com"),
    QStringLiteral("%41%%25 +plus"),
};

} // namespace

TEST(Escape, HtmlTextAndAttributeLeaveNoMarkupCharacter)
{
    for (const QString& s : kHostile) {
        SCOPED_TRACE(s.toStdString());
        for (const QString& out : { Escape::htmlText(s), Escape::htmlAttribute(s) }) {
            EXPECT_FALSE(out.contains(QLatin1Char('<')));
            EXPECT_FALSE(out.contains(QLatin1Char('>')));
            EXPECT_FALSE(out.contains(QLatin1Char('"')));
            EXPECT_FALSE(out.contains(QLatin1Char('\'')));
            // every "&" starts one of the references we write
            static const QRegularExpression bareAmp(QStringLiteral("&(?!amp;|lt;|gt;|quot;|#39;|#13;|#10;|#9;)"));
            // The negative lookahead matches an ampersand that starts none of the listed
            // references. A new reference written by either function has to be added to that list,
            // or this check fails.
            EXPECT_FALSE(bareAmp.match(out).hasMatch());
        }
        // Held against the attribute form alone. An HTML parser turns a raw CR LF into one LF, so
        // line ends survive unchanged only as references.
        EXPECT_FALSE(Escape::htmlAttribute(s).contains(QLatin1Char('\n')));
        EXPECT_FALSE(Escape::htmlAttribute(s).contains(QLatin1Char('\r')));
    }
    EXPECT_EQ(Escape::htmlText(QStringLiteral("a & <b> \"c\" 'd' €")),
        QString::fromUtf8("a &amp; &lt;b&gt; &quot;c&quot; &#39;d&#39; €"));
    EXPECT_EQ(Escape::htmlAttribute(QStringLiteral("a & <b>\r\n\t\"c\" 'd' €")),
        QString::fromUtf8("a &amp; &lt;b&gt;&#13;&#10;&#9;&quot;c&quot; &#39;d&#39; €"));
}

TEST(Escape, MerchantAttributeKeepsEntitiesAndBlocksQuotes)
{
    // The value may already hold entities, so its ampersands stay as they are; escaping them again
    // would show the entity's own text on the page. Quotes are still replaced, since one could end
    // the attribute.
    EXPECT_EQ(Escape::merchantAttribute(QStringLiteral("Add \"now\" &amp; pay")),
        QStringLiteral("Add &quot;now&quot; &amp; pay"));
    EXPECT_EQ(Escape::merchantAttribute(QStringLiteral("Men's\r\nshoes")), QStringLiteral("Men&#39;s shoes"));
}

TEST(Escape, AccessibleNameIsWhatTheCaptionShows)
{
    // A tag goes with everything inside it, so a caption that is just an image gives an empty
    // name, while a line break tag leaves a space to keep words apart. A ">" or "&" that belongs
    // to no tag stays. Blanks and line ends at both ends are trimmed.
    const struct {
        const char* caption;
        const char* name;
    } cases[] = {
        { "<b>Total</b> Cost", "Total Cost" },
        { "Your<br>coupon:\r\n", "Your coupon:" },
        { "Men's \"best\" &amp; more", "Men&#39;s &quot;best&quot; &amp; more" },
        { "<img src=x onerror=\"alert(1)\">", "" },
        { "3 > 2 & <i>x</i>", "3 > 2 & x" },
        { "  Qty >  ", "Qty >" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(Escape::accessibleName(QString::fromUtf8(c.caption)), QString::fromUtf8(c.name));
    }
    for (const QString& s : kHostile) {
        SCOPED_TRACE(s.toStdString());
        const QString out = Escape::accessibleName(s);
        EXPECT_FALSE(out.contains(QLatin1Char('"')));
        EXPECT_FALSE(out.contains(QLatin1Char('\r')));
        EXPECT_FALSE(out.contains(QLatin1Char('\n')));
    }
}

TEST(Escape, JsStringStaysInsideItsLiteralAndItsScriptElement)
{
    for (const QString& s : kHostile) {
        SCOPED_TRACE(s.toStdString());
        const QString out = Escape::jsString(s);
        // An HTML parser ends a script element at this text even inside a string literal, and in
        // either case of letters.
        EXPECT_FALSE(out.contains(QLatin1String("</script"), Qt::CaseInsensitive));
        EXPECT_FALSE(out.contains(QLatin1String("<!--")));
        EXPECT_FALSE(out.contains(QLatin1Char('\r')));
        EXPECT_FALSE(out.contains(QLatin1Char('\n')));
        // U+2028 and U+2029 are line ends in JavaScript, and engines before ES2019 reject them raw
        // in a string literal.
        EXPECT_FALSE(out.contains(QChar(0x2028)));
        EXPECT_FALSE(out.contains(QChar(0x2029)));
    }
    // The result carries no surrounding quotes; the caller adds them, and either kind fits because
    // both are escaped. Writing "<" as \x3C is what breaks up a closing tag, so the slash can
    // stay.
    EXPECT_EQ(Escape::jsString(QStringLiteral("a\"b'c\\d</x>")), QStringLiteral("a\\\"b\\'c\\\\d\\x3C/x\\x3E"));
}

TEST(Escape, JsStringReadsBackUnchangedInNode)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    KX_REQUIRE_PEER(!node.isEmpty(), "node");
    // Each value in both quote forms; node prints what it read, one JSON text a line.
    QString script;
    for (const QString& s : kHostile) {
        const QString e = Escape::jsString(s);
        // One arg call fills both places. The inserted text isn't scanned again, so the "%41" in
        // kHostile can't be taken for a place marker.
        script += QStringLiteral("console.log(JSON.stringify([\"%1\", '%1']));\n").arg(e);
    }
    // The "-" makes node read the script from standard input. JSON escapes line ends, so each
    // value fills one line, and an empty value still prints its quotes, so SkipEmptyParts doesn't
    // drop it.
    const QStringList lines = QString::fromUtf8(runProgramChecked(node, { QStringLiteral("-") }, script.toUtf8()))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kHostile.size());
    // JSON of the expected pair, built by node as well so both sides use the same notation.
    QString expected;
    // The expected text bypasses jsString by passing UTF-16 units as numbers. The emoji U+1F600
    // becomes "55357,56832,", a surrogate pair that fromCharCode puts together again.
    for (const QString& s : kHostile) {
        QString codes;
        for (const QChar c : s)
            codes += QString::number(c.unicode()) + QLatin1Char(',');
        // The last comma is cut off, but an empty value has none, and chopped must not be asked to
        // remove more than there is. The braces give each line its own scope; without them the
        // second "const t" would be a syntax error.
        expected += QStringLiteral("{const t=String.fromCharCode(%1);console.log(JSON.stringify([t,t]));}\n")
                        .arg(codes.chopped(codes.isEmpty() ? 0 : 1));
    }
    const QStringList want = QString::fromUtf8(runProgramChecked(node, { QStringLiteral("-") }, expected.toUtf8()))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(want.size(), kHostile.size());
    for (int i = 0; i < kHostile.size(); ++i) {
        SCOPED_TRACE(kHostile[i].toStdString());
        EXPECT_EQ(lines[i], want[i]);
    }
}

TEST(Escape, PhpStringReadsBackUnchangedInPhp)
{
    const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
    KX_REQUIRE_PEER(!php.isEmpty(), "php");
    for (const QString& s : kHostile) {
        SCOPED_TRACE(s.toStdString());
        const QString code = QStringLiteral("<?php echo %1;").arg(Escape::phpString(s));
        // With no file named, php takes the program from standard input, and -n keeps a local
        // php.ini out of the run. Bytes are compared, so a changed encoding fails too.
        EXPECT_EQ(runProgramChecked(php, { QStringLiteral("-n") }, code.toUtf8()), s.toUtf8());
    }
}

TEST(Escape, PhpDoubleQuotedReadsBackUnchangedInPhp)
{
    const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
    KX_REQUIRE_PEER(!php.isEmpty(), "php");
    for (const QString& s : kHostile) {
        SCOPED_TRACE(s.toStdString());
        const QString inside = Escape::phpDoubleQuoted(s);
        EXPECT_FALSE(inside.contains(QLatin1Char('\r')) || inside.contains(QLatin1Char('\n')));
        // Unlike phpString, this function leaves the quotes to its caller. PHP expands variables
        // between double quotes, so $x is given a value: an unescaped "$x" would print "wrong".
        const QString code = QStringLiteral("<?php $x = 'wrong'; echo \"%1\";").arg(inside);
        EXPECT_EQ(runProgramChecked(php, { QStringLiteral("-n") }, code.toUtf8()), s.toUtf8());
    }
}

TEST(Escape, VbsStringKeepsQuotesDoubledAndLinesJoined)
{
    struct Case {
        QString in;
        QString out;
    };
    // A VBScript literal can't span lines, so text is cut at each line end and joined with vbCrLf,
    // whichever of the three forms the input used. In the last case the cut falls between "%" and
    // ">", because ASP ends a script block there even inside a string.
    const Case cases[] = {
        { QString(), QStringLiteral("\"\"") },
        { QStringLiteral("Say \"hi\""), QStringLiteral("\"Say \"\"hi\"\"\"") },
        { QStringLiteral("a\r\nb\rc\nd"), QStringLiteral("\"a\" & vbCrLf & \"b\" & vbCrLf & \"c\" & vbCrLf & \"d\"") },
        { QStringLiteral("t\tx"), QStringLiteral("\"t\" & Chr(9) & \"x\"") },
        { QStringLiteral("%> <% ' x"), QStringLiteral("\"%\" & \"> <\" & \"% ' x\"") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(Escape::vbsString(c.in), c.out);
    }
}

TEST(Escape, UrlComponentDecodesBackAndKeepsOnlyUnreserved)
{
    for (const QString& s : kHostile) {
        SCOPED_TRACE(s.toStdString());
        const QString out = Escape::urlComponent(s);
        // The percent sign is allowed as the start of an escape. One in the input must itself be
        // escaped, or "%41" would decode to "A" below.
        static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9\\-._~%]*$"));
        EXPECT_TRUE(allowed.match(out).hasMatch()) << out.toStdString();
        EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(out.toLatin1())), s);
    }
    EXPECT_EQ(Escape::urlComponent(QString::fromUtf8("a b&c=€")), QStringLiteral("a%20b%26c%3D%E2%82%AC"));
}

// An address keeps its text when it loads or links to a page, and runs nothing as a browser reads it.
TEST(Escape, AddressKeepsPagesAndRefusesScripts)
{
    struct Case {
        const char* text;
        const char* out;
    };
    // A refused address becomes "#"; an accepted one comes back exactly as typed, so decoding
    // serves the decision alone. In the case with 6A and 61, these are "j" and "a" in hex; the "v"
    // ends the second number without a semicolon, and the scheme reads "javascript". A colon after
    // "/" or "?" starts no scheme, so "p.html?at=10:30" passes.
    const Case cases[] = {
        { "index.html", "index.html" },
        { "../pages/p%20001.html?a=b#c", "../pages/p%20001.html?a=b#c" },
        { "https://www.example.com/a:b", "https://www.example.com/a:b" },
        { "HTTP://example.com", "HTTP://example.com" },
        { "//cdn.example.com/x.png", "//cdn.example.com/x.png" },
        { "mailto:shop@example.com", "mailto:shop@example.com" },
        { "p.html?at=10:30", "p.html?at=10:30" },
        { "", "" },
        { "javascript:alert(1)", "#" },
        { "JavaScript:alert(1)", "#" },
        { " \x01java\tscr\nipt:alert(1)", "#" },
        { "data:text/html,<script>alert(1)</script>", "#" },
        { "vbscript:msgbox(1)", "#" },
        { "file:///etc/passwd", "#" },
        // Behind the quotes a refresh's "URL=" may put around its address, and the blanks before them.
        { "'javascript:alert(1)'", "#" },
        { " \"JAVASCRIPT:alert(1)", "#" },
        { "\t' \"' data:text/html,x", "#" },
        { "'index.html'", "'index.html'" },
        { "\"https://example.com/\"", "\"https://example.com/\"" },
        // Written with character references, which a browser decodes in an attribute before it reads the address.
        { "&#106;avascript:alert(1)", "#" },
        { "&#x6A&#X61vascript:alert(1)", "#" },
        { "&#0000106;avascript:alert(1)", "#" },
        { "javascript&colon;alert(1)", "#" },
        { "java&Tab;scr&NewLine;ipt:alert(1)", "#" },
        { "java&#9;script&#58;alert(1)", "#" },
        { "&quot;javascript:alert(1)", "#" },
        { "&#32;&#1;javascript:alert(1)", "#" },
        { "&amp;#106;avascript:alert(1)", "&amp;#106;avascript:alert(1)" }, // read once: "&#106;..." is a path
        { "p.html?a=1&amp;b=2:3", "p.html?a=1&amp;b=2:3" },
        { "&#x;javascript:alert(1)", "&#x;javascript:alert(1)" },
        { "h&#116;tps://example.com/", "h&#116;tps://example.com/" },
        // A character that is no blank, tab or line end keeps the word from being a scheme.
        { "java\x0bscript:alert(1)", "java\x0bscript:alert(1)" },
        { "java\xc2\xa0script:alert(1)", "java\xc2\xa0script:alert(1)" },
        { "\xc2\xa0javascript:alert(1)", "\xc2\xa0javascript:alert(1)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Escape::address(QString::fromUtf8(c.text)), QString::fromUtf8(c.out)) << c.text;
}

TEST(Escape, MailHeaderHasNoLineEnd)
{
    struct Case {
        QString in;
        QString out;
    };
    // Each line end, CR LF included, becomes one space, so the added "Bcc:" stays text within the
    // same header. Other control characters are dropped. The NUL case is split into two literals
    // because \x00 would otherwise take the "c" as a further hex digit.
    const Case cases[] = {
        { QStringLiteral("Product recommendation"), QStringLiteral("Product recommendation") },
        { QStringLiteral("a@b.c\r\nBcc: victim@example.com"), QStringLiteral("a@b.c Bcc: victim@example.com") },
        { QStringLiteral("x\ny\rz"), QStringLiteral("x y z") },
        { QStringLiteral("nul\x00"
                         "ctl\x07"),
            QStringLiteral("nulctl") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(Escape::mailHeader(c.in), c.out);
    }
    for (const QString& s : kHostile) {
        const QString out = Escape::mailHeaderEncoded(s);
        EXPECT_FALSE(out.contains(QLatin1Char('\r')) || out.contains(QLatin1Char('\n')));
        for (const QChar c : out)
            EXPECT_LT(c.unicode(), 0x80);
    }
    // The encoded word names its charset, then B for Base64. The text is 20 bytes in UTF-8, which
    // makes 28 characters with one "=" as filler.
    EXPECT_EQ(Escape::mailHeaderEncoded(QString::fromUtf8("Empfehlung für dich")),
        QStringLiteral("=?UTF-8?B?RW1wZmVobHVuZyBmw7xyIGRpY2g=?="));
}

TEST(TextEncoders, EncodingToHTMLpartial)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Tags, double quotes and ampersands pass as typed, while apostrophes, line ends and
    // characters outside ASCII change. The emoji is two UTF-16 units but must give one reference
    // for its code point.
    const Case cases[] = {
        { "", "" },
        { "Salt & pepper <b>hot</b>", "Salt & pepper <b>hot</b>" },
        { "Men's shoes", "Men&#39;s shoes" }, // an apostrophe shows as one
        { "say \"hi\" --- now", "say \"hi\" --- now" }, // quotes and hyphen runs pass
        { "&amp; &lt; &eacute; &#39;", "&amp; &lt; &eacute; &#39;" }, // typed references stay
        { "one\ntwo", "one<BR>two" },
        { "one\r\ntwo\rthree", "one<BR>two<BR>three" }, // every line end form is a line
        { "caf\xC3\xA9 \xE2\x82\xAC"
          "5",
            "caf&#233; &#8364;5" },
        { "\xF0\x9F\x98\x80", "&#128512;" },
        { "</script>", "</script>" }, // markup is the merchant's own
        { "back\\slash", "back\\slash" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(EncodingToHTMLpartial(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
    for (const QString& s : kHostile) {
        const QString out = EncodingToHTMLpartial(s);
        EXPECT_FALSE(out.contains(QLatin1Char('\r')) || out.contains(QLatin1Char('\n')));
        EXPECT_FALSE(out.contains(QLatin1String("\\'")));
    }
}

TEST(TextEncoders, URLEncodeKVR)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Unlike urlComponent, this encoder trims blanks at both ends and lets "%", "+", "/" and
    // letters outside ASCII pass. In "100% +more" only the space changes. "=" and "&" are encoded,
    // so a value can't start another query parameter.
    const Case cases[] = {
        { "", "" },
        { "  Red shirt #5 ", "Red%20shirt%20%235" },
        { "a=1&b=2", "a%3D1%26b%3D2" },
        { "100% +more", "100%%20+more" },
        { "\t\"<>^{}[]|?", "%22%3C%3E%5E%7B%7D%5B%5D%7C%3F" }, // the leading tab is trimmed away
        { "x\ty", "x%09y" },
        { "it's/a:b;c@d$e,f", "it's/a:b;c@d$e,f" },
        { "caf\xC3\xA9", "caf\xC3\xA9" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(URLEncodeKVR(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

#include <gtest/gtest.h>

#include "sitekit/ProgramTemplate.h"
#include "support/QtPrinters.h"

using namespace ProgramTemplate;

namespace {

struct ProgramTemplateTest : ::testing::Test {
    void SetUp() override { clearProblems(); }
    void TearDown() override { clearProblems(); }
};

} // namespace

TEST_F(ProgramTemplateTest, FillsEachPlaceholderWithTheValueEscapedForItsPlace)
{
    const QString text = QStringLiteral(
        "$to = '@php:TO@';\nvar n = \"@js:NAME@\";\n$count = /*@num:COUNT@*/0;\n/*@code:BLOCK@*/\n$to2 = '@php:TO@';");
    const QString out = fillText(QStringLiteral("sample"), text,
        { php("TO", QStringLiteral("it's@x")), js("NAME", QStringLiteral("</script>\"")), number("COUNT", 12),
            code("BLOCK", QStringLiteral("kx_run();")) });
    EXPECT_EQ(out,
        QStringLiteral("$to = 'it\\'s@x';\nvar n = \"\\x3C/script\\x3E\\\"\";\n$count = 12;\nkx_run();\n"
                       "$to2 = 'it\\'s@x';"));
    EXPECT_TRUE(problems().isEmpty()) << problems().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ProgramTemplateTest, AValueThatLooksLikeAPlaceholderStaysAsItIs)
{
    const QString out = fillText(QStringLiteral("sample"), QStringLiteral("@code:A@ @code:B@"),
        { code("A", QStringLiteral("@code:B@")), code("B", QStringLiteral("b")) });
    EXPECT_EQ(out, QStringLiteral("@code:B@ b"));
    EXPECT_TRUE(problems().isEmpty());
}

TEST_F(ProgramTemplateTest, MismatchesAreRecordedAndLeaveThePlaceholderStanding)
{
    struct Case {
        const char* text;
        QList<Value> values;
        const char* output;
        QStringList problems;
    };
    const Case cases[] = {
        { "a @code:MISSING@ b", {}, "a @code:MISSING@ b", { QStringLiteral("t: @code:MISSING@ not filled") } },
        { "plain", { code("EXTRA", QStringLiteral("x")) }, "plain",
            { QStringLiteral("t: code EXTRA names no placeholder") } },
        // A placeholder without its context is refused, whatever value its name is given.
        { "a @NAME@ b", { code("NAME", QStringLiteral("x")) }, "a @NAME@ b",
            { QStringLiteral("t: @NAME@ names no context"), QStringLiteral("t: code NAME names no placeholder") } },
        { "a @js:NAME@ b", { php("NAME", QStringLiteral("x")) }, "a @js:NAME@ b",
            { QStringLiteral("t: @js:NAME@ given a php value") } },
        { "a @js:NAME@ b", {}, "a @js:NAME@ b", { QStringLiteral("t: @js:NAME@ not filled") } },
        { "a /*@css:NAME@*/0 b", { code("NAME", QStringLiteral("x")) }, "a /*@css:NAME@*/0 b",
            { QStringLiteral("t: @css:NAME@ names no context"), QStringLiteral("t: code NAME names no placeholder") } },
        { "'@js:NAME@'", { js("NAME", QStringLiteral("a")), code("NAME", QStringLiteral("b")) }, "'a'",
            { QStringLiteral("t: code NAME names no placeholder") } },
        // Lower-case words between at signs are not placeholders (PHP's @ before a call, an address).
        { "@mail($to); a@b.c@d @x:y@", {}, "@mail($to); a@b.c@d @x:y@", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clearProblems();
        EXPECT_EQ(fillText(QStringLiteral("t"), QString::fromUtf8(c.text), c.values), QString::fromUtf8(c.output));
        EXPECT_EQ(problems(), c.problems);
    }
}

TEST_F(ProgramTemplateTest, AMissingTemplateIsAProblem)
{
    EXPECT_TRUE(fill(QStringLiteral("no/such/template.php"), {}).isEmpty());
    EXPECT_EQ(problems(), QStringList { QStringLiteral("no/such/template.php: no such template") });
}

TEST_F(ProgramTemplateTest, PlaceholdersAreListedOnceInOrder)
{
    EXPECT_EQ(placeholders(QStringLiteral("@B@ @js:A_1@ @B@ @c@ @9X@ @php:A_1@ @js:A_1@")),
        (QStringList { QStringLiteral("B"), QStringLiteral("js:A_1"), QStringLiteral("php:A_1") }));
}

TEST_F(ProgramTemplateTest, AStandInIsReplacedTogetherWithItsPlaceholder)
{
    struct Case {
        const char* text;
        Value value;
        const char* output;
    };
    const Case cases[] = {
        // A complete literal takes the place of the quotes around it.
        { "$to = '@php:V@';", php("V", QStringLiteral("it's")), "$to = 'it\\'s';" },
        { "to = \"@vbs:V@\"", vbs("V", QStringLiteral("a\"b")), "to = \"a\"\"b\"" },
        // Inside a string the quotes are the template's own.
        { "var n = '@js:V@';", js("V", QStringLiteral("a'b")), "var n = 'a\\'b';" },
        { "$s = \"x @phpdq:V@\";", phpDoubleQuoted("V", QStringLiteral("$a")), "$s = \"x \\$a\";" },
        { "'@js:V@'", php("V", QStringLiteral("x")), "'@js:V@'" },
        // A whole comment, with the one token that follows it directly.
        { "var n = /*@num:V@*/0;", number("V", 12), "var n = 12;" },
        { "var r = /*@code:V@*/[];", code("V", QStringLiteral("[1, 2]")), "var r = [1, 2];" },
        { "var r = /*@code:V@*/{};", code("V", QStringLiteral("{a: 1}")), "var r = {a: 1};" },
        { "$t = /*@code:V@*/'';", code("V", QStringLiteral("f()")), "$t = f();" },
        { "var /*@ident:V@*/kxCart = 1;", identifier("V", QStringLiteral("cart_1")), "var cart_1 = 1;" },
        { "x(/*@code:V@*/null)", code("V", QStringLiteral("y")), "x(y)" },
        { "/*@code:V@*/\nf();", code("V", QStringLiteral("g();")), "g();\nf();" },
        { "/*@code:V@*/ f();", code("V", QStringLiteral("g();")), "g(); f();" },
        { "/* @code:V@ */", code("V", QStringLiteral("x")), "/* x */" },
        { "<p><!--@html:V@--></p>", html("V", QStringLiteral("a<b")), "<p>a&lt;b</p>" },
        { "<a href=\"@attr:V@\">", attribute("V", QStringLiteral("\"")), "<a href=\"&quot;\">" },
        // A VBScript comment line, the indent kept; a quote elsewhere is not one.
        { "If a Then\r\n  '@code:V@\r\nEnd If", code("V", QStringLiteral("b = 1")), "If a Then\r\n  b = 1\r\nEnd If" },
        { "'@code:V@", code("V", QStringLiteral("b = 1")), "b = 1" },
        { "If a Then\r  '@code:V@\rEnd If", code("V", QStringLiteral("b = 1")), "If a Then\r  b = 1\rEnd If" },
        { "x = 1 '@code:V@\n", code("V", QStringLiteral("y")), "x = 1 'y\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clearProblems();
        const QString out = fillText(QStringLiteral("t"), QString::fromUtf8(c.text), { c.value });
        EXPECT_EQ(out, QString::fromUtf8(c.output));
        if (out != QString::fromUtf8(c.text)) {
            EXPECT_TRUE(problems().isEmpty()) << problems().join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST_F(ProgramTemplateTest, OneNameTakesAValueForEachContext)
{
    const QString out
        = fillText(QStringLiteral("t"), QStringLiteral("var /*@ident:COOKIE@*/c = '@js:COOKIE@'; $c = '@php:COOKIE@';"),
            { identifier("COOKIE", QStringLiteral("kx")), js("COOKIE", QStringLiteral("k'x")),
                php("COOKIE", QStringLiteral("k'x")) });
    EXPECT_EQ(out, QStringLiteral("var kx = 'k\\'x'; $c = 'k\\'x';"));
    EXPECT_TRUE(problems().isEmpty()) << problems().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ProgramTemplateTest, AnIdentifierValueMustBeOne)
{
    for (const char* text : { "", "a b", "1a", "a;alert(1)", "a-b" }) {
        SCOPED_TRACE(text);
        clearProblems();
        EXPECT_TRUE(identifier("V", QString::fromUtf8(text)).text.isEmpty());
        EXPECT_EQ(problems().size(), 1);
    }
    clearProblems();
    for (const char* text : { "a", "_a1", "$b", "kxCart" }) {
        EXPECT_EQ(identifier("V", QString::fromUtf8(text)).text, QString::fromUtf8(text));
    }
    EXPECT_TRUE(problems().isEmpty());
}

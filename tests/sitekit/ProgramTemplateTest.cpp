/*
 * Checks how program text is put together from templates and values without plain text ever
 * passing for code. A maker such as php() or js() ties a value to a name and a context, and a fill
 * puts it where the template has that context and name between at signs. Builders and Script
 * produce the pieces that go in as code. A mismatch is not thrown but added to one shared list of
 * problems, so the tests compare both the output and that list. The static assertions have the
 * compiler check which conversions exist.
 */
#include <gtest/gtest.h>

#include "sitekit/ProgramTemplate.h"
#include "support/QtPrinters.h"

#include <functional>
#include <type_traits>

using namespace ProgramTemplate;

namespace {

// The list of problems outlives a test. It is emptied before, so that a test counts only its own,
// and after, so that none are left for the next.
struct ProgramTemplateTest : ::testing::Test {
    void SetUp() override { clearProblems(); }
    void TearDown() override { clearProblems(); }
};

// Whether a text of type Text can become a value or code without an escaper or a builder.
template <class Text>
concept CodeValueFromText = requires(Text text)
{
    ProgramTemplate::code("A", text);
};
// The call inside is only checked for whether it compiles; it is never run.
template <class Text>
concept VbsExpressionFromText = requires(Text text)
{
    ProgramTemplate::vbsExpression("A", text);
};
template <class Text>
concept ScriptTakesText = requires(Script script, Text text)
{
    script << text;
};

} // namespace

// A value is made by its maker alone, and code by a fill or a builder: no text becomes either by itself.
static_assert(!std::is_aggregate_v<Value>);
// Knowing the name, the text and the context is not enough to make a Value from outside.
static_assert(!std::is_constructible_v<Value, const char*, QString, Context>);
static_assert(!std::is_default_constructible_v<Value>);
// Two separate doors are checked: is_constructible covers writing Code(text), and is_convertible
// covers handing a QString to something that expects Code.
static_assert(!std::is_constructible_v<Code, QString>);
static_assert(!std::is_convertible_v<QString, Code>);
static_assert(!std::is_constructible_v<Code, const char*>);
// Code turns into text only where it is asked to, by text().
static_assert(!std::is_convertible_v<Code, QString>);
static_assert(!std::is_convertible_v<Code, const QString&>);
// Rules out the explicit form QString(code) too, which the two conversion checks above do not
// cover.
static_assert(!std::is_constructible_v<QString, Code>);
static_assert(!std::is_convertible_v<Script, QString>);
static_assert(!CodeValueFromText<QString>);
static_assert(!CodeValueFromText<const char*>);
// The counterpart to the two refusals above: since Code is accepted, they fail because of the
// argument's type and not because the tested call is malformed.
static_assert(CodeValueFromText<Code>);
static_assert(!VbsExpressionFromText<QString>);
static_assert(!ScriptTakesText<QString>);
// A const char* may point at text made while the program runs. String literals are accepted, as
// the scripts further down show, but a pointer is not.
static_assert(!ScriptTakesText<const char*>);
static_assert(!std::is_constructible_v<Fixed, const char*>);
static_assert(!std::is_constructible_v<Fixed, QString>);

TEST_F(ProgramTemplateTest, FillsEachPlaceholderWithTheValueEscapedForItsPlace)
{
    // Follows one value of each kind. The PHP text it's@x gets a backslash before its quote and
    // fills both places named TO. The JavaScript text has < and > written as \x3C and \x3E, so it
    // cannot close a script element. The number 12 replaces both the comment and the 0 behind it.
    const Code out = fillText(QStringLiteral("sample"),
        "$to = '@php:TO@';\nvar n = \"@js:NAME@\";\n$count = /*@num:COUNT@*/0;\n/*@code:BLOCK@*/\n$to2 = '@php:TO@';",
        { php("TO", QStringLiteral("it's@x")), js("NAME", QStringLiteral("</script>\"")), number("COUNT", 12),
            code("BLOCK", fixed("kx_run();")) });
    EXPECT_EQ(out.text(),
        QStringLiteral("$to = 'it\\'s@x';\nvar n = \"\\x3C/script\\x3E\\\"\";\n$count = 12;\nkx_run();\n"
                       "$to2 = 'it\\'s@x';"));
    EXPECT_TRUE(problems().isEmpty()) << problems().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ProgramTemplateTest, AValueThatLooksLikeAPlaceholderStaysAsItIs)
{
    // Text that was filled in is not searched again. The value of A reads like the placeholder of
    // B and still comes out unchanged, although a value for B is at hand.
    const Code out = fillText(
        QStringLiteral("sample"), "@code:A@ @code:B@", { code("A", fixed("@code:B@")), code("B", fixed("b")) });
    EXPECT_EQ(out.text(), QStringLiteral("@code:B@ b"));
    EXPECT_TRUE(problems().isEmpty());
}

TEST_F(ProgramTemplateTest, MismatchesAreRecordedAndLeaveThePlaceholderStanding)
{
    // The problems are compared as a list, so their order counts as well: what is wrong with a
    // placeholder comes before the values that found no place.
    struct Case {
        Fixed text;
        QList<Value> values;
        const char* output;
        QStringList problems;
    };
    // A value must match in name and in context. A php value for a js placeholder gives one
    // problem and is not reported a second time as unused. When a js and a code value share a name
    // and only the js place exists, the js value is filled in and the code value is reported.
    const Case cases[] = {
        { "a @code:MISSING@ b", {}, "a @code:MISSING@ b", { QStringLiteral("t: @code:MISSING@ not filled") } },
        { "plain", { code("EXTRA", fixed("x")) }, "plain", { QStringLiteral("t: code EXTRA names no placeholder") } },
        // A placeholder without its context is refused, whatever value its name is given.
        { "a @NAME@ b", { code("NAME", fixed("x")) }, "a @NAME@ b",
            { QStringLiteral("t: @NAME@ names no context"), QStringLiteral("t: code NAME names no placeholder") } },
        { "a @js:NAME@ b", { php("NAME", QStringLiteral("x")) }, "a @js:NAME@ b",
            { QStringLiteral("t: @js:NAME@ given a php value") } },
        // Merchant markup is HTML text: it fills no script string.
        { "'@js:NAME@'", { merchantHtml("NAME", QStringLiteral("<b>")) }, "'@js:NAME@'",
            { QStringLiteral("t: @js:NAME@ given a html value") } },
        { "a @js:NAME@ b", {}, "a @js:NAME@ b", { QStringLiteral("t: @js:NAME@ not filled") } },
        { "a /*@css:NAME@*/0 b", { code("NAME", fixed("x")) }, "a /*@css:NAME@*/0 b",
            { QStringLiteral("t: @css:NAME@ names no context"), QStringLiteral("t: code NAME names no placeholder") } },
        { "'@js:NAME@'", { js("NAME", QStringLiteral("a")), code("NAME", fixed("b")) }, "'a'",
            { QStringLiteral("t: code NAME names no placeholder") } },
        // Lower-case words between at signs are not placeholders (PHP's @ before a call, an address).
        { "@mail($to); a@b.c@d @x:y@", {}, "@mail($to); a@b.c@d @x:y@", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toString().toStdString());
        // Problems pile up from fill to fill, so each case needs an empty list for an exact
        // comparison.
        clearProblems();
        EXPECT_EQ(fillText(QStringLiteral("t"), c.text, c.values).text(), QString::fromUtf8(c.output));
        EXPECT_EQ(problems(), c.problems);
    }
}

TEST_F(ProgramTemplateTest, AMissingTemplateIsAProblem)
{
    // A template that cannot be found gives empty code, and the problem names its path.
    EXPECT_TRUE(fill(QStringLiteral("no/such/template.php"), {}).isEmpty());
    EXPECT_EQ(problems(), QStringList { QStringLiteral("no/such/template.php: no such template") });
}

TEST_F(ProgramTemplateTest, PlaceholdersAreListedOnceInOrder)
{
    // The context is part of what makes a placeholder: js:A_1 and php:A_1 are listed separately,
    // while the second js:A_1 is dropped. A name starts with a capital letter here, so @c@ and
    // @9X@ are passed over, and digits may only follow.
    EXPECT_EQ(placeholders(QStringLiteral("@B@ @js:A_1@ @B@ @c@ @9X@ @php:A_1@ @js:A_1@")),
        (QStringList { QStringLiteral("B"), QStringLiteral("js:A_1"), QStringLiteral("php:A_1") }));
}

TEST_F(ProgramTemplateTest, AStandInIsReplacedTogetherWithItsPlaceholder)
{
    struct Case {
        Fixed text;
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
        { "var r = /*@code:V@*/[];", code("V", jsArray({ integer(1), integer(2) })), "var r = [1, 2];" },
        { "var r = /*@code:V@*/{};", code("V", fixed("{a: 1}")), "var r = {a: 1};" },
        { "$t = /*@code:V@*/'';", code("V", fixed("f()")), "$t = f();" },
        { "var /*@ident:V@*/kxCart = 1;", identifier("V", QStringLiteral("cart_1")), "var cart_1 = 1;" },
        { "x(/*@code:V@*/null)", code("V", fixed("y")), "x(y)" },
        { "/*@code:V@*/\nf();", code("V", fixed("g();")), "g();\nf();" },
        { "/*@code:V@*/ f();", code("V", fixed("g();")), "g(); f();" },
        { "/* @code:V@ */", code("V", fixed("x")), "/* x */" },
        { "<p><!--@html:V@--></p>", html("V", QStringLiteral("a<b")), "<p>a&lt;b</p>" },
        { "<p><!--@html:V@--></p>", merchantHtml("V", QStringLiteral("a <b>c</b>")), "<p>a <b>c</b></p>" },
        { "<p title=\"@attr:V@\">", attribute("V", QStringLiteral("\"")), "<p title=\"&quot;\">" },
        { "<a href=\"@addr:V@\">", address("V", QStringLiteral("p.html?a=1&b=\"")),
            "<a href=\"p.html?a=1&amp;b=&quot;\">" },
        { "<a href=\"@addr:V@\">", address("V", QStringLiteral("javascript:alert(1)")), "<a href=\"#\">" },
        { "<input value=\"@attr:V@\">", merchantAttribute("V", QStringLiteral("Tom &amp; \"J\"")),
            "<input value=\"Tom &amp; &quot;J&quot;\">" },
        { "<?php exit; __halt_compiler();\n@data:V@", data("V", QStringLiteral("{\"a\":1}")),
            "<?php exit; __halt_compiler();\n{\"a\":1}" },
        // A VBScript comment line, the indent kept; a quote elsewhere is not one.
        { "If a Then\r\n  '@code:V@\r\nEnd If", code("V", fixed("b = 1")), "If a Then\r\n  b = 1\r\nEnd If" },
        { "'@code:V@", code("V", fixed("b = 1")), "b = 1" },
        { "If a Then\r  '@code:V@\rEnd If", code("V", fixed("b = 1")), "If a Then\r  b = 1\rEnd If" },
        { "x = 1 '@code:V@\n", code("V", fixed("y")), "x = 1 'y\n" },
        { "to = \"@vbs:V@\"", vbsExpression("V", Script(Script::Syntax::VBScript) << "my_body & " << vbsLiteral("x")),
            "to = my_body & \"x\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toString().toStdString());
        clearProblems();
        const Code out = fillText(QStringLiteral("t"), c.text, { c.value });
        EXPECT_EQ(out.text(), QString::fromUtf8(c.output));
        // Output equal to the template means the value was refused, as in the js place given a php
        // value. That case records a problem, so the list is expected to be empty only where
        // something was filled in.
        if (out.text() != c.text.toString()) {
            EXPECT_TRUE(problems().isEmpty()) << problems().join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST_F(ProgramTemplateTest, OneNameTakesAValueForEachContext)
{
    // One name is used in three contexts and each place takes its own value. The identifier
    // replaces the comment and the c behind it, the js text goes between the template's quotes,
    // and the php literal brings its own quotes in their place.
    const Code out = fillText(QStringLiteral("t"), "var /*@ident:COOKIE@*/c = '@js:COOKIE@'; $c = '@php:COOKIE@';",
        { identifier("COOKIE", QStringLiteral("kx")), js("COOKIE", QStringLiteral("k'x")),
            php("COOKIE", QStringLiteral("k'x")) });
    EXPECT_EQ(out.text(), QStringLiteral("var kx = 'k\\'x'; $c = 'k\\'x';"));
    EXPECT_TRUE(problems().isEmpty()) << problems().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ProgramTemplateTest, AnIdentifierValueMustBeOne)
{
    // The texts cover an empty name, a blank, a leading digit, added code, a hyphen and a letter
    // outside ASCII.
    for (const char* text : { "", "a b", "1a", "a;alert(1)", "a-b", "\u00E9" }) {
        SCOPED_TRACE(text);
        clearProblems();
        EXPECT_TRUE(identifier("V", QString::fromUtf8(text)).text().isEmpty());
        EXPECT_TRUE(name(QString::fromUtf8(text)).isEmpty());
        // One problem comes from identifier() and one from name(), as both check the same text.
        EXPECT_EQ(problems().size(), 2);
    }
    // Cleared here so that the check for an empty list further down speaks for the accepted names
    // alone.
    clearProblems();
    for (const char* text : { "a", "_a1", "$b", "kxCart" }) {
        EXPECT_EQ(identifier("V", QString::fromUtf8(text)).text(), QString::fromUtf8(text));
        EXPECT_EQ(name(QString::fromUtf8(text)).text(), QString::fromUtf8(text));
    }
    // The end of a name may start with a digit (a control's running number), and is still nothing but a name.
    EXPECT_EQ(namePart(QStringLiteral("12AB")).text(), QStringLiteral("12AB"));
    EXPECT_TRUE(problems().isEmpty());
    // Only the rule about the first character is relaxed for a part of a name. Other characters
    // and an empty text are still refused, with one problem each.
    EXPECT_TRUE(namePart(QStringLiteral("1;x")).isEmpty());
    EXPECT_TRUE(namePart(QString()).isEmpty());
    EXPECT_EQ(problems().size(), 2);
}

// Each builder makes a literal of its kind out of any text, and refuses a text that is not of its kind.
TEST_F(ProgramTemplateTest, BuildersMakeLiteralsOfTheirKind)
{
    struct Case {
        const char* what;
        Code code;
        const char* text;
        int problems;
    };
    // What a refusal leaves behind depends on the kind: a refused decimal becomes 0, so the
    // expression around it stays complete, while refused whitespace becomes nothing. The PHP
    // strings differ in the dollar sign, which single quotes leave alone and double quotes need
    // escaped as \$, since PHP would put a variable's value there.
    const Case cases[] = {
        { "a decimal", decimal(QStringLiteral("-12.50")), "-12.50", 0 },
        { "a decimal without its whole part", decimal(QStringLiteral(".5")), ".5", 0 },
        { "a decimal with an exponent", decimal(QStringLiteral("1E+20")), "1E+20", 0 },
        { "code in a decimal's place", decimal(QStringLiteral("1;alert(1)")), "0", 1 },
        { "no decimal at all", decimal(QString()), "0", 1 },
        { "two points", decimal(QStringLiteral("1.2.3")), "0", 1 },
        { "a hexadecimal number", decimal(QStringLiteral("0x1F")), "0", 1 },
        { "an integer", integer(-42), "-42", 0 },
        { "true", boolean(true), "true", 0 },
        { "a JavaScript string", jsLiteral(QStringLiteral("a\"b</script>")), "\"a\\\"b\\x3C/script\\x3E\"", 0 },
        { "a PHP string", phpLiteral(QStringLiteral("it's \\ $x")), "'it\\'s \\\\ $x'", 0 },
        { "a double-quoted PHP string", phpDoubleQuotedLiteral(QStringLiteral("$x \"y\"")), "\"\\$x \\\"y\\\"\"", 0 },
        { "a VBScript string", vbsLiteral(QStringLiteral("a\"b")), "\"a\"\"b\"", 0 },
        { "a JavaScript array", jsArray({ jsLiteral(QStringLiteral("a")), integer(1) }), "[\"a\", 1]", 0 },
        { "a JavaScript array without blanks", jsArray({ integer(1), integer(2) }, ","), "[1,2]", 0 },
        { "an empty PHP array", phpArray({}), "array()", 0 },
        { "a PHP map", phpArray({ phpEntry(phpLiteral(QStringLiteral("k")), boolean(false)) }), "array('k' => false)",
            0 },
        { "a line end", whitespace(QStringLiteral("\r\n  \t")), "\r\n  \t", 0 },
        { "text in a line end's place", whitespace(QStringLiteral("\nalert(1)")), "", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.code.text(), QString::fromUtf8(c.text));
    }
    // The builders already ran while the table was being set up, so their problems cannot be told
    // apart by case. The sum is compared instead, which is 5 for this table.
    int expected = 0;
    for (const Case& c : cases)
        expected += c.problems;
    EXPECT_EQ(problems().size(), expected) << problems().join(QLatin1Char('\n')).toStdString();
}

// A script takes code only where code goes and string text only inside a string literal; a piece that lands
// elsewhere is left out and reported, and a script that ends inside a string or a comment gives no code.
TEST_F(ProgramTemplateTest, AScriptTakesEachPieceOnlyWhereItFits)
{
    using Syntax = Script::Syntax;
    // The script is kept as a function and not as finished code, so that it is built inside the
    // loop, after the problems of the case before it have been cleared.
    struct Case {
        const char* what;
        std::function<Code()> script;
        const char* text;
        bool fits;
    };
    // Script follows the language from piece to piece and knows whether it stands in code, a
    // string, a comment or a regular expression. A piece that does not fit is dropped alone: "var
    // a = ", a refused text and ";" give "var a = ;". An empty result means the whole script was
    // refused, because it ended inside something or a "/" could not be placed. Returning Code from
    // the lambda is what finishes the script. Text also has to suit the kind of string, so PHP
    // text made for double quotes is refused between single ones.
    const Case cases[] = {
        { "text in a double-quoted string",
            []() -> Code { return Script() << "var a = \"" << jsText(QStringLiteral("x\"y")) << "\";"; },
            "var a = \"x\\\"y\";", true },
        { "text in a single-quoted string",
            []() -> Code { return Script() << "f('" << jsText(QStringLiteral("it's")) << "');"; }, "f('it\\'s');",
            true },
        { "text after an escaped quote, still in the string",
            []() -> Code { return Script() << "w += \"<a href=\\\"" << jsText(QStringLiteral("a\"b")) << "\\\">\";"; },
            "w += \"<a href=\\\"a\\\"b\\\">\";", true },
        { "text outside a string",
            []() -> Code { return Script() << "var a = " << jsText(QStringLiteral("alert(1)")) << ";"; }, "var a = ;",
            false },
        { "text in a template literal",
            []() -> Code { return Script() << "var a = `" << jsText(QStringLiteral("${x}")) << "`;"; }, "var a = ``;",
            false },
        { "text in a comment",
            []() -> Code { return Script() << "/* " << jsText(QStringLiteral("*/ alert(1)")) << " */"; }, "/*  */",
            false },
        { "code in code", []() -> Code { return Script() << "if (a) { " << fixed("b();") << " }"; }, "if (a) { b(); }",
            true },
        { "code inside a string", []() -> Code { return Script() << "var a = \"" << fixed("b()") << "\";"; },
            "var a = \"\";", false },
        { "code inside a line comment", []() -> Code { return Script() << "// x " << fixed("b();"); }, "// x ", false },
        { "code after a line comment and its line end",
            []() -> Code { return Script() << "// x" << whitespace(QStringLiteral("\r")) << fixed("b();"); },
            "// x\rb();", true },
        { "code after a division", []() -> Code { return Script() << "a = b /" << fixed("c") << ";"; }, "a = b /c;",
            true },
        { "code after a closed block comment", []() -> Code { return Script() << "/* a */" << fixed("b();"); },
            "/* a */b();", true },
        // A "/" begins a regular expression where an expression may start, and divides after a value.
        { "text after a regular expression that holds a quote",
            []() -> Code { return Script() << "var r = /\"/; " << jsText(QStringLiteral("x")); }, "var r = /\"/; ",
            false },
        { "text in a string after a regular expression that holds a quote",
            []() -> Code { return Script() << "var r = /'/; var s = '" << jsText(QStringLiteral("a'")) << "';"; },
            "var r = /'/; var s = 'a\\'';", true },
        { "text after a regular expression in a call",
            []() -> Code { return Script() << "if (/'/.test(s)) t = '" << jsText(QStringLiteral("x")) << "';"; },
            "if (/'/.test(s)) t = 'x';", true },
        { "text after a regular expression after return",
            []() -> Code { return Script() << "return /\"/.test(s) ? \"" << jsText(QStringLiteral("x")) << "\" : 0;"; },
            "return /\"/.test(s) ? \"x\" : 0;", true },
        { "text after a regular expression whose class and escape hold a slash",
            []() -> Code {
                // Neither the slash inside the brackets nor the escaped one ends the expression,
                // and the quote in the brackets opens no string. Ending it too early would leave
                // the later text on the wrong side of a quote.
                return Script() << "var r = /[/\"]\\//; var s = \"" << jsText(QStringLiteral("x")) << "\";";
            },
            "var r = /[/\"]\\//; var s = \"x\";", true },
        { "text after divisions",
            []() -> Code { return Script() << "x = a[0] / 2 / (b) / c; s = '" << jsText(QStringLiteral("x")) << "';"; },
            "x = a[0] / 2 / (b) / c; s = 'x';", true },
        { "text after a name that ends a keyword begun in the piece before",
            []() -> Code {
                // Joined, the two pieces read "return", after which a "/" begins a regular
                // expression, while after an ordinary name it divides. The name is split between
                // two pieces, and the whole script is refused.
                return Script() << "ret"
                                << "urn /'/; x = '" << jsText(QStringLiteral("x")) << "';";
            },
            "", false },
        { "text after a name that goes on with the piece before",
            []() -> Code {
                // Here the joined name is ab, an ordinary one, so the "/" divides and the quote
                // after it really opens a string.
                return Script() << "x = a"
                                << "b / 2; s = '" << jsText(QStringLiteral("x")) << "';";
            },
            "x = ab / 2; s = 'x';", true },
        { "code after a regular expression cut by a line end",
            []() -> Code { return Script() << "var r = /a\n"
                                           << fixed("b();"); }, "", false },
        { "code after a / right after code", []() -> Code { return Script() << fixed("a") << " / 2; " << fixed("b"); },
            "", false },
        { "PHP text in a double-quoted string",
            []() -> Code { return Script() << "$a = \"" << phpText(QStringLiteral("$x")) << "\";"; }, "$a = \"\\$x\";",
            true },
        { "PHP text in a single-quoted string",
            []() -> Code { return Script() << "$a = '" << phpText(QStringLiteral("x")) << "';"; }, "$a = '';", false },
        { "code after a PHP # comment", []() -> Code { return Script() << "# a " << fixed("b();"); }, "# a ", false },
        { "a script ending inside a string", []() -> Code { return Script() << "var a = \""; }, "", false },
        { "a script ending inside a block comment", []() -> Code { return Script() << "/* a"; }, "", false },
        { "VBScript code after a string with a doubled quote",
            []() -> Code { return Script(Syntax::VBScript) << "x = \"a\"\"b\" & " << vbsLiteral(QStringLiteral("c")); },
            "x = \"a\"\"b\" & \"c\"", true },
        { "VBScript code inside a string",
            []() -> Code { return Script(Syntax::VBScript) << "x = \"a " << fixed("y") << "\""; }, "x = \"a \"",
            false },
        { "VBScript code after a comment", []() -> Code { return Script(Syntax::VBScript) << "' a " << fixed("y"); },
            "' a ", false },
        { "VBScript code on the line after a comment",
            []() -> Code {
                // The line end is a piece of its own and still ends the comment, so the code after
                // it is accepted.
                return Script(Syntax::VBScript) << "' a" << whitespace(QStringLiteral("\r\n")) << fixed("y");
            },
            "' a\r\ny", true },
        { "JavaScript text in a VBScript string",
            []() -> Code { return Script(Syntax::VBScript) << "x = \"" << jsText(QStringLiteral("a")) << "\""; },
            "x = \"\"", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before script() is called, since building the script is what records the
        // problems.
        clearProblems();
        EXPECT_EQ(c.script().text(), QString::fromUtf8(c.text));
        // A case that fits must leave no problem, and one that does not must leave at least one;
        // the wording is not compared.
        EXPECT_EQ(problems().isEmpty(), c.fits) << problems().join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(ProgramTemplateTest, ASlotIsCutOutOnlyWhereItStandsOnce)
{
    const Code first = slot("first");
    const Code second = slot("second");
    // The slots are joined in like any other code and mark the places where the text is to be cut
    // later.
    const Code filled = fixed("a") + first + fixed("b") + second + fixed("c");
    const QList<Code> pieces = filled.cut({ first, second });
    // Two slots give three pieces, and the slots themselves are in none of them. The assertion
    // stops the test here, since the lines below index into the list.
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces[0].text(), QStringLiteral("a"));
    EXPECT_EQ(pieces[1].text(), QStringLiteral("b"));
    EXPECT_EQ(pieces[2].text(), QStringLiteral("c"));
    // Out of order, twice, or not at all: no pieces.
    EXPECT_TRUE(filled.cut({ second, first }).isEmpty());
    // With the first slot at both ends there is no single place to cut, so nothing is returned,
    // not even the pieces that would be clear.
    EXPECT_TRUE((filled + first).cut({ first, second }).isEmpty());
    EXPECT_TRUE(fixed("abc").cut({ first }).isEmpty());
    // A slot is no program text: it holds none of the characters code is written in.
    EXPECT_TRUE(first.text().startsWith(QChar(0xE000)));
    // U+E000 belongs to Unicode's private use area and stands for no character of its own, so it
    // marks both ends of a slot.
    EXPECT_TRUE(first.text().endsWith(QChar(0xE000)));
}

TEST_F(ProgramTemplateTest, AStoredTemplateIsLaidOutBeforeItIsFilled)
{
    // The expected texts below repeat what this stored template says, so a change to its wording
    // has to be made here as well.
    const QString path = QStringLiteral("sitekit/sentme-bcc.php");
    // As a block the template loses its opening <?php line and its last line end, so it can stand
    // inside code that is already PHP. The indent of 4 puts no blanks before the first line, which
    // is the only one here.
    Layout block;
    block.block = true;
    block.indent = 4;
    EXPECT_EQ(fill(path, { php("BCC", QStringLiteral("a@b")) }, block).text(),
        QStringLiteral("$MailFrom .= 'bcc:' . 'a@b' . \"\\n\";"));
    // The chosen line end replaces those of the stored file. The \n inside the PHP string is a
    // backslash and a letter, not a line end, and stays as it is.
    Layout lines;
    lines.lineEnd = QStringLiteral("\r");
    EXPECT_EQ(fill(path, { php("BCC", QStringLiteral("a")) }, lines).text(),
        QStringLiteral("<?php\r$MailFrom .= 'bcc:' . 'a' . \"\\n\";\r"));
    EXPECT_TRUE(problems().isEmpty()) << problems().join(QLatin1Char('\n')).toStdString();
    // Only line ends join lines.
    Layout wrong;
    // A line end that holds anything besides whitespace is refused with one problem. The template
    // is still filled, with its lines joined by \n.
    wrong.lineEnd = QStringLiteral("\n;alert(1);\n");
    EXPECT_EQ(fill(path, { php("BCC", QStringLiteral("a")) }, wrong).text(),
        QStringLiteral("<?php\n$MailFrom .= 'bcc:' . 'a' . \"\\n\";\n"));
    EXPECT_EQ(problems().size(), 1);
}

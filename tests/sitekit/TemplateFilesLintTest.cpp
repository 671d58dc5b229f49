#include <gtest/gtest.h>

#include "TemplatePlaces.h"
#include "support/RequirePeer.h"
#include "support/RunProgram.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

// The program templates are plain files of their language: each parses as it is stored, before any placeholder is
// filled, so an editor, a linter and a reader see the program the build writes. (The written files are linted too,
// filled, by the store table's lint.)

namespace {

// The template files under resources/site whose name ends with suffix, as the program holds them.
QStringList templateFiles(const QString& suffix)
{
    QStringList paths;
    QDirIterator it(QStringLiteral(":/site"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(suffix))
            paths << path;
    }
    paths.sort();
    return paths;
}

// Writes text into dir as fileName and runs program with args and that file; the failure text (naming what, the
// template it came from) when it does not pass, else an empty text.
QString textLintFailure(const QTemporaryDir& dir, const QString& what, const QString& fileName, const QByteArray& text,
    const QString& program, QStringList args)
{
    const QString copy = dir.filePath(fileName);
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) < 0)
        return copy + QStringLiteral(": cannot be written");
    out.close();
    args << copy;
    int code = -1;
    QByteArray errors;
    const QByteArray output = runProgram(program, args, {}, &code, &errors);
    if (code == 0)
        return {};
    return what + QStringLiteral(":\n") + QString::fromUtf8(errors + output);
}

QByteArray templateBytes(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Copies the template at path into dir under its own name and runs program with args and that file; the failure
// text when it does not pass, else an empty text.
QString lintFailure(const QTemporaryDir& dir, const QString& path, const QString& program, const QStringList& args)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return path + QStringLiteral(": cannot be read");
    return textLintFailure(dir, path.mid(2), QFileInfo(path).fileName(), in.readAll(), program, args);
}

// The lines of text where a code placeholder written as a comment ("/*@code:NAME@*/") is part of a statement rather
// than a whole one: code stands either as a whole expression, over the stand-in that follows the comment directly, or
// alone where a statement goes (nothing after it on its line, and before it only the indent or the end of a statement
// or block). A file that parses with the placeholder in the middle of a parameter list, an argument list or an array
// would still give the reader a statement the build cuts in two.
QStringList codeInsideAStatement(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("/\\*@code:[A-Z][A-Z0-9_]*@\\*/"));
    static const QRegularExpression standIn(QStringLiteral("''|\"\"|\\[\\]|\\{\\}|[0-9]+|[A-Za-z_$][A-Za-z0-9_$]*"));
    QStringList lines;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), match.capturedStart()) + 1;
        qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), match.capturedEnd());
        if (lineEnd < 0)
            lineEnd = text.size();
        const QString before = text.mid(lineStart, match.capturedStart() - lineStart).trimmed();
        const QString after = text.mid(match.capturedEnd(), lineEnd - match.capturedEnd()).trimmed();
        const bool expression = standIn
                                    .match(text, match.capturedEnd(), QRegularExpression::NormalMatch,
                                        QRegularExpression::AnchorAtOffsetMatchOption)
                                    .hasMatch();
        const bool statement = after.isEmpty()
            && (before.isEmpty() || before.endsWith(QLatin1Char(';')) || before.endsWith(QLatin1Char('{'))
                || before.endsWith(QLatin1Char('}')));
        if (!expression && !statement)
            lines << text.mid(lineStart, lineEnd - lineStart).trimmed();
    }
    return lines;
}

// The lines of an ASP text where a placeholder stands bare in VBScript code, outside a string and a comment, so that
// the file is no VBScript before filling. A template without "<%" is a block of code for the order script.
QStringList bareInVbscript(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("@[a-z]+:[A-Z][A-Z0-9_]*@"));
    bool code = !text.contains(QStringLiteral("<%"));
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        bool string = false;
        bool comment = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QStringView rest = QStringView(line).mid(i);
            if (!code) {
                if (rest.startsWith(u"<%")) {
                    code = true;
                    ++i;
                }
                continue;
            }
            if (!string && rest.startsWith(u"%>")) {
                code = false;
                comment = false;
                ++i;
                continue;
            }
            if (comment)
                continue;
            if (line[i] == QLatin1Char('"'))
                string = !string; // a doubled quote inside a string turns it off and on again
            else if (!string && line[i] == QLatin1Char('\''))
                comment = true;
            else if (!string
                && placeholder
                       .match(line, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
                       .hasMatch()) {
                lines << line.trimmed();
                break;
            }
        }
    }
    return lines;
}

} // namespace

namespace {

// The source files (relative to src/) that the first line of a template names as its writers: "written by a.cpp" or
// "written by a.cpp, b.cpp" inside a comment of the file's language; none when the line names none.
QStringList writersNamed(const QString& text)
{
    static const QRegularExpression line(QStringLiteral(
        "^(?://|#|'|<!--|<\\?php /\\*) written by ([A-Za-z0-9_/.]+(?:, [A-Za-z0-9_/.]+)*)(?: -->| \\*/ \\?>)?\r?\n"));
    const QRegularExpressionMatch match = line.match(text);
    return match.hasMatch() ? match.captured(1).split(QStringLiteral(", ")) : QStringList();
}

} // namespace

// A reader who opens a template finds on its first line the source file that fills it; the filler leaves that line
// out of what it writes.
TEST(TemplateFilesLint, EveryTemplateNamesItsWriterOnItsFirstLine)
{
    struct Case {
        const char* text;
        QStringList writers;
    };
    const Case cases[] = {
        { "// written by sitekit/EmailAFriend.cpp\nvar a;", { QStringLiteral("sitekit/EmailAFriend.cpp") } },
        { "<?php /* written by a/B.cpp, c/D.cpp */ ?>\n<?php",
            { QStringLiteral("a/B.cpp"), QStringLiteral("c/D.cpp") } },
        { "<!-- written by a/B.cpp -->\r\n<p>", { QStringLiteral("a/B.cpp") } },
        { "' written by a/B.cpp\nx = 1", { QStringLiteral("a/B.cpp") } },
        { "var a; // written by a/B.cpp\n", {} },
        { "// written by nobody in particular\n", {} },
        { "\n// written by a/B.cpp\n", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(writersNamed(QString::fromUtf8(c.text)), c.writers) << c.text;

    const QString sources = QStringLiteral(KESTRIX_SOURCE_DIR "/src/");
    QStringList failures;
    const QStringList files = templateFiles(QString());
    ASSERT_FALSE(files.isEmpty()) << "no templates in the program's resources";
    for (const QString& path : files) {
        const QStringList writers = writersNamed(QString::fromUtf8(templateBytes(path)));
        if (writers.isEmpty())
            failures << path.mid(2) + QStringLiteral(": the first line names no writer");
        for (const QString& writer : writers) {
            if (!QFileInfo::exists(sources + writer))
                failures << path.mid(2) + QStringLiteral(": names ") + writer + QStringLiteral(", no source file");
        }
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

TEST(TemplateFilesLint, CodePlaceholdersStandAsWholeStatementsOrExpressions)
{
    struct Case {
        const char* text;
        bool whole;
    };
    const Case cases[] = {
        { "/*@code:A@*/\n", true },
        { "    /*@code:A@*/\r\n", true },
        { "    x.length--;/*@code:A@*/\n", true },
        { "if (a) { /*@code:A@*/null; }", true },
        { "var a = /*@code:A@*/[];", true },
        { "echo /*@code:A@*/'' . \"\\n\";", true },
        { "function f(a, b/*@code:A@*/) {", false },
        { "    g(a, b/*@code:A@*/);", false },
        { "var a = [/*@code:A@*/];", false },
        { "var a = \"x\" + b/*@code:A@*/;", false },
        { "/*@code:A@*/{", false },
        { "/*@code:A@*/ + b;", false },
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(codeInsideAStatement(text).isEmpty(), c.whole) << c.text;
    }

    QStringList failures;
    for (const QString& path : templateFiles(QString())) {
        if (path.endsWith(QStringLiteral(".asp")))
            continue;
        for (const QString& line : codeInsideAStatement(QString::fromUtf8(templateBytes(path))))
            failures << path.mid(2) + QStringLiteral(": ") + line;
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

TEST(TemplateFilesLint, NoPlaceholderStandsBareInVbscript)
{
    struct Case {
        const char* text;
        bool clean;
    };
    const Case cases[] = {
        { "  '@code:A@\n", true },
        { "x = \"@vbs:A@\"", true },
        { "x = \"say \"\"@js:A@\"\" there\"", true },
        { "x = 1 ' the @num:N@ chunks", true },
        { "<p>@html:A@</p>\n<% x = 1 %>", true },
        { "For i = 0 To @num:N@ - 1", false },
        { "x = \"a\" & @vbs:A@", false },
        { "<html>\n<% If a Then\n  x = @num:N@\nEnd If %>", false },
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(bareInVbscript(text).isEmpty(), c.clean) << c.text;
    }

    const QStringList files = templateFiles(QStringLiteral(".asp"));
    ASSERT_FALSE(files.isEmpty()) << "no ASP templates in the program's resources";
    QStringList failures;
    for (const QString& path : files) {
        for (const QString& line : bareInVbscript(QString::fromUtf8(templateBytes(path))))
            failures << path.mid(2) + QStringLiteral(": ") + line;
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

// Each context stands only where a value escaped for it can stand: the lint finds every wrong place in a small
// template, and passes every right one.
TEST(TemplatePlaces, EachContextStandsOnlyWhereItsValueCanStand)
{
    using TemplatePlaces::Start;
    struct Case {
        const char* what;
        Start start;
        const char* text;
        bool right;
    };
    const Case cases[] = {
        { "a PHP literal", Start::HtmlWithPhp, "<?php\n$a = '@php:A@';\n", true },
        { "a PHP literal as an argument", Start::Php, "f($b, '@php:A@', 1);", true },
        { "a PHP literal after a concatenation", Start::Php, "$a = 'From:' . '@php:A@' . \"\\n\";", true },
        { "a PHP literal in a double-quoted string", Start::Php, "$a = \"x '@php:A@' y\";", false },
        { "a PHP literal in a comment", Start::Php, "// '@php:A@'\n$a = 1;", false },
        { "a PHP literal that is part of one", Start::Php, "$a = 'x@php:A@';", false },
        { "a PHP literal in a heredoc", Start::Php, "$a = <<<EOT\n'@php:A@'\nEOT;\n", false },
        { "a PHP literal after a value", Start::Php, "$a = $b '@php:A@';", false },
        { "a PHP literal in the page's HTML", Start::HtmlWithPhp, "<p>'@php:A@'</p><?php $a = 1; ?>", false },
        { "PHP after a block ends and text after it", Start::HtmlWithPhp, "<p><?php $a = '@php:A@'; ?>@html:B@</p>",
            true },
        { "PHP inside an attribute value", Start::HtmlWithPhp, "<input value=\"<?php echo '@php:A@'; ?>\">", true },
        { "PHP inside a script's string", Start::HtmlWithPhp, "<script>var a = \"<?php echo '@php:A@'; ?>\";</script>",
            true },
        { "a double-quoted PHP string's inside", Start::Php, "$a = \"x @phpdq:A@\\n\";", true },
        { "a double-quoted string's inside in a heredoc", Start::Php, "$a = <<<EOT\nx @phpdq:A@\nEOT;\n", true },
        { "a double-quoted string's inside in a nowdoc", Start::Php, "$a = <<<'EOT'\nx @phpdq:A@\nEOT;\n", false },
        { "a double-quoted string's inside in a shell command", Start::Php, "$a = `ls @phpdq:A@`;", false },
        { "a double-quoted string's inside in a single-quoted one", Start::Php, "$a = '@phpdq:A@';", false },
        { "a double-quoted string's inside in code", Start::Php, "$a = /*@phpdq:A@*/'';", false },
        { "a script string", Start::JavaScript, "var a = \"@js:A@\", b = 'x @js:B@';", true },
        { "a script string as a comment in code", Start::JavaScript, "var a = /*@js:A@*/\"\";", false },
        { "a script string in a template literal", Start::JavaScript, "var a = `@js:A@`;", false },
        { "a script string inside a template literal's expression", Start::JavaScript, "var a = `${f(\"@js:A@\")}`;",
            true },
        { "a script string in a line comment", Start::JavaScript, "// the cookie \"@js:A@\"\nvar a = 1;", true },
        { "a script string in a block comment", Start::JavaScript, "/* the cookie \"@js:A@\" */\nvar a = 1;", false },
        { "a script string in a comment of PHP", Start::Php, "// the cookie \"@js:A@\"\n$a = 1;", false },
        { "a script string after a regular expression with a quote", Start::JavaScript,
            "var r = /'/g; var a = \"@js:A@\";", true },
        { "a script string after a division", Start::JavaScript, "var a = b / 2; var c = '@js:A@';", true },
        { "a script string after divisions by a bracket's value", Start::JavaScript,
            "var a = (b + 1) / 2 / c[0] / (d);\nvar c = '@js:A@';", true },
        { "a script string after a regular expression after return", Start::JavaScript,
            "function f(s) { return /'/.test(s) ? '@js:A@' : ''; }", true },
        { "a script string after a regular expression whose class holds a slash and a quote", Start::JavaScript,
            "var r = /[/'\\]]/; var a = '@js:A@';", true },
        { "a script string inside a regular expression", Start::JavaScript, "var r = /@js:A@/;", false },
        { "a script string after a regular expression cut by a line end", Start::JavaScript,
            "var r = /'\nvar a = '@js:A@';", false },
        // After the condition of an if, a "/" begins a regular expression: a quote in it opens no string.
        { "a script string in a comment after a regular expression after a condition", Start::JavaScript,
            "if (a) /'/.test(b); /* @js:A@ */ //'", false },
        { "a script string in a string after a regular expression after a condition", Start::JavaScript,
            "if (a) /'/.test(b);\nvar s = \"@js:A@\";", true },
        { "a script string in a script element", Start::Html, "<script>var a = \"@js:A@\";</script>", true },
        { "a script string in HTML text", Start::Html, "<p>\"@js:A@\"</p>", false },
        { "a script string in a click handler", Start::Html, "<a onclick=\"f('@js:A@')\">x</a>", false },
        { "HTML text", Start::Html, "<p>@html:A@ and <!--@html:B@--></p>", true },
        { "a title and a text area", Start::Html, "<title>@html:A@</title><textarea>@html:B@</textarea>", true },
        { "HTML text in an attribute", Start::Html, "<p title=\"@html:A@\">x</p>", false },
        { "HTML text in a tag", Start::Html, "<div @html:A@>x</div>", false },
        { "HTML text in a script", Start::Html, "<script>var a = \"@html:A@\";</script>", false },
        { "HTML text in a PHP string", Start::HtmlWithPhp, "<?php echo '<p>@html:A@</p>'; ?>", false },
        { "HTML text as part of a comment", Start::Html, "<!-- x @html:A@ -->", false },
        { "quoted attribute values", Start::Html, "<input value=\"@attr:A@\" title='@attr:B@'>", true },
        { "an unquoted attribute value", Start::Html, "<input value=@attr:A@>", false },
        { "an attribute value in HTML text", Start::Html, "<p>@attr:A@</p>", false },
        // An attribute value escaped as text still runs as a script, styles the page or loads what it names there.
        { "an attribute value in a click handler", Start::Html, "<a onclick=\"f('@attr:A@')\">x</a>", false },
        { "an attribute value in a mouse handler", Start::Html, "<img onmouseover=\"@attr:A@\">", false },
        { "an attribute value in a style", Start::Html, "<p style=\"color: @attr:A@\">x</p>", false },
        { "an attribute value as a link", Start::Html, "<a href=\"@attr:A@\">x</a>", false },
        { "an attribute value as a picture and a form's target", Start::Html,
            "<img src='@attr:A@'><form action=\"@attr:B@\"></form>", false },
        { "an attribute value as a refresh's address", Start::Html,
            "<meta http-equiv=\"Refresh\" content=\"3;URL=@attr:A@\">", false },
        { "addresses", Start::Html,
            "<a href=\"@addr:A@\">x</a><img src=\"@addr:B@\"><form action='@addr:C@'></form>"
            "<meta http-equiv=\"Refresh\" content=\"3;URL=@addr:D@\"><button formaction=\"@addr:E@\">",
            true },
        { "a refresh's address in quotes", Start::Html,
            "<meta http-equiv=\"refresh\" content=\" 5 ; url = '@addr:A@'\">", true },
        { "a refresh's address without its URL=", Start::Html, "<meta http-equiv=\"refresh\" content=\"3; @addr:A@\">",
            false },
        { "a refresh's whole content as an address", Start::Html, "<meta http-equiv=\"refresh\" content=\"@addr:A@\">",
            false },
        { "a refresh's address after a part of one", Start::Html,
            "<meta http-equiv=\"refresh\" content=\"3;URL=java@addr:A@\">", false },
        { "an address after a part of one", Start::Html, "<a href=\"pages/@addr:A@\">x</a>", false },
        { "an address after blanks", Start::Html, "<a href=\" @addr:A@\">x</a>", true },
        { "an address in another attribute", Start::Html, "<p title=\"@addr:A@\">x</p>", false },
        { "an address in a click handler", Start::Html, "<a onclick=\"@addr:A@\">x</a>", false },
        { "an address in HTML text", Start::Html, "<p>@addr:A@</p>", false },
        { "an address unquoted", Start::Html, "<a href=@addr:A@>x</a>", false },
        { "an address component", Start::Html, "<a href=\"@url:A@\">x</a><a href=\"p.html?x=@url:B@\">y</a>", true },
        { "an address component in a script string", Start::JavaScript, "var u = \"p.html?a=@url:A@\";", true },
        { "an address component in another attribute", Start::Html, "<p title=\"@url:A@\">x</p>", false },
        { "address components in a source set", Start::Html, "<img srcset=\"@url:A@ 2x, big/@url:B@.jpg 800w\">",
            true },
        // A srcdoc value is a page of its own, read after the value's references are decoded: escaped once, as the
        // value of an attribute or as text, "<script>" is markup there again.
        { "an attribute value as a frame's page", Start::Html, "<iframe srcdoc=\"@attr:A@\"></iframe>", false },
        { "HTML text in a frame's page", Start::Html, "<iframe srcdoc=\"<p>@html:A@</p>\"></iframe>", false },
        { "an address component in a frame's page", Start::Html, "<iframe srcdoc=\"@url:A@\"></iframe>", false },
        { "an address component in an unquoted attribute", Start::Html, "<a href=@url:A@>x</a>", false },
        { "a VBScript expression", Start::VbScript, "x = \"@vbs:A@\"\nIf KxBytes(\"@vbs:B@\") > 1 Then", true },
        { "a VBScript expression in an ASP block", Start::HtmlWithAsp, "<p>x</p><% x = \"@vbs:A@\" %>", true },
        { "a bare VBScript expression", Start::VbScript, "x = @vbs:A@", false },
        { "a VBScript expression that is part of a string", Start::VbScript, "x = \"a @vbs:A@\"", false },
        { "a VBScript expression in a comment", Start::VbScript, "' \"@vbs:A@\"", false },
        { "a VBScript expression in the page's HTML", Start::HtmlWithAsp, "<p>\"@vbs:A@\"</p><% x = 1 %>", false },
        { "code where a statement and an expression go", Start::JavaScript, "/*@code:A@*/\nvar a = /*@code:B@*/[];",
            true },
        { "code as HTML's comment and as a VBScript comment line", Start::HtmlWithAsp,
            "<p><!--@code:A@--></p>\n<%\n  '@code:B@\n%>", true },
        { "code in a string", Start::JavaScript, "var a = \"/*@code:A@*/\";", false },
        { "code in a line comment", Start::JavaScript, "// /*@code:A@*/\nvar a = 1;", false },
        { "code in part of a comment", Start::JavaScript, "/* x @code:A@ */", false },
        { "code in an attribute value", Start::Html, "<p title=\"<!--@code:A@-->\">x</p>", false },
        { "code after a VBScript statement", Start::VbScript, "x = 1 '@code:A@\n", false },
        { "code as an HTML comment in a script", Start::Html, "<script><!--@code:A@--></script>", false },
        { "a number", Start::JavaScript, "var n = /*@num:N@*/0, m = 1 + /*@num:M@*/0;", true },
        { "a number in a string", Start::JavaScript, "var s = \"!@num:N@\";", false },
        { "a number in a PHP string", Start::Php, "$s = '!@num:N@';", false },
        { "a number without its stand-in", Start::JavaScript, "f(/*@num:N@*/x);", false },
        { "an identifier", Start::JavaScript, "var /*@ident:A@*/kx = 1;", true },
        { "an identifier without its stand-in", Start::JavaScript, "/*@ident:A@*/ + 1;", false },
        { "data after __halt_compiler()", Start::HtmlWithPhp, "<?php exit; __halt_compiler();\n@data:A@", true },
        { "data in PHP code", Start::HtmlWithPhp, "<?php $a = 1;\n/*@data:A@*/\n", false },
        { "a context there is not", Start::JavaScript, "var a = /*@css:A@*/0;", false },
    };
    for (const Case& c : cases) {
        const QStringList wrong = TemplatePlaces::misplaced(QString::fromUtf8(c.text), c.start);
        EXPECT_EQ(wrong.isEmpty(), c.right) << c.what << ": " << wrong.join(QLatin1Char('\n')).toStdString();
    }
}

// Every attribute whose value is an address takes neither a plain attribute value, which could hold any scheme, nor,
// where the attribute holds a list, a whole address, whose blanks or commas would add others; an address component
// stands in each of them.
TEST(TemplatePlaces, EveryAddressAttributeTakesAddressesOnly)
{
    struct Case {
        const char* tag; // with the placeholder's place as %1
        bool list;
    };
    const Case cases[] = {
        { "<a href=\"%1\">", false },
        { "<img src=\"%1\">", false },
        { "<form action=\"%1\">", false },
        { "<button formaction=\"%1\">", false },
        { "<video poster=\"%1\">", false },
        { "<blockquote cite=\"%1\">", false },
        { "<object data=\"%1\">", false },
        { "<object classid=\"%1\">", false },
        { "<applet codebase=\"%1\">", false },
        { "<body background=\"%1\">", false },
        { "<img longdesc=\"%1\">", false },
        { "<img lowsrc=\"%1\">", false },
        { "<img dynsrc=\"%1\">", false },
        { "<img usemap=\"%1\">", false },
        { "<html manifest=\"%1\">", false },
        { "<menuitem icon=\"%1\">", false },
        { "<div itemid=\"%1\">", false },
        { "<svg><a xlink:href=\"%1\">", false },
        { "<svg xml:base=\"%1\">", false },
        { "<A HREF='%1'>", false },
        { "<img srcset=\"%1\">", true },
        { "<link imagesrcset=\"%1 2x\">", true },
        { "<a ping=\"%1\">", true },
        { "<area ping='/count %1'>", true },
        { "<applet archive=\"%1\">", true },
        { "<head profile=\"%1\">", true },
        { "<div itemtype=\"%1\">", true },
    };
    using TemplatePlaces::Start;
    for (const Case& c : cases) {
        const QString tag = QString::fromUtf8(c.tag);
        SCOPED_TRACE(c.tag);
        EXPECT_FALSE(TemplatePlaces::misplaced(tag.arg(QStringLiteral("@attr:A@")), Start::Html).isEmpty());
        EXPECT_EQ(TemplatePlaces::misplaced(tag.arg(QStringLiteral("@addr:A@")), Start::Html).isEmpty(), !c.list);
        EXPECT_TRUE(TemplatePlaces::misplaced(tag.arg(QStringLiteral("@url:A@")), Start::Html).isEmpty());
    }
}

// Every placeholder of every stored template stands where its context can hold it.
TEST(TemplatePlaces, EveryStoredTemplateStandsRight)
{
    static const QRegularExpression placeholder(QStringLiteral("@[a-z]+:[A-Z][A-Z0-9_]*@"));
    QStringList failures;
    int checked = 0;
    for (const QString& path : templateFiles(QString())) {
        const QString text = QString::fromUtf8(templateBytes(path));
        const QList<TemplatePlaces::Place> places
            = TemplatePlaces::places(text, TemplatePlaces::startOf(QFileInfo(path).fileName(), text));
        // The reader finds each placeholder of the file.
        EXPECT_EQ(places.size(), text.count(placeholder)) << path.toStdString();
        for (const TemplatePlaces::Place& place : places) {
            const QString wrong = TemplatePlaces::misplacement(place);
            if (!wrong.isEmpty())
                failures << QStringLiteral("%1:%2: @%3:%4@ %5")
                                .arg(path.mid(2))
                                .arg(place.line)
                                .arg(place.word, place.name, wrong);
        }
        checked += int(places.size());
    }
    EXPECT_GT(checked, 0) << "no placeholders in the program's templates";
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

namespace {

// Every stored template of the kind suffix names passes program's check (args) as it stands.
void expectEveryTemplateParses(const QString& suffix, const char* kind, const QString& program, const QStringList& args)
{
    const QStringList files = templateFiles(suffix);
    ASSERT_FALSE(files.isEmpty()) << "no " << kind << " templates in the program's resources";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList failures;
    for (const QString& path : files) {
        const QString failure = lintFailure(dir, path, program, args);
        if (!failure.isEmpty())
            failures << failure;
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST(TemplateFilesLint, EveryJavaScriptTemplateParsesAsStored)
{
    KX_REQUIRE_PEER(installed("node"), "node");
    expectEveryTemplateParses(
        QStringLiteral(".js"), "JavaScript", QStringLiteral("node"), { QStringLiteral("--check") });
}

TEST(TemplateFilesLint, EveryPhpTemplateParsesAsStored)
{
    KX_REQUIRE_PEER(installed("php"), "php");
    expectEveryTemplateParses(QStringLiteral(".php"), "PHP", QStringLiteral("php"), { QStringLiteral("-l") });
}

// The order script's gateway class is PHP under another name.
TEST(TemplateFilesLint, EveryPhpClassTemplateParsesAsStored)
{
    KX_REQUIRE_PEER(installed("php"), "php");
    expectEveryTemplateParses(QStringLiteral(".class"), "PHP class", QStringLiteral("php"), { QStringLiteral("-l") });
}

// The scripts inside the HTML templates parse as they are stored, each on its own.
TEST(TemplateFilesLint, TheScriptsOfEveryHtmlTemplateParseAsStored)
{
    KX_REQUIRE_PEER(installed("node"), "node");
    const QStringList files = templateFiles(QStringLiteral(".html"));
    ASSERT_FALSE(files.isEmpty()) << "no HTML templates in the program's resources";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    static const QRegularExpression script(QStringLiteral("<script\\b[^>]*>(.*?)</script>"),
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    QStringList failures;
    int scripts = 0;
    for (const QString& path : files) {
        const QString text = QString::fromUtf8(templateBytes(path));
        auto it = script.globalMatch(text);
        for (int n = 1; it.hasNext(); ++n) {
            const QString what = path.mid(2) + QStringLiteral(", script ") + QString::number(n);
            const QString failure = textLintFailure(dir, what, QStringLiteral("script.js"),
                it.next().captured(1).toUtf8(), QStringLiteral("node"), { QStringLiteral("--check") });
            if (!failure.isEmpty())
                failures << failure;
            ++scripts;
        }
    }
    EXPECT_GT(scripts, 0) << "no script in the HTML templates";
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

#include <gtest/gtest.h>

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

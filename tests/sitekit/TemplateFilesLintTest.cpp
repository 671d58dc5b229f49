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

} // namespace

TEST(TemplateFilesLint, EveryJavaScriptTemplateParsesAsStored)
{
    KX_REQUIRE_PEER(installed("node"), "node");
    const QStringList files = templateFiles(QStringLiteral(".js"));
    ASSERT_FALSE(files.isEmpty()) << "no JavaScript templates in the program's resources";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList failures;
    for (const QString& path : files) {
        const QString failure = lintFailure(dir, path, QStringLiteral("node"), { QStringLiteral("--check") });
        if (!failure.isEmpty())
            failures << failure;
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

TEST(TemplateFilesLint, EveryPhpTemplateParsesAsStored)
{
    KX_REQUIRE_PEER(installed("php"), "php");
    const QStringList files = templateFiles(QStringLiteral(".php"));
    ASSERT_FALSE(files.isEmpty()) << "no PHP templates in the program's resources";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList failures;
    for (const QString& path : files) {
        const QString failure = lintFailure(dir, path, QStringLiteral("php"), { QStringLiteral("-l") });
        if (!failure.isEmpty())
            failures << failure;
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

// The order script's gateway class is PHP under another name.
TEST(TemplateFilesLint, EveryPhpClassTemplateParsesAsStored)
{
    KX_REQUIRE_PEER(installed("php"), "php");
    const QStringList files = templateFiles(QStringLiteral(".class"));
    ASSERT_FALSE(files.isEmpty()) << "no PHP class templates in the program's resources";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList failures;
    for (const QString& path : files) {
        const QString failure = lintFailure(dir, path, QStringLiteral("php"), { QStringLiteral("-l") });
        if (!failure.isEmpty())
            failures << failure;
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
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

#include <gtest/gtest.h>

#include "support/RequirePeer.h"
#include "support/RunProgram.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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

// Copies the template at path into dir under its own name and runs program with args and that file; the failure
// text when it does not pass, else an empty text.
QString lintFailure(const QTemporaryDir& dir, const QString& path, const QString& program, QStringList args)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return path + QStringLiteral(": cannot be read");
    const QString copy = dir.filePath(QFileInfo(path).fileName());
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(in.readAll()) < 0)
        return copy + QStringLiteral(": cannot be written");
    out.close();
    args << copy;
    int code = -1;
    QByteArray errors;
    const QByteArray output = runProgram(program, args, {}, &code, &errors);
    if (code == 0)
        return {};
    return path.mid(2) + QStringLiteral(":\n") + QString::fromUtf8(errors + output);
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

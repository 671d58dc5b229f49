#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/Launcher.h"
#include "support/FakeOpener.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"

namespace {

QString fileMessage(const QString& path)
{
    return QStringLiteral("No program could be started to open \"%1\". Please open it yourself.").arg(path);
}

} // namespace

// The opener is started and left to run; how it ends is told when it ends, and a failure names what was not opened.
TEST(Launcher, AnOpenerThatFailsIsToldNamingWhatItCouldNotOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString page = dir.filePath(QStringLiteral("my shop/index.html"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(page).path()));
    QFile(page).open(QIODevice::WriteOnly);
    const QUrl site = QUrl::fromLocalFile(page);
    const QUrl web(QStringLiteral("https://example.com/support.html"));
    const QUrl mail(QStringLiteral("mailto:help@example.com"));
    const struct {
        const char* name;
        int exitCode;
        bool killed;
        QUrl url;
        QString argument;
        QStringList messages;
    } cases[] = {
        { "opened", 0, false, site, page, {} },
        { "no method available", 3, false, site, page, { fileMessage(page) } },
        { "the program it started failed", 4, false, site, page, { fileMessage(page) } },
        { "no browser", 3, false, web, web.toString(),
            { QStringLiteral("No web browser could be started to show https://example.com/support.html. Please open "
                             "the address yourself.") } },
        { "browser that will not start", 4, false, web, web.toString(),
            { QStringLiteral("No web browser could be started to show https://example.com/support.html. Please open "
                             "the address yourself.") } },
        { "no mail program", 3, false, mail, mail.toString(),
            { QStringLiteral("No program could be started for mailto:help@example.com.") } },
        { "opener killed", 0, true, site, page, { fileMessage(page) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testNotifier().clear();
        FakeOpener opener(c.exitCode, 0, c.killed);
        EXPECT_TRUE(launchOrTell(c.url));
        EXPECT_EQ(opener.waitForArguments(), QStringList { c.argument });
        // What the opener's end sets off has happened once the program has heard it.
        ASSERT_TRUE(opener.waitUntilHeard()) << "the opener's end was never heard";
        EXPECT_EQ(testNotifier().messages, c.messages);
    }
}

// The program goes on while the opener runs: the failure is told when the opener ends, once.
TEST(Launcher, TheCallerDoesNotWaitForTheOpener)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString readme = dir.filePath(QStringLiteral("readme.pdf"));
    QFile(readme).open(QIODevice::WriteOnly);
    FakeOpener opener(3, 1.5);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(launchOrTell(QUrl::fromLocalFile(readme)));
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(testNotifier().messages.isEmpty());
    EXPECT_EQ(FakeOpener::waitForMessages(), QStringList { fileMessage(readme) });
    ASSERT_TRUE(opener.waitUntilHeard()) << "the opener's end was never heard";
    EXPECT_EQ(testNotifier().messages.size(), 1);
}

// An opener that cannot be started at all is told as well.
TEST(Launcher, AnOpenerThatCannotStartIsTold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("a.html"));
    QFile(file).open(QIODevice::WriteOnly);
    FakeOpener opener(0);
    // Found on the PATH, but its interpreter is missing: the system refuses to run it.
    QFile script(QFileInfo(opener.argumentsFile()).dir().filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("#!/nonexistent/interpreter\nexit 0\n");
    script.close();
    launchOrTell(QUrl::fromLocalFile(file));
    EXPECT_EQ(FakeOpener::waitForMessages(), QStringList { fileMessage(file) });
}

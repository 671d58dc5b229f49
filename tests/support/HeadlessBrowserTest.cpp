// The browser as the C++ tests start it themselves (HeadlessBrowser.h): one that never answers fails within the limit,
// ended with every process it started, and is not waited for again; one that is slow to start but works prints the
// page. The browser is a stand-in that CHROMIUM names, as it can name one for any test.

#include "support/HeadlessBrowser.h"
#include "support/RequirePeer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Sets CHROMIUM for the life of the object.
class NamedBrowser {
public:
    explicit NamedBrowser(const QString& program)
        : m_before(qgetenv("CHROMIUM"))
        , m_was(qEnvironmentVariableIsSet("CHROMIUM"))
    {
        qputenv("CHROMIUM", QFile::encodeName(program));
    }
    ~NamedBrowser()
    {
        if (m_was)
            qputenv("CHROMIUM", m_before);
        else
            qunsetenv("CHROMIUM");
    }

private:
    QByteArray m_before;
    bool m_was;
};

// An executable stand-in for the browser in dir: a shell script of body.
QString standIn(const QTemporaryDir& dir, const QByteArray& body)
{
    const QString path = dir.filePath(QStringLiteral("chromium"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body + "\n") < 0)
        return {};
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Whether the process runs still; one that has ended and waits to be reaped has ended.
bool running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray fields = stat.readAll();
    const qsizetype close = fields.lastIndexOf(')');
    return close >= 0 && fields.size() > close + 2 && fields.at(close + 2) != 'Z';
}

} // namespace

TEST(HeadlessBrowser, ABrowserThatNeverAnswersFailsWithinTheLimitOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // It starts a helper of its own, as a browser starts its renderers; neither may outlive the wait.
    const QString pids = dir.filePath(QStringLiteral("pids"));
    const QString program = standIn(dir,
        "echo $$ >> '" + QFile::encodeName(pids) + "'\nsleep 600 &\necho $! >> '" + QFile::encodeName(pids)
            + "'\nwait");
    ASSERT_FALSE(program.isEmpty());
    const NamedBrowser named(program);
    const QString page = dir.filePath(QStringLiteral("page.html"));

    QElapsedTimer clock;
    clock.start();
    const BrowserDump first = dumpDom(page, {}, 3000);
    const qint64 firstTook = clock.elapsed();
    EXPECT_FALSE(first.answered);
    EXPECT_FALSE(first.ended);
    EXPECT_EQ(first.problem, QStringLiteral("Chromium (%1) did not answer within 3 s").arg(program));
    EXPECT_LT(firstTook, 10000);
    const BrowserDump again = dumpDom(page, {}, 3000);
    EXPECT_FALSE(again.answered);
    EXPECT_TRUE(again.problem.startsWith(first.problem)) << again.problem.toStdString();
    EXPECT_TRUE(again.problem.contains(QLatin1String("not started again"))) << again.problem.toStdString();
    EXPECT_LT(clock.elapsed() - firstTook, 1000);

    QFile started(pids);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = started.readAll().trimmed().split('\n');
    EXPECT_EQ(lines.size(), 2) << "the stand-in was started more than once";
    // (A process that was sent its end takes a moment to end.)
    for (const QByteArray& pid : lines) {
        QElapsedTimer wait;
        wait.start();
        while (running(pid.toLongLong()) && wait.elapsed() < 5000)
            QThread::msleep(20);
        EXPECT_FALSE(running(pid.toLongLong())) << "process " << pid.toStdString() << " runs still";
    }
}

TEST(HeadlessBrowser, ABrowserThatIsSlowToStartButWorksPrintsThePage)
{
    const QString real = browserProgram();
    KX_REQUIRE_PEER(!real.isEmpty(), "Chromium");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = standIn(dir, "sleep 12\nexec '" + QFile::encodeName(real) + "' \"$@\"");
    ASSERT_FALSE(program.isEmpty());
    const NamedBrowser named(program);
    const QString page = dir.filePath(QStringLiteral("page.html"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<!DOCTYPE html><title>slow</title><script>document.title += ' but there';</script>");
    file.close();

    QElapsedTimer clock;
    clock.start();
    const BrowserDump dump = dumpDom(page);
    EXPECT_TRUE(dump.answered) << dump.problem.toStdString();
    EXPECT_TRUE(dump.dom.contains(QLatin1String("<title>slow but there</title>"))) << dump.dom.toStdString();
    EXPECT_GE(clock.elapsed(), 12000);
}

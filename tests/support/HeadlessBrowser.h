#pragma once

// Headless Chromium as the C++ tests start it themselves: a page loaded from a file, its document printed when its
// scripts have run (--dump-dom). The tests that drive it through node start it in tests/e2e/lib/harness.mjs, by the
// same rules: CHROMIUM names another program to start, and a browser that does not answer fails within the same time.

#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <algorithm>

#include <signal.h>
#include <unistd.h>

// The browser the tests start: the program CHROMIUM names (another build, a stand-in), else chromium on the PATH;
// empty where there is none.
inline QString browserProgram()
{
    const QString named = qEnvironmentVariable("CHROMIUM");
    return !named.isEmpty() ? named : QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

// How long the browser is given to start, load a small page and print it. One that works takes about a second, and a
// few on a machine loaded with the tests running side by side; one that has not answered by then is taken not to work.
inline constexpr int kBrowserAnswerLimitMs = 45000;

struct BrowserDump {
    bool answered = false; // it started, printed the document and ended well; problem says why not
    bool ended = false; // it started and ended in time, well or not: it is there and answers
    QString dom;
    QString problem;
};

// Loads the page at pagePath (a file) in headless Chromium, with args added to its switches, and returns the
// document it printed. A browser that does not answer within limitMs is ended with every process it started, and the
// test program's later loads in that browser fail at once, saying so: a browser that hangs costs one wait, not one for
// each page.
inline BrowserDump dumpDom(const QString& pagePath, const QStringList& args = {}, int limitMs = kBrowserAnswerLimitMs)
{
    static QHash<QString, QString> hung; // per browser, what the load that did not answer said
    const QString program = browserProgram();
    BrowserDump dump;
    if (const auto earlier = hung.constFind(program); earlier != hung.cend()) {
        dump.problem = *earlier + QStringLiteral(" (at an earlier load of this test; not started again)");
        return dump;
    }
    const QString named = QStringLiteral("Chromium (%1)").arg(program.isEmpty() ? QStringLiteral("chromium") : program);
    if (program.isEmpty()) {
        dump.problem = named + QStringLiteral(" is not installed");
        return dump;
    }
    QProcess browser;
    // A group of its own, so that the browser's own processes end with it.
    browser.setChildProcessModifier([] { ::setpgid(0, 0); });
    browser.start(program,
        QStringList { QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu") }
            + args + QStringList { QStringLiteral("--dump-dom"), QUrl::fromLocalFile(pagePath).toString() });
    QElapsedTimer clock;
    clock.start();
    if (!browser.waitForStarted(limitMs)) {
        dump.problem = named + QStringLiteral(" did not start: ") + browser.errorString();
        return dump;
    }
    if (!browser.waitForFinished(int(std::max<qint64>(limitMs - clock.elapsed(), 1)))) {
        ::kill(-pid_t(browser.processId()), SIGKILL);
        browser.waitForFinished(5000);
        dump.problem = named + QStringLiteral(" did not answer within %1 s").arg(limitMs / 1000.0);
        hung.insert(program, dump.problem);
        return dump;
    }
    dump.ended = true;
    if (browser.exitStatus() != QProcess::NormalExit || browser.exitCode() != 0) {
        dump.problem = named
            + QStringLiteral(" ended with status %1: %2")
                  .arg(browser.exitCode())
                  .arg(QString::fromUtf8(browser.readAllStandardError()).left(2000));
        return dump;
    }
    dump.answered = true;
    dump.dom = QString::fromUtf8(browser.readAllStandardOutput());
    return dump;
}

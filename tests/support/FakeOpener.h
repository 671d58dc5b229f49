#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/Launcher.h"
#include "support/Recorders.h"

/**
 * The desktop's opener as a test makes it: an xdg-open of the test's own, first on the PATH, which notes the
 * argument it was given, waits `delaySeconds` and ends with `exitCode` (or is killed when `killed`). While it lives,
 * the desktop launcher is installed in place of the recording one, so the program runs the opener as it would on
 * the user's desktop. All goes back as it was when it ends.
 *
 * It also follows the runs from the program's side: a run counts as heard once the launcher has let go of the
 * process that ran it (the process's deferred deletion, which comes after its end was handled), so that a test can
 * wait until what the end of a run could set off has happened, in place of waiting a while for it.
 */
class FakeOpener {
public:
    explicit FakeOpener(int exitCode, double delaySeconds = 0, bool killed = false)
        : m_oldPath(qgetenv("PATH"))
    {
        EXPECT_TRUE(m_dir.isValid());
        QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        QByteArray text = "#!/bin/sh\n";
        text += "printf '%s\\n' \"$@\" > '" + QFile::encodeName(argumentsFile()) + ".part'\n";
        text += "mv '" + QFile::encodeName(argumentsFile()) + ".part' '" + QFile::encodeName(argumentsFile()) + "'\n";
        if (delaySeconds > 0)
            text += "sleep " + QByteArray::number(delaySeconds) + "\n";
        text += killed ? QByteArray("kill -9 $$\n") : "exit " + QByteArray::number(exitCode) + "\n";
        script.write(text);
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ":" + m_oldPath);
        setLauncher(nullptr);
        m_runs.program = m_dir.filePath(QStringLiteral("xdg-open"));
        QCoreApplication::instance()->installEventFilter(&m_runs);
    }
    ~FakeOpener()
    {
        qputenv("PATH", m_oldPath);
        setLauncher(&testLauncher());
    }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    QString argumentsFile() const { return m_dir.filePath(QStringLiteral("arguments")); }

    // The arguments of the opener's run, once it has noted them (empty when it did not run within the time).
    QStringList waitForArguments(int milliseconds = 10000) const
    {
        if (!QTest::qWaitFor([this] { return QFile::exists(argumentsFile()); }, milliseconds))
            return {};
        QFile file(argumentsFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Waits until the notifier has messages, or the time is up; then the messages.
    static QStringList waitForMessages(int milliseconds = 10000)
    {
        if (!QTest::qWaitFor([] { return !testNotifier().messages.isEmpty(); }, milliseconds))
            return {};
        return testNotifier().messages;
    }

    // Waits until at least `runs` runs of the opener were started and the program has heard the end of every one
    // started; false when the time ran out first.
    bool waitUntilHeard(int runs = 1, int milliseconds = 10000)
    {
        return QTest::qWaitFor(
            [this, runs] { return m_runs.started >= runs && m_runs.running.isEmpty(); }, milliseconds);
    }

private:
    // Sees every event of the application's objects: a process running this opener is noted at its first (the start
    // gives it children), and let go of at its deferred deletion.
    struct RunWatch : QObject {
        QString program;
        int started = 0;
        QSet<QObject*> running;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* process = qobject_cast<QProcess*>(watched);
            if (!process || process->program() != program)
                return false;
            if (event->type() == QEvent::DeferredDelete) {
                running.remove(process);
            } else if (!running.contains(process) && process->state() != QProcess::NotRunning) {
                running.insert(process);
                ++started;
            }
            return false;
        }
    };

    QTemporaryDir m_dir;
    QByteArray m_oldPath;
    RunWatch m_runs;
};

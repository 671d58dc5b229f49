#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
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
        QTest::qWaitFor([] { return !testNotifier().messages.isEmpty(); }, milliseconds);
        return testNotifier().messages;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

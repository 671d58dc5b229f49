#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs a program with input on its standard input and returns its standard output; "<not started>" when it cannot
// start.
inline QByteArray runProgram(const QString& program, const QStringList& args, const QByteArray& input = {},
    int* exitCode = nullptr, QByteArray* errors = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return "<not started>";
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    if (errors)
        *errors = p.readAllStandardError();
    return p.readAllStandardOutput();
}

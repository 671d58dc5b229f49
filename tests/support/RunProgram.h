#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// Runs a program with input on its standard input and returns its standard output; "<not started>" when it cannot
// start. exitCode is the program's exit status, or -1 when it did not start, crashed or did not finish in time (it
// is then killed); errors is what it wrote on its standard error, or why it did not start. A loaded machine can be
// slow to start a program and to run it, so the waits are long: a program that works ends well before them.
inline QByteArray runProgram(const QString& program, const QStringList& args, const QByteArray& input = {},
    int* exitCode = nullptr, QByteArray* errors = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(120000)) {
        if (exitCode)
            *exitCode = -1;
        if (errors)
            *errors = (program + QStringLiteral(" did not start: ") + p.errorString()).toUtf8();
        return "<not started>";
    }
    p.write(input);
    p.closeWriteChannel();
    const bool finished = p.waitForFinished(300000);
    if (!finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    if (exitCode)
        *exitCode = finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    if (errors)
        *errors = p.readAllStandardError();
    return p.readAllStandardOutput();
}

// The same for a program whose failure is the test's failure (generated code run by node or php, for one): one that
// does not start, ends with a status other than 0, crashes or does not finish fails the test, with what it wrote on
// its standard error; its standard output is returned all the same.
inline QByteArray runProgramChecked(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    int code = -1;
    QByteArray errors;
    const QByteArray out = runProgram(program, args, input, &code, &errors);
    EXPECT_EQ(code, 0) << program.toStdString() << " " << args.join(QLatin1Char(' ')).toStdString() << " failed:\n"
                       << errors.toStdString() << out.toStdString();
    return out;
}

#include "platform/FileCopy.h"

#include "platform/RegularFile.h"
#include "platform/WriteWatch.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Unbuffered: with a write buffer, a final flush that fails inside commit() is not reported, and a cut file would
// replace the old one as if all had gone well.
bool openReplacing(QSaveFile& out)
{
    return out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

// False, with the refusal noted as the write's failure, when the watch in force keeps target as it is.
bool mayReplace(const QString& target)
{
    WriteWatch* watch = WriteWatch::current();
    if (!watch || !watch->isUntouchable(target))
        return true;
    watch->noteFailure(target, watch->untouchableReason());
    return false;
}

// Tells the watch in force how the write of target ended; returns whether it succeeded.
bool finished(const QString& target, bool written, const QString& error)
{
    if (WriteWatch* watch = WriteWatch::current()) {
        if (written)
            watch->noteWritten(target);
        else
            watch->noteFailure(target, QStringLiteral("could not be written: ") + error);
    }
    return written;
}

bool commit(QSaveFile& out, const QString& target)
{
    const bool committed = out.commit();
    return finished(target, committed, out.errorString());
}

} // namespace

bool copyFileReplacing(const QString& source, const QString& target)
{
    if (!mayReplace(target))
        return false;
    // A pipe or device as the source would keep the copy waiting, or never end.
    if (const QString reason = irregularFileReason(source); !reason.isEmpty())
        return finished(target, false, QStringLiteral("\"%1\" %2").arg(source, reason));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return finished(target, false, QStringLiteral("\"%1\" cannot be read (%2)").arg(source, in.errorString()));
    QSaveFile out(target);
    if (!openReplacing(out))
        return finished(target, false, out.errorString());
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0 || (n > 0 && out.write(buffer.constData(), n) != n)) {
            const QString error = n < 0 ? QStringLiteral("\"%1\" cannot be read (%2)").arg(source, in.errorString())
                                        : out.errorString();
            out.cancelWriting();
            return finished(target, false, error);
        }
        if (n == 0)
            break;
    }
    return commit(out, target);
}

bool writeFileReplacing(const QString& target, const QByteArray& bytes)
{
    if (!mayReplace(target))
        return false;
    QSaveFile out(target);
    if (!openReplacing(out))
        return finished(target, false, out.errorString());
    if (out.write(bytes) != bytes.size()) {
        const QString error = out.errorString();
        out.cancelWriting();
        return finished(target, false, error);
    }
    return commit(out, target);
}

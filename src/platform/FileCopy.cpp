#include "platform/FileCopy.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Unbuffered: with a write buffer, a final flush that fails inside commit() is not reported, and a cut file would
// replace the old one as if all had gone well.
bool openReplacing(QSaveFile& out)
{
    return out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

} // namespace

bool copyFileReplacing(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!openReplacing(out))
        return false;
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0 || (n > 0 && out.write(buffer.constData(), n) != n)) {
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
    }
    return out.commit();
}

bool writeFileReplacing(const QString& target, const QByteArray& bytes)
{
    QSaveFile out(target);
    if (!openReplacing(out))
        return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

#include "platform/FileCopy.h"

#include "platform/RegularFile.h"
#include "platform/WriteWatch.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace {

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

/**
 * The file that takes target's place once it is complete: written beside target under a name of its own and renamed
 * over it, so target is only ever replaced by a whole file, and a write that failed leaves it as it was.
 *
 * Outside a build the file is the user's own work, and QSaveFile also syncs it to the disk before the rename. The
 * files of a build (a write watch is in force) can be made again from the project: they skip that sync, which took
 * most of a build's time at one per file, and the build syncs their file system once at its end
 * (WriteWatch::syncWritten). Their rename replaces whatever stands at target, a link included, as a whole.
 */
class Replacement {
public:
    // QSaveFile writes a link's target in its place; a replacement that must not reach past the link's name writes
    // beside it and renames itself over the name, syncing first when the file is the user's own work.
    explicit Replacement(const QString& target, bool throughLinks = true)
        : m_target(target)
        , m_durable(!WriteWatch::current() && throughLinks)
        , m_sync(!WriteWatch::current() && !throughLinks)
        , m_saved(target)
    {
    }
    ~Replacement() { cancel(); }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // Unbuffered: with a write buffer, a final flush that fails inside commit() is not reported, and a cut file
    // would replace the old one as if all had gone well.
    bool open()
    {
        if (m_durable)
            return m_saved.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        // The name of the file beside target is target's and seven characters more, as QSaveFile's is
        // (kMaxReplacedNameBytes).
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            QString name = m_target + QLatin1Char('.');
            for (int i = 0; i < 6; ++i)
                name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
            m_temp.setFileName(name);
            m_created = m_temp.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
            if (m_created)
                break;
            if (!QFileInfo::exists(name))
                return false; // not a name taken: the folder refuses
        }
        if (!m_created)
            return false;
        // As QSaveFile does: a file that replaces another keeps its rights.
        if (const QFileInfo old(m_target); old.isFile() && !old.isSymLink())
            m_temp.setPermissions(old.permissions());
        return true;
    }

    // A write cut short by a full disk reports no error of its own (the device's text stays "Unknown error"): the
    // rest is written on, which meets the failure at once and gives the system's reason.
    bool write(const char* data, qint64 size)
    {
        while (size > 0) {
            const qint64 n = device().write(data, size);
            if (n <= 0)
                return false;
            data += n;
            size -= n;
        }
        return true;
    }

    bool commit()
    {
        if (m_durable)
            return m_saved.commit();
        if (m_sync && ::fsync(m_temp.handle()) != 0) {
            m_renameError = QString::fromStdString(std::generic_category().message(errno));
            return false;
        }
        m_temp.close();
        if (m_temp.error() != QFileDevice::NoError)
            return false;
        if (std::rename(QFile::encodeName(m_temp.fileName()).constData(), QFile::encodeName(m_target).constData())
            != 0) {
            m_renameError = QString::fromStdString(std::generic_category().message(errno));
            return false;
        }
        m_created = false;
        return true;
    }

    QString errorString() const { return m_renameError.isEmpty() ? device().errorString() : m_renameError; }

private:
    QFileDevice& device() { return m_durable ? static_cast<QFileDevice&>(m_saved) : m_temp; }
    const QFileDevice& device() const { return m_durable ? static_cast<const QFileDevice&>(m_saved) : m_temp; }

    void cancel()
    {
        if (m_durable) {
            m_saved.cancelWriting();
        } else if (m_created) {
            m_temp.close();
            QFile::remove(m_temp.fileName());
            m_created = false;
        }
    }

    const QString m_target;
    const bool m_durable;
    const bool m_sync; // fsync before the rename
    QSaveFile m_saved;
    QFile m_temp;
    bool m_created = false; // m_temp is ours to remove
    QString m_renameError;
};

bool commit(Replacement& out, const QString& target)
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
    Replacement out(target);
    if (!out.open())
        return finished(target, false, out.errorString());
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0 || (n > 0 && !out.write(buffer.constData(), n))) {
            const QString error = n < 0 ? QStringLiteral("\"%1\" cannot be read (%2)").arg(source, in.errorString())
                                        : out.errorString();
            return finished(target, false, error);
        }
        if (n == 0)
            break;
    }
    return commit(out, target);
}

namespace {

bool writeReplacing(const QString& target, const QByteArray& bytes, QString* error, bool throughLinks)
{
    const auto failed = [&](const QString& reason) {
        if (error)
            *error = reason;
        return finished(target, false, reason);
    };
    if (!mayReplace(target)) {
        if (error)
            *error = WriteWatch::current()->untouchableReason();
        return false;
    }
    Replacement out(target, throughLinks);
    if (!out.open())
        return failed(out.errorString());
    if (!out.write(bytes.constData(), bytes.size()))
        return failed(out.errorString());
    if (!out.commit())
        return failed(out.errorString());
    return finished(target, true, QString());
}

} // namespace

bool writeFileReplacing(const QString& target, const QByteArray& bytes, QString* error)
{
    return writeReplacing(target, bytes, error, true);
}

bool writeFileReplacingName(const QString& target, const QByteArray& bytes, QString* error)
{
    return writeReplacing(target, bytes, error, false);
}

#include "model/RecentItemsManager.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QtEndian>

namespace {

// The identity of a file for comparison: its canonical path when it exists (so links and "." / ".." parts do not
// make two entries of one file), else its cleaned absolute path.
QString identity(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

RecentItemsManager::RecentItemsManager(QObject* parent)
    : QObject(parent)
{
}

void RecentItemsManager::Add(const QString& path)
{
    m_paths.prepend(path);
    for (qsizetype i = 1; i < m_paths.size();) {
        if (Equals(path, m_paths.at(i)))
            m_paths.removeAt(i);
        else
            ++i;
    }
    while (m_paths.size() > m_limit)
        m_paths.removeLast();
    emit changed();
}

bool RecentItemsManager::Equals(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return identity(a) == identity(b);
}

void RecentItemsManager::setLimit(int limit)
{
    m_limit = qMax(limit, 0);
}

QString RecentItemsManager::File(int index) const
{
    if (index < 0 || index >= m_paths.size())
        return QString();
    const QString& path = m_paths.at(index);
    return QFileInfo::exists(path) ? path : QString();
}

QByteArray RecentItemsManager::data() const
{
    QByteArray bytes;
    for (int i = int(m_paths.size()) - 1; i >= 0; --i) {
        const QString file = File(i);
        if (file.isEmpty())
            continue;
        const QByteArray reference = file.toUtf8();
        char length[4];
        qToBigEndian<qint32>(qint32(reference.size()), length);
        bytes.append(length, 4);
        bytes.append(reference);
    }
    return bytes;
}

void RecentItemsManager::setData(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    bool added = false;
    // A record needs its whole 4-byte length and all the bytes it announces. A shorter tail, a negative length or
    // a length past the end means the rest is damaged: reading stops there rather than resolve a cut-off path,
    // which could name some other file or folder.
    while (size - pos >= 4) {
        const qint32 length = qFromBigEndian<qint32>(bytes.constData() + pos);
        pos += 4;
        if (length < 0 || length > size - pos)
            break;
        const QByteArray reference = bytes.mid(pos, length);
        pos += length;
        if (reference.isEmpty() || reference.contains('\0'))
            continue;
        const QString path = QString::fromUtf8(reference);
        if (QFileInfo(path).isAbsolute() && QFileInfo::exists(path)) {
            const QSignalBlocker quiet(this); // one change for the whole file, not one per record
            Add(path);
            added = true;
        }
    }
    if (added)
        emit changed();
}

void RecentItemsManager::Clear()
{
    m_paths.clear();
    emit changed();
}

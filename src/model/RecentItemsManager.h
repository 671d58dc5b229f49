#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

/**
 * The Open Recent list: project files loaded or saved lately, newest first, at most Limit() of them. The project
 * file code calls Add for every file it loads or writes over; start-up feeds the recent-items file to setData and
 * quitting writes data() back. The Open Recent submenu rebuilds itself from paths() whenever changed() is emitted.
 *
 * An entry's saved reference is its absolute path. An entry whose file no longer exists is kept in the list (the
 * menu shows it disabled) but does not resolve: File() gives "" and data() leaves it out.
 */
class RecentItemsManager : public QObject {
    Q_OBJECT

public:
    explicit RecentItemsManager(QObject* parent = nullptr);

    // Puts the file on top, removes older entries for the same file and trims the list to the limit.
    void Add(const QString& path);
    // True when both paths are given and name the same file (compared exactly: Linux names are case-sensitive).
    static bool Equals(const QString& a, const QString& b);

    int Limit() const { return m_limit; }
    // A negative limit becomes 0. The current list is not trimmed until the next Add.
    void setLimit(int limit);

    // The list in the recent-items file format: for each entry from the oldest to the newest whose file still
    // exists, a 4-byte big-endian length and that many bytes of its path in UTF-8. Empty for an empty list.
    QByteArray data() const;
    // Adds, through Add and in record order, every file the bytes name that still exists; does not empty the list
    // first. Takes any bytes: a damaged record (length cut off, negative or past the end) ends the reading.
    void setData(const QByteArray& bytes);

    void Clear();
    int Count() const { return int(m_paths.size()); }

    // The entries' paths, newest first.
    const QStringList& paths() const { return m_paths; }
    // The file of entry `index` when it still exists, else "" (the menu disables such an entry).
    QString File(int index) const;

signals:
    void changed();

private:
    QStringList m_paths;
    int m_limit = 0;
};

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/** One registered kind of file: its name, its ";"-separated patterns or suffixes and its classic codes (data only). */
struct FileType {
    QString Name;
    QString Extensions;
    QString MacType;
    QString MacCreator;
};

/**
 * The program's kinds of file. Everywhere else a kind is named by its text, several joined with ";": chooser
 * filters, the type a file is created under, accepted drops and the type test of a file. This class turns those
 * names into what Qt needs (dialog name filters) and tells the kind of a file from its name.
 */
class FileTypes {
public:
    // The 33 members in registration order.
    static const QList<FileType>& members();
    // Every name in order, each followed by ";".
    static QString All();
    // The member of that name (compared without regard to case), or nullptr.
    static const FileType* byName(const QString& name);
    // Glob patterns of a member ("*.jpg"); "*" for anytype; none for the two members without extensions.
    static QStringList patterns(const QString& name);
    // The type of a file: "special/folder" for a folder, else the first member (in order) one of whose
    // extensions the file's suffix matches without regard to case, else "" (anytype matches every file but is
    // not reported).
    static QString typeOf(const QString& path);
    // QFileDialog name filters for ";"-joined names: with more than one kind, first one filter admitting all of
    // them, then one per kind ("image/jpeg (*.jpe *.jpeg *.jpg)").
    static QStringList nameFilters(const QString& names);
};

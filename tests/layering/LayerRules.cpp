#include "LayerRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace {

const QRegularExpression& includeLine()
{
    static const QRegularExpression re(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"));
    return re;
}

bool isSourceFile(const QString& name)
{
    return name.endsWith(QLatin1String(".h")) || name.endsWith(QLatin1String(".cpp"));
}

// Calls `visit(folder, relative file, line number, included path)` for every quoted include of the folders of
// `sourceDir` (files directly in it, such as main.cpp, stand above every floor and are not visited).
void forEachInclude(
    const QString& sourceDir, const std::function<void(const QString&, const QString&, int, const QString&)>& visit)
{
    const QDir root(sourceDir);
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QDirIterator it(root.filePath(folder), QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        files.sort();
        for (const QString& path : files) {
            if (!isSourceFile(path))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            int number = 0;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine());
                ++number;
                const auto match = includeLine().match(line);
                if (match.hasMatch())
                    visit(folder, root.relativeFilePath(path), number, match.captured(1));
            }
        }
    }
}

// The folder an include names, or "" for one that names no folder of the tree ("Version.h", <...> excluded).
QString includedFolder(const QString& included, const QSet<QString>& folders)
{
    const qsizetype slash = included.indexOf(QLatin1Char('/'));
    if (slash <= 0)
        return QString();
    const QString head = included.left(slash);
    return folders.contains(head) ? head : QString();
}

QSet<QString> foldersOf(const QString& sourceDir)
{
    const QStringList list = QDir(sourceDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(list.begin(), list.end());
}

} // namespace

QString LayerViolation::text() const
{
    return QStringLiteral("%1:%2: #include \"%3\": %4").arg(file).arg(line).arg(included, why);
}

QMap<QString, int> readFloors(const QString& text, QStringList* errors)
{
    QMap<QString, int> floors;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")));
        bool ok = false;
        const int floor = words.first().toInt(&ok);
        if (!ok || words.size() < 2) {
            if (errors)
                *errors << QStringLiteral("line %1: \"%2\" is not a floor number and its folders").arg(i + 1).arg(line);
            continue;
        }
        for (const QString& folder : words.mid(1)) {
            if (floors.contains(folder) && errors)
                *errors << QStringLiteral("line %1: %2 is named twice").arg(i + 1).arg(folder);
            floors.insert(folder, floor);
        }
    }
    return floors;
}

QList<LayerViolation> findViolations(const QString& sourceDir, const QMap<QString, int>& floors)
{
    QList<LayerViolation> found;
    const QSet<QString> folders = foldersOf(sourceDir);
    QStringList sorted(folders.begin(), folders.end());
    sorted.sort();
    for (const QString& folder : sorted) {
        if (!floors.contains(folder))
            found << LayerViolation { folder + QLatin1Char('/'), 0, QString(), QStringLiteral("folder has no floor") };
    }
    forEachInclude(sourceDir, [&](const QString& folder, const QString& file, int line, const QString& included) {
        const QString target = includedFolder(included, folders);
        if (target.isEmpty() || target == folder || !floors.contains(folder) || !floors.contains(target))
            return;
        const int from = floors.value(folder);
        const int to = floors.value(target);
        if (to == from)
            found << LayerViolation { file, line, included,
                QStringLiteral("%1 and %2 share floor %3").arg(folder, target).arg(from) };
        else if (to > from)
            found << LayerViolation { file, line, included,
                QStringLiteral("%1 is on floor %2, above %3 on floor %4").arg(target).arg(to).arg(folder).arg(from) };
    });
    return found;
}

QStringList findFolderCycles(const QString& sourceDir)
{
    const QSet<QString> folders = foldersOf(sourceDir);
    QMap<QString, QSet<QString>> edges;
    forEachInclude(sourceDir, [&](const QString& folder, const QString&, int, const QString& included) {
        const QString target = includedFolder(included, folders);
        if (!target.isEmpty() && target != folder)
            edges[folder].insert(target);
    });
    // Folder b reaches a when a path of includes leads from b to a; a pair that reaches each other is a cycle.
    const auto reaches = [&edges](const QString& from, const QString& to) {
        QSet<QString> seen;
        QStringList todo { from };
        while (!todo.isEmpty()) {
            const QString at = todo.takeLast();
            for (const QString& next : edges.value(at)) {
                if (next == to)
                    return true;
                if (!seen.contains(next)) {
                    seen.insert(next);
                    todo << next;
                }
            }
        }
        return false;
    };
    QStringList sorted(folders.begin(), folders.end());
    sorted.sort();
    QStringList cycles;
    for (int i = 0; i < sorted.size(); ++i) {
        for (int j = i + 1; j < sorted.size(); ++j) {
            if (reaches(sorted.at(i), sorted.at(j)) && reaches(sorted.at(j), sorted.at(i)))
                cycles << sorted.at(i) + QStringLiteral(" <-> ") + sorted.at(j);
        }
    }
    return cycles;
}

/*
 * Checks which folder may use which, on two kinds of evidence: the include lines of the sources
 * and the symbol tables of the compiled objects. One path walks the source tree through
 * forEachInclude, which hands each include to a callback; findViolations compares the floors at
 * its two ends, while findFolderCycles ignores floors and builds a graph. The other path has
 * objectsByFolder tie each object to a folder, then findCallsUp runs nm over them and pairs users
 * of a symbol with its definers. Both take the floor table from readFloors as an argument, and no
 * result is kept between calls.
 */
#include "LayerRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <functional>
#include <memory>

namespace {

// An include in either spelling: group 1 the opening delimiter, group 2 the path.
const QRegularExpression& includeLine()
{
    // Matches raw text without preprocessing, so an include inside an inactive #if branch counts
    // too, while one behind "//" does not because "#" must be the first non-blank character.
    static const QRegularExpression re(QStringLiteral(R"re(^\s*#\s*include\s+([<"])([^">]+)[">])re"));
    return re;
}

bool isSourceFile(const QString& name)
{
    return name.endsWith(QLatin1String(".h")) || name.endsWith(QLatin1String(".cpp"));
}

struct Include {
    QString folder; // of the including file
    QString file; // relative to the source folder
    int line = 0;
    QString written; // with its delimiters
    QString target; // the folder of the tree it reaches, "" for none
};

// The folder of the tree an include reaches, or "" for one that reaches none ("Version.h", <QString>). A path that
// starts with "./" or "../" is taken from the including file's folder; any other from the source folder.
QString includedFolder(const QDir& root, const QString& file, const QString& included, const QSet<QString>& folders)
{
    QString path = included;
    // Example: "../../side/Writer.h" in mid/deep/Deeper.cpp cleans to side/Writer.h under the root
    // and gives "side". "../../outside/X.h" in mid/Spelt.cpp still begins with "../" once made
    // relative to the root, so it reaches no folder of the tree.
    if (included.startsWith(QLatin1String("./")) || included.startsWith(QLatin1String("../"))) {
        const QString resolved = QDir::cleanPath(QFileInfo(root.filePath(file)).path() + QLatin1Char('/') + included);
        path = root.relativeFilePath(resolved);
        if (path.startsWith(QLatin1String("../")))
            return QString(); // outside the tree
    }
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    // No slash (-1) is a bare name such as "Version.h"; a slash at 0 is an absolute path. Neither
    // names a folder.
    if (slash <= 0)
        return QString();
    const QString head = path.left(slash);
    // A system path such as <sys/types.h> has a head too, so the head counts only if it is a real
    // folder of the tree.
    return folders.contains(head) ? head : QString();
}

// Calls `visit` for every include of the folders of `sourceDir` (files directly in it, such as main.cpp, stand
// above every floor and are not visited).
void forEachInclude(
    const QString& sourceDir, const QSet<QString>& folders, const std::function<void(const Include&)>& visit)
{
    const QDir root(sourceDir);
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QDirIterator it(root.filePath(folder), QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        // QDirIterator promises no order. Sorting makes the visits, and so the reported
        // violations, come out the same on every run; capitals sort first, so mid/Up.cpp comes
        // before mid/deep/Deeper.cpp.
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
                if (!match.hasMatch())
                    continue;
                const QString relative = root.relativeFilePath(path);
                const bool angle = match.captured(1) == QLatin1String("<");
                const QString written = angle ? QLatin1Char('<') + match.captured(2) + QLatin1Char('>')
                                              : QLatin1Char('"') + match.captured(2) + QLatin1Char('"');
                // Includes that reach no folder are passed on as well, with an empty target, so
                // each callback has to test for that itself.
                visit(Include {
                    folder, relative, number, written, includedFolder(root, relative, match.captured(2), folders) });
            }
        }
    }
}

QSet<QString> foldersOf(const QString& sourceDir)
{
    const QStringList list = QDir(sourceDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(list.begin(), list.end());
}

} // namespace

QString LayerViolation::text() const
{
    // An empty `included` marks a finding about a whole folder, which has no line to show:
    // "stray/: folder has no floor".
    if (included.isEmpty())
        return file + QStringLiteral(": ") + why;
    return QStringLiteral("%1:%2: #include %3: %4").arg(file).arg(line).arg(included, why);
}

QMap<QString, int> readFloors(const QString& text, QStringList* errors)
{
    QMap<QString, int> floors;
    // "\r\n" stands first among the alternatives so that a Windows line end counts as one break
    // and the line numbers in the errors stay right.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (int i = 0; i < lines.size(); ++i) {
        // Keeps what stands before the first "#", so "2 mid side   # siblings" becomes "2 mid
        // side" and puts both folders on floor 2.
        const QString line = lines.at(i).section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")));
        bool ok = false;
        const int floor = words.first().toInt(&ok);
        // "model 2" fails on the number and "3" on the missing folder. Such a line adds nothing to
        // the table, and reading goes on with the next one.
        if (!ok || words.size() < 2) {
            if (errors)
                *errors << QStringLiteral("line %1: \"%2\" is not a floor number and its folders").arg(i + 1).arg(line);
            continue;
        }
        for (const QString& folder : words.mid(1)) {
            if (floors.contains(folder) && errors)
                *errors << QStringLiteral("line %1: %2 is named twice").arg(i + 1).arg(folder);
            // For a folder named twice the later floor replaces the earlier one, whether or not
            // the caller collects errors.
            floors.insert(folder, floor);
        }
    }
    return floors;
}

QList<LayerViolation> findViolations(const QString& sourceDir, const QMap<QString, int>& floors)
{
    QList<LayerViolation> found;
    const QSet<QString> folders = foldersOf(sourceDir);
    // A QSet has no stable order, so the names are sorted before they are reported.
    QStringList sorted(folders.begin(), folders.end());
    sorted.sort();
    for (const QString& folder : sorted) {
        if (!floors.contains(folder))
            found << LayerViolation { folder + QLatin1Char('/'), 0, QString(), QStringLiteral("folder has no floor") };
    }
    forEachInclude(sourceDir, folders, [&](const Include& inc) {
        const QString& folder = inc.folder;
        const QString& target = inc.target;
        // Both ends need a floor here, because value() would give 0 for an unknown folder and turn
        // the comparison into nonsense. A folder without a floor has already been reported above.
        if (target.isEmpty() || target == folder || !floors.contains(folder) || !floors.contains(target))
            return;
        const int from = floors.value(folder);
        const int to = floors.value(target);
        if (to == from)
            found << LayerViolation { inc.file, inc.line, inc.written,
                QStringLiteral("%1 and %2 share floor %3").arg(folder, target).arg(from) };
        else if (to > from)
            found << LayerViolation { inc.file, inc.line, inc.written,
                QStringLiteral("%1 is on floor %2, above %3 on floor %4").arg(target).arg(to).arg(folder).arg(from) };
    });
    return found;
}

QStringList findFolderCycles(const QString& sourceDir)
{
    const QSet<QString> folders = foldersOf(sourceDir);
    QMap<QString, QSet<QString>> edges;
    forEachInclude(sourceDir, folders, [&](const Include& inc) {
        // Includes within one folder are left out, as they say nothing about how folders depend on
        // each other.
        if (!inc.target.isEmpty() && inc.target != inc.folder)
            edges[inc.folder].insert(inc.target);
    });
    // Folder b reaches a when a path of includes leads from b to a; a pair that reaches each other is a cycle.
    const auto reaches = [&edges](const QString& from, const QString& to) {
        // Depth-first search with an explicit stack; `seen` makes it end even though the graph may
        // hold cycles. With mid -> side, mid -> top, side -> mid and top -> mid, side reaches top
        // through mid and top reaches side the same way, so "side <-> top" is reported without a
        // direct include between them.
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
        // Starting at i + 1 tests each pair once and puts the name that sorts first on the left.
        for (int j = i + 1; j < sorted.size(); ++j) {
            if (reaches(sorted.at(i), sorted.at(j)) && reaches(sorted.at(j), sorted.at(i)))
                cycles << sorted.at(i) + QStringLiteral(" <-> ") + sorted.at(j);
        }
    }
    return cycles;
}

// ---- symbols ---------------------------------------------------------------------------------------------------

namespace {

QString demangled(const QString& symbol)
{
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. A name that
    // is not mangled, such as the global variable topCounter, fails to demangle and is returned as
    // it stands.
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> text(
        abi::__cxa_demangle(symbol.toLatin1().constData(), nullptr, nullptr, &status), &std::free);
    return status == 0 && text ? QString::fromLatin1(text.get()) : symbol;
}

// A definition that is the object's own: code, data, read-only data, zero-filled data, a common symbol. Weak
// definitions (W, V) and unique globals (u) are made wherever an inline function or a template is used.
bool isStrongDefinition(QChar type)
{
    // The comparison is case-sensitive: nm writes local symbols in lower case, so a static
    // function ("t") does not count as a definition others could call.
    return QStringLiteral("TDBRCGS").contains(type);
}

} // namespace

QList<ObjectFile> objectsByFolder(const QStringList& paths, const QString& below)
{
    QList<ObjectFile> objects;
    for (const QString& listed : paths) {
        const QString path = QDir::cleanPath(listed); // the build writes "kestrix_core.dir/./platform/..."
        // The last occurrence counts, so a parent directory that also contains `below` does no
        // harm. After ".dir/", "/b/CMakeFiles/k.dir/low/A.cpp.o" leaves "low/A.cpp.o" and the
        // folder "low"; "Windows.cpp.o" has no slash and gets "".
        const qsizetype at = path.lastIndexOf(below);
        if (path.isEmpty() || at < 0)
            continue;
        const QString rest = path.mid(at + below.size());
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        const QString folder = slash < 0 ? QString() : rest.left(slash);
        if (folder.endsWith(QLatin1String("_autogen")))
            continue;
        objects << ObjectFile { folder, path };
    }
    return objects;
}

QString CallUp::text() const
{
    // readKnownCallsUp parses this same spelling, and operator< sorts by it, so a change here must
    // be made there too.
    return caller + QStringLiteral(" -> ") + definer + QStringLiteral(": ") + symbol;
}

QList<CallUp> findCallsUp(
    const QList<ObjectFile>& objects, const QMap<QString, int>& floors, const QString& nm, QString* error)
{
    // The wiring directly in src/ stands above every floor.
    const int aboveAll = floors.isEmpty() ? 1 : *std::max_element(floors.cbegin(), floors.cend()) + 1;
    // With floors 1 to 3 the wiring gets 4: it may use every folder, while a folder that uses a
    // symbol of the wiring makes a call up.
    const auto floorOf = [&](const QString& folder) { return folder.isEmpty() ? aboveAll : floors.value(folder, 0); };
    QHash<QString, QString> folderOfPath;
    QStringList arguments { QStringLiteral("-A"), QStringLiteral("-P") };
    for (const ObjectFile& object : objects) {
        if (!object.folder.isEmpty() && !floors.contains(object.folder))
            continue;
        // nm prints each path as it was given, so the key must be the very string passed as the
        // argument for the lookup below to succeed.
        folderOfPath.insert(object.path, object.folder);
        arguments << object.path;
    }
    // Without file arguments nm would try to read a.out.
    if (folderOfPath.isEmpty())
        return {};
    QProcess run;
    run.start(nm, arguments);
    const bool ran = run.waitForFinished(120000);
    // A failed start, a run over two minutes, a crash and a non-zero exit all end here. Partial
    // output is not used, since missing symbols would look like missing calls.
    if (!ran || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("%1 could not read the objects: %2 %3")
                         .arg(nm, run.errorString(), QString::fromLocal8Bit(run.readAllStandardError()).trimmed());
        return {};
    }
    // "path: symbol type value size", one symbol a line.
    QHash<QString, QSet<QString>> definedBy; // symbol -> folders
    QHash<QString, QSet<QString>> usedBy;
    const QList<QByteArray> lines = run.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(": ");
        if (colon < 0)
            continue;
        const QString path = QString::fromLocal8Bit(line.left(colon));
        // Names are still mangled here and hold no spaces, so splitting is reliable: "_Z7topWorkv
        // U" gives the symbol and its type. Demangling waits until a call is reported.
        const QList<QByteArray> fields = line.mid(colon + 2).split(' ');
        if (fields.size() < 2 || fields.at(1).size() != 1 || !folderOfPath.contains(path))
            continue;
        const QString symbol = QString::fromLatin1(fields.at(0));
        const QChar type = QLatin1Char(fields.at(1).at(0));
        if (type == QLatin1Char('U'))
            usedBy[symbol].insert(folderOfPath.value(path));
        else if (isStrongDefinition(type))
            definedBy[symbol].insert(folderOfPath.value(path));
    }
    QList<CallUp> calls;
    for (auto use = usedBy.cbegin(); use != usedBy.cend(); ++use) {
        // A symbol that none of the objects defines strongly, such as a library function, cannot
        // be a call between folders.
        const auto definition = definedBy.constFind(use.key());
        if (definition == definedBy.cend())
            continue;
        for (const QString& caller : use.value()) {
            for (const QString& definer : definition.value()) {
                // Equal floors count as well, which is how a call between siblings is caught.
                if (definer != caller && floorOf(definer) >= floorOf(caller))
                    calls << CallUp { caller, definer, demangled(use.key()) };
            }
        }
    }
    std::sort(calls.begin(), calls.end());
    // Different mangled names can read the same once demangled, as the variants of one constructor
    // do. Sorting has put such equal entries side by side, which std::unique needs.
    calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
    return calls;
}

QList<CallUp> readKnownCallsUp(const QString& text, QStringList* errors)
{
    // The symbol takes the rest of the line, because a demangled signature may contain spaces.
    static const QRegularExpression entry(QStringLiteral(R"(^(\S+) -> (\S+): (.+)$)"));
    QList<CallUp> calls;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        // Only a leading "#" makes a comment, unlike in the floor table: a demangled lambda can
        // have a "#" in its name.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const auto match = entry.match(line);
        if (match.hasMatch())
            calls << CallUp { match.captured(1), match.captured(2), match.captured(3) };
        else if (errors)
            *errors << QStringLiteral("line %1: \"%2\" is not \"caller -> definer: symbol\"").arg(i + 1).arg(line);
    }
    return calls;
}

QList<CallUp> callsNotIn(const QList<CallUp>& these, const QList<CallUp>& those)
{
    QList<CallUp> rest;
    for (const CallUp& call : these) {
        // Caller, definer and symbol must all be equal, so a function whose parameters change
        // counts as a different call. Swapping the two lists turns "new calls" into "calls that
        // are gone".
        if (!those.contains(call))
            rest << call;
    }
    return rest;
}

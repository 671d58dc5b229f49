#include "LayerRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeText(const QString& path, const QString& text)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text.toUtf8());
}

template <class Item> QStringList texts(const QList<Item>& items)
{
    QStringList out;
    for (const Item& item : items)
        out << item.text();
    return out;
}

QMap<QString, int> programFloors()
{
    QStringList errors;
    const QMap<QString, int> floors = readFloors(readText(QStringLiteral(KESTRIX_SOURCE_DIR "/layers.txt")), &errors);
    EXPECT_EQ(errors, QStringList());
    return floors;
}

// The objects of a list the build wrote (one path a line).
QStringList objectList(const char* name)
{
    return readText(QStringLiteral(LAYERING_OBJECT_LISTS "/") + QLatin1String(name))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// The program's own tree: every folder has a floor and every include goes down.
TEST(Layering, SourceTreeKeepsToItsFloors)
{
    const QString root = QStringLiteral(KESTRIX_SOURCE_DIR);
    const QString table = readText(root + QStringLiteral("/layers.txt"));
    ASSERT_FALSE(table.isEmpty()) << "layers.txt is missing";
    QStringList errors;
    const QMap<QString, int> floors = readFloors(table, &errors);
    EXPECT_EQ(errors, QStringList());
    EXPECT_EQ(floors.value(QStringLiteral("platform")), 1);
    EXPECT_LT(floors.value(QStringLiteral("model")), floors.value(QStringLiteral("generator")));
    EXPECT_LT(floors.value(QStringLiteral("generator")), floors.value(QStringLiteral("mainwindow")));

    EXPECT_EQ(texts(findViolations(root + QStringLiteral("/src"), floors)), QStringList());
    EXPECT_EQ(findFolderCycles(root + QStringLiteral("/src")), QStringList());
}

// A small tree with each kind of fault: the check names the file, the line and the reason.
TEST(Layering, CheckFindsUpwardSiblingAndUnlistedIncludes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString src = dir.path() + QStringLiteral("/src");
    writeText(src + QStringLiteral("/low/Base.h"),
        QStringLiteral("#pragma once\n#include \"low/Other.h\"\n#include \"Version.h\"\n#include \"./Other.h\"\n"));
    writeText(src + QStringLiteral("/low/Other.h"), QStringLiteral("#pragma once\n#include <QString>\n"));
    writeText(
        src + QStringLiteral("/mid/Up.cpp"), QStringLiteral("#include \"low/Base.h\"\n\n#include \"top/Window.h\"\n"));
    writeText(src + QStringLiteral("/mid/Side.cpp"), QStringLiteral("#include \"side/Writer.h\"\n"));
    // The other spellings of a path: angle brackets, a path from the file's own folder, one from a subfolder.
    writeText(src + QStringLiteral("/mid/Spelt.cpp"),
        QStringLiteral("#include <top/Window.h>\n#include \"../top/Window.h\"\n#include \"../low/Base.h\"\n"
                       "#include \"../mid/Up.h\"\n#include \"../../outside/X.h\"\n"));
    writeText(src + QStringLiteral("/mid/deep/Deeper.cpp"), QStringLiteral("#include \"../../side/Writer.h\"\n"));
    writeText(src + QStringLiteral("/side/Writer.h"), QStringLiteral("  #  include \"mid/Up.h\"\n"));
    writeText(
        src + QStringLiteral("/top/Window.h"), QStringLiteral("#include \"low/Base.h\"\n#include \"mid/Up.h\"\n"));
    writeText(src + QStringLiteral("/stray/Lost.cpp"), QStringLiteral("#include \"low/Base.h\"\n"));
    writeText(src + QStringLiteral("/top/notes.txt"), QStringLiteral("#include \"stray/Lost.h\"\n")); // not a source

    QStringList errors;
    const QMap<QString, int> floors
        = readFloors(QStringLiteral("# floors\n1 low\n2 mid side   # siblings\n\n3 top\n"), &errors);
    EXPECT_EQ(errors, QStringList());

    EXPECT_EQ(texts(findViolations(src, floors)),
        (QStringList {
            QStringLiteral("stray/: folder has no floor"),
            QStringLiteral("mid/Side.cpp:1: #include \"side/Writer.h\": mid and side share floor 2"),
            QStringLiteral("mid/Spelt.cpp:1: #include <top/Window.h>: top is on floor 3, above mid on floor 2"),
            QStringLiteral("mid/Spelt.cpp:2: #include \"../top/Window.h\": top is on floor 3, above mid on floor 2"),
            QStringLiteral("mid/Up.cpp:3: #include \"top/Window.h\": top is on floor 3, above mid on floor 2"),
            QStringLiteral("mid/deep/Deeper.cpp:1: #include \"../../side/Writer.h\": mid and side share floor 2"),
            QStringLiteral("side/Writer.h:1: #include \"mid/Up.h\": side and mid share floor 2"),
        }));
    EXPECT_EQ(findFolderCycles(src),
        (QStringList {
            QStringLiteral("mid <-> side"), QStringLiteral("mid <-> top"), QStringLiteral("side <-> top") }));
}

// The program's objects: no folder uses a symbol that a folder on its floor or above defines, except the calls up
// known today, and every one of those still occurs (the list only shrinks).
TEST(Layering, ObjectsCallNothingAboveTheirFloorButTheKnownCalls)
{
    const QMap<QString, int> floors = programFloors();
    const QList<ObjectFile> objects = objectsByFolder(objectList("program-objects.txt"), QStringLiteral(".dir/"));
    ASSERT_GT(objects.size(), 100) << "the build's list of the libraries' objects is missing";
    QString error;
    const QList<CallUp> found = findCallsUp(objects, floors, QStringLiteral(KESTRIX_NM), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QStringList errors;
    const QList<CallUp> known = readKnownCallsUp(readText(QStringLiteral(LAYERING_KNOWN_CALLS_UP)), &errors);
    EXPECT_EQ(errors, QStringList());
    EXPECT_EQ(texts(callsNotIn(found, known)), QStringList()) << "calls up that the floors forbid";
    EXPECT_EQ(texts(callsNotIn(known, found)), QStringList())
        << "calls up that no longer occur: take them off tests/layering/known-calls-up.txt";
}

// Small objects with each kind of fault (tests/layering/fixture): a call up, a call to a sibling, a variable read
// from above; a call down and an inline function that two floors both define are none.
TEST(Layering, SymbolCheckFindsCallsUpAndSidewaysInObjects)
{
    const QList<ObjectFile> objects
        = objectsByFolder(objectList("fixture-objects.txt"), QStringLiteral(".dir/fixture/"));
    QStringList folders;
    for (const ObjectFile& object : objects)
        folders << object.folder;
    folders.sort();
    ASSERT_EQ(folders, (QStringList { "low", "mid", "side", "top" }));
    const QMap<QString, int> floors = readFloors(QStringLiteral("1 low\n2 mid side\n3 top\n"), nullptr);
    QString error;
    const QList<CallUp> found = findCallsUp(objects, floors, QStringLiteral(KESTRIX_NM), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(texts(found),
        (QStringList {
            QStringLiteral("low -> top: topWork()"),
            QStringLiteral("mid -> side: sideWork()"),
            QStringLiteral("side -> top: topCounter"),
        }));

    // Against a list of known calls: what is not on it, and what on it no longer occurs.
    QStringList errors;
    const QList<CallUp> known = readKnownCallsUp(QStringLiteral("# known\nlow -> top: topWork()\n\n"
                                                                "mid -> top: gone()\nnot a call\n"),
        &errors);
    EXPECT_EQ(errors, QStringList { QStringLiteral("line 5: \"not a call\" is not \"caller -> definer: symbol\"") });
    EXPECT_EQ(texts(callsNotIn(found, known)),
        (QStringList { QStringLiteral("mid -> side: sideWork()"), QStringLiteral("side -> top: topCounter") }));
    EXPECT_EQ(texts(callsNotIn(known, found)), QStringList { QStringLiteral("mid -> top: gone()") });

    // An object directly in the source folder is the wiring above every floor; a generated one is passed over.
    const QList<ObjectFile> named = objectsByFolder(
        { QStringLiteral("/b/CMakeFiles/k.dir/Windows.cpp.o"), QStringLiteral("/b/CMakeFiles/k.dir/low/A.cpp.o"),
            QStringLiteral("/b/CMakeFiles/k.dir/k_autogen/mocs_compilation.cpp.o") },
        QStringLiteral(".dir/"));
    ASSERT_EQ(named.size(), 2);
    EXPECT_EQ(named.at(0).folder, QString());
    EXPECT_EQ(named.at(1).folder, QStringLiteral("low"));
}

TEST(Layering, FloorTableLinesThatCannotBeRead)
{
    struct Case {
        const char* table;
        const char* error;
    };
    const Case cases[] = {
        { "model 2\n", "line 1: \"model 2\" is not a floor number and its folders" },
        { "3\n", "line 1: \"3\" is not a floor number and its folders" },
        { "1 platform\n2 model platform\n", "line 2: platform is named twice" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        QStringList errors;
        readFloors(QString::fromLatin1(c.table), &errors);
        EXPECT_EQ(errors, QStringList { QString::fromLatin1(c.error) });
    }
}

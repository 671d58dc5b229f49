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

QStringList texts(const QList<LayerViolation>& violations)
{
    QStringList out;
    for (const LayerViolation& v : violations)
        out << v.text();
    return out;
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
        QStringLiteral("#pragma once\n#include \"low/Other.h\"\n#include \"Version.h\"\n"));
    writeText(src + QStringLiteral("/low/Other.h"), QStringLiteral("#pragma once\n#include <QString>\n"));
    writeText(
        src + QStringLiteral("/mid/Up.cpp"), QStringLiteral("#include \"low/Base.h\"\n\n#include \"top/Window.h\"\n"));
    writeText(src + QStringLiteral("/mid/Side.cpp"), QStringLiteral("#include \"side/Writer.h\"\n"));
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
            QStringLiteral("stray/:0: #include \"\": folder has no floor"),
            QStringLiteral("mid/Side.cpp:1: #include \"side/Writer.h\": mid and side share floor 2"),
            QStringLiteral("mid/Up.cpp:3: #include \"top/Window.h\": top is on floor 3, above mid on floor 2"),
            QStringLiteral("side/Writer.h:1: #include \"mid/Up.h\": side and mid share floor 2"),
        }));
    EXPECT_EQ(findFolderCycles(src),
        (QStringList {
            QStringLiteral("mid <-> side"), QStringLiteral("mid <-> top"), QStringLiteral("side <-> top") }));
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

/*
 * Checks the table of file types through four views of it: the joined list of names, lookup by
 * name, the type found for a path, and the filters offered in file dialogs. The names from the
 * joined list are the same keys that the lookup and the dialog filters take, so renaming a member
 * shows up in several tests at once.
 */
#include "model/FileTypes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

TEST(FileTypes, AllListsEveryMemberInOrder)
{
    const QString all = FileTypes::All();
    EXPECT_EQ(all.size(), 412);
    EXPECT_TRUE(all.endsWith(';'));
    const QStringList parts = all.split(';');
    // Each name ends with a semicolon, so splitting leaves one empty part after the last: 33 names
    // give 34 parts. Asserting both sizes keeps the indexing below within bounds.
    ASSERT_EQ(parts.size(), 34);
    EXPECT_EQ(parts.last(), QString());
    ASSERT_EQ(FileTypes::members().size(), 33);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(parts[i], FileTypes::members()[i].Name);
    for (const FileType& t : FileTypes::members()) {
        SCOPED_TRACE(t.Name.toStdString());
        EXPECT_EQ(t.MacType.size(), 4);
        EXPECT_EQ(t.MacCreator.size(), 4);
    }
    // The trailing space counts: it pads three letters to the required four.
    EXPECT_EQ(FileTypes::byName("image/ief")->MacType, "IEF ");
    EXPECT_EQ(FileTypes::byName("image/x-rgb")->MacType, ".SGI");
    EXPECT_EQ(FileTypes::byName("special/folder")->Extensions, QString());
    EXPECT_EQ(FileTypes::byName("application/binary")->Extensions, QString());
}

TEST(FileTypes, TypeOfAFile)
{
    QTemporaryDir dir;
    struct Case {
        const char* file;
        const char* type;
    };
    // Suffixes match whole and in either letter case: rgb and rgba lead to different types, and an
    // unknown or absent suffix gives an empty string.
    const Case cases[] = {
        { "a.jpg", "image/jpeg" },
        { "a.JPEG", "image/jpeg" },
        { "a.jpe", "image/jpeg" },
        { "b.gif", "image/gif" },
        { "c.png", "image/png" },
        { "c.svgz", "image/svg" },
        { "d.tif", "image/tiff" },
        { "d.TIFF", "image/tiff" },
        { "e.bmp", "image/x-bmp" },
        { "f.pict", "image/pict" },
        { "f.pct", "image/pict" },
        { "g.mac", "image/x-macpaint" },
        { "h.xpm", "image/x-xpm" },
        { "i.xbm", "image/x-xbm" },
        { "j.rgb", "image/x-sgi" },
        { "j.rgba", "image/x-rgb" },
        { "k.txt", "text" },
        { "l.css", "css" },
        { "m.tga", "image/x-targa" },
        { "n.shoplet", "" },
        { "noextension", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // No file is created under these names, so the answer has to come from the path alone.
        EXPECT_EQ(FileTypes::typeOf(dir.filePath(c.file)), QString::fromLatin1(c.type));
    }
    // The temporary folder does exist on disk.
    EXPECT_EQ(FileTypes::typeOf(dir.path()), "special/folder");
}

TEST(FileTypes, DialogFilters)
{
    // The choosers name the kinds as people read them, never as MIME types.
    EXPECT_EQ(FileTypes::nameFilters("image/jpeg;image/gif"),
        (QStringList {
            "Pictures (*.jpe *.jpeg *.jpg *.gif)", "JPEG images (*.jpe *.jpeg *.jpg)", "GIF images (*.gif)" }));
    EXPECT_EQ(FileTypes::nameFilters("text"), QStringList { "Text files (*.txt)" });
    EXPECT_EQ(FileTypes::nameFilters("anytype"), QStringList { "All files (*)" });
    EXPECT_EQ(FileTypes::nameFilters("css"), QStringList { "Style sheets (*.css)" });
    // Two types sharing one suffix collapse into a single filter, with no combined "Pictures"
    // entry before it.
    EXPECT_EQ(FileTypes::nameFilters("image/png;image/x-png"), QStringList { "PNG images (*.png)" });
    EXPECT_EQ(FileTypes::nameFilters("image/x-photoshop"), QStringList { "Photoshop images (*.psd)" });
    const QStringList all = FileTypes::nameFilters(FileTypes::All());
    // Stops here on an empty list, where first() would be invalid.
    ASSERT_FALSE(all.isEmpty());
    EXPECT_TRUE(all.first().endsWith("(*)")); // anytype admits everything
    for (const QString& filter : all)
        EXPECT_FALSE(filter.contains('/')) << filter.toStdString();
}

} // namespace

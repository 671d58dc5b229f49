/*
 * Checks how an absolute path becomes the path of a file item, using real files in a temporary
 * folder. A table covers slash paths, where an empty result means no item, and a second test
 * covers colon-separated paths, which need a volume list set beforehand.
 */
#include "model/GetFolderItemModule.h"

#include "platform/PathCodec.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

TEST(GetFolderItemModule, PathsToFileItems)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The expected items are compared as text, so the root must already be free of symbolic links,
    // which a temporary folder's path may contain.
    const QString root = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(root).mkpath("Marks Folder/sub"));
    QFile mark(root + "/Marks Folder/mark.png");
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.close();

    struct Case {
        const char* name;
        QString path;
        QString item;
    };
    const Case cases[] = {
        { "existing file", root + "/Marks Folder/mark.png", root + "/Marks Folder/mark.png" },
        { "missing file in an existing folder", root + "/Marks Folder/gone.png", root + "/Marks Folder/gone.png" },
        { "missing folder", root + "/No Folder/mark.png", QString() },
        { "a folder", root + "/Marks Folder/sub", root + "/Marks Folder/sub" },
        { "dot parts", root + "/Marks Folder/sub/../mark.png", root + "/Marks Folder/mark.png" },
        { "volume root", "/", "/" },
        { "relative name", "mark.png", QString() },
        { "empty", QString(), QString() },
    };
    // Only the last part may be missing: gone.png still gives an item, while a file in the missing
    // "No Folder" gives an empty string.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetFolderItemFromAbsolutePath(c.path), c.item);
    }
}

TEST(GetFolderItemModule, ClassicPathsThroughTheMountedVolume)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(root).mkpath("Pictures"));
    PathCodec::setMountedVolumes(QList<PathCodec::Volume> { { "Mac Disk", root } });
    EXPECT_EQ(GetFolderItemFromAbsolutePath("Mac Disk:Pictures:mark.png"), root + "/Pictures/mark.png");
    EXPECT_EQ(GetFolderItemFromAbsolutePath("Mac Disk:Missing:mark.png"), QString());
    // The volume list is static state that outlives this test, so the override is taken back here.
    PathCodec::setMountedVolumes(std::nullopt);
}

} // namespace

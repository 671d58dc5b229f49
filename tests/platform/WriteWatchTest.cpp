#include "platform/WriteWatch.h"

#include "platform/FileCopy.h"
#include "platform/OutputFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The descriptors the process has open.
qsizetype openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
        .size();
}

} // namespace

// A build opens the output folder once and each folder of its site once, and writes all of a folder's files through
// the one descriptor; the descriptors go when the build lets go of the output folder.
TEST(WriteWatch, TheOutputFolderHoldsEachFolderOfTheSiteOpenForTheLengthOfTheBuild)
{
    QTemporaryDir dir;
    const QString root = dir.filePath("site");
    ASSERT_TRUE(QDir().mkpath(root + "/pages"));
    const qsizetype before = openDescriptors();
    {
        WriteWatch watch({}, QString());
        const auto site = OutputFolder::open(root);
        ASSERT_TRUE(site);
        EXPECT_EQ(openDescriptors(), before + 1);
        ASSERT_TRUE(writeFileReplacingBeneath(*site, "pages/p1.html", "one"));
        const qsizetype held = openDescriptors();
        EXPECT_EQ(held, before + 2);
        for (const char* name : { "pages/p2.html", "pages/p3.html", "pages/p1.html" })
            ASSERT_TRUE(writeFileReplacingBeneath(*site, name, name));
        ASSERT_TRUE(writeFileReplacingBeneath(*site, "index.html", "index"));
        EXPECT_EQ(openDescriptors(), held);
        EXPECT_EQ(site->folder(u"pages"), site->folder(u"pages"));
        EXPECT_FALSE(watch.failed());
    }
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(contents(root + "/pages/p1.html"), QByteArray("pages/p1.html"));
    EXPECT_EQ(contents(root + "/pages/p3.html"), QByteArray("pages/p3.html"));
    EXPECT_EQ(contents(root + "/index.html"), QByteArray("index"));
    EXPECT_EQ(QDir(root + "/pages").entryList(QDir::Files).size(), 3) << "no temporary file is left behind";
}

// What a held folder changes about links: a folder that is a link when the build first comes to it is never opened;
// one swapped for a link afterwards, the output folder itself included, is still written as the folder the build
// opened, never where the link leads.
TEST(WriteWatch, AHeldFolderLeadsNoWriteThroughALink)
{
    const struct {
        const char* name;
        const char* swapped; // the folder swapped for a link, relative to the site's parent
        bool swappedAfterOpening;
    } cases[] = {
        { "a site folder that is a link from the start", "site/pages", false },
        { "a site folder swapped for a link after the first write", "site/pages", true },
        { "the output folder swapped for a link after it was opened", "site", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString root = dir.filePath("site");
        const QString swapped = dir.filePath(QLatin1String(c.swapped));
        const QString outside = dir.filePath("outside");
        ASSERT_TRUE(QDir().mkpath(outside + "/pages"));
        ASSERT_TRUE(QDir().mkpath(root + "/pages"));
        WriteWatch watch({}, QStringLiteral("is kept"));
        const auto site = OutputFolder::open(root);
        ASSERT_TRUE(site);
        if (c.swappedAfterOpening) {
            ASSERT_TRUE(writeFileReplacingBeneath(*site, "pages/p1.html", "one"));
            ASSERT_TRUE(QDir().rename(swapped, dir.filePath("opened")));
        } else {
            ASSERT_TRUE(QDir(swapped).removeRecursively());
        }
        ASSERT_TRUE(QFile::link(swapped.endsWith("pages") ? outside + "/pages" : outside, swapped));
        const bool written = writeFileReplacingBeneath(*site, "pages/p2.html", "two");
        EXPECT_EQ(written, c.swappedAfterOpening);
        EXPECT_EQ(removeFileGuarded(*site, "pages/p1.html"), c.swappedAfterOpening);
        EXPECT_TRUE(site->makeFolder("thumbnails"));
        EXPECT_TRUE(QDir(outside + "/pages").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
            << "nothing written outside the site";
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { "pages" });
        if (c.swappedAfterOpening) {
            const QString opened = dir.filePath("opened") + (swapped == root ? "/pages" : "");
            EXPECT_EQ(contents(opened + "/p2.html"), QByteArray("two"));
            EXPECT_FALSE(QFileInfo::exists(opened + "/p1.html"));
            EXPECT_FALSE(watch.failed());
        } else {
            EXPECT_TRUE(watch.failed());
        }
    }
}

// The file at a written name is looked at through its held folder: one that leads to a kept file, by a link or as a
// second name of it, is left as it is; a plain file is replaced and keeps its rights.
TEST(WriteWatch, TheFileAtANameIsJudgedInItsFolder)
{
    const struct {
        const char* name;
        bool symbolic;
        bool hard;
    } cases[] = { { "a link to a kept file", true, false }, { "a second name of a kept file", false, true },
        { "a plain file", false, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString root = dir.filePath("site");
        ASSERT_TRUE(QDir().mkpath(root + "/images"));
        const QString kept = dir.filePath("photo.jpg");
        ASSERT_TRUE(writeFileReplacing(kept, "the user's photo"));
        const QString target = root + "/images/photo.jpg";
        if (c.symbolic)
            ASSERT_TRUE(QFile::link(kept, target));
        else if (c.hard)
            ASSERT_EQ(::link(QFile::encodeName(kept).constData(), QFile::encodeName(target).constData()), 0);
        else
            ASSERT_TRUE(writeFileReplacing(target, "an older picture"));
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0604), 0);
        WriteWatch watch({ kept }, QStringLiteral("is the picture of a product"));
        const bool keptFile = c.symbolic || c.hard;
        EXPECT_EQ(writeFileReplacingBeneath(*OutputFolder::open(root), "images/photo.jpg", "new"), !keptFile);
        EXPECT_EQ(contents(kept), QByteArray("the user's photo"));
        if (keptFile) {
            ASSERT_TRUE(watch.firstFailure());
            EXPECT_EQ(watch.firstFailure()->reason, QStringLiteral("is the picture of a product"));
        } else {
            EXPECT_EQ(contents(target), QByteArray("new"));
            struct stat st { };
            ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0604u);
        }
    }
}

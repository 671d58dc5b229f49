#include "platform/FileCopy.h"

#include "platform/OutputFolder.h"
#include "platform/WriteWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/NoRoomToWrite.h"

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The output folder at path, opened as a build opens it.
std::shared_ptr<const OutputFolder> opened(const QString& path)
{
    auto folder = OutputFolder::open(path);
    EXPECT_TRUE(folder) << path.toStdString();
    return folder;
}

} // namespace

// Outside a build a file is the user's own work, synced before it replaces the old one; a build's files (a watch in
// force) are renamed into place without it. Either way the old file is replaced whole or not at all.
struct Mode {
    const char* name;
    bool inBuild;
};
const Mode kModes[] = { { "outside a build", false }, { "in a build", true } };

// The two roads to a file: by its path, and through its folder opened from the site's root (a site's files).
struct Road {
    const char* name;
    bool beneath;
};
const Road kRoads[] = { { "by path", false }, { "beneath the root", true } };

bool writeBy(const Road& road, const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    return road.beneath ? writeFileReplacingBeneath(*opened(dir.path()), name, bytes)
                        : writeFileReplacing(dir.filePath(name), bytes);
}

bool copyBy(const Road& road, const QTemporaryDir& dir, const QString& source, const QString& name)
{
    return road.beneath ? copyFileReplacingBeneath(source, *opened(dir.path()), name)
                        : copyFileReplacing(source, dir.filePath(name));
}

TEST(FileCopy, WriteReplacesTheOldFileWholeAndKeepsItsRights)
{
    for (const Mode& mode : kModes) {
        for (const Road& road : kRoads) {
            SCOPED_TRACE(std::string(mode.name) + ", " + road.name);
            QTemporaryDir dir;
            std::optional<WriteWatch> watch;
            if (mode.inBuild)
                watch.emplace(QStringList(), QString());
            const QString target = dir.filePath("out.txt");
            ASSERT_TRUE(writeBy(road, dir, "out.txt", "first, longer text"));
            EXPECT_EQ(contents(target), QByteArray("first, longer text"));
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
            ASSERT_TRUE(writeBy(road, dir, "out.txt", "second"));
            EXPECT_EQ(contents(target), QByteArray("second"));
            struct stat st { };
            ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0640u);
            EXPECT_EQ(st.st_nlink, 1u);
            ASSERT_TRUE(copyBy(road, dir, target, "copy.txt"));
            EXPECT_EQ(contents(dir.filePath("copy.txt")), QByteArray("second"));
            ASSERT_TRUE(copyBy(road, dir, target, "copy.txt")) << "a copy replaces one made before";
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList { "copy.txt", "out.txt" }))
                << "no temporary file is left behind";
            if (watch) {
                EXPECT_EQ(watch->written(), (QStringList { target, dir.filePath("copy.txt") }));
                EXPECT_TRUE(opened(dir.path())->sync());
                EXPECT_FALSE(watch->failed());
            }
        }
    }
}

// A file that was not there before appears under its name only once it is whole: a write that fails leaves no
// file of that name nor any other in the folder.
TEST(FileCopy, ANewFileThatCannotBeWrittenLeavesNothing)
{
    for (const Mode& mode : kModes) {
        for (const Road& road : kRoads) {
            for (const rlim_t room : { rlim_t(0), rlim_t(1000) }) {
                SCOPED_TRACE(std::string(mode.name) + ", " + road.name + ", room for " + std::to_string(room));
                QTemporaryDir dir;
                ASSERT_TRUE(writeFileReplacing(dir.filePath("source.txt"), QByteArray(300000, 's')));
                std::optional<WriteWatch> watch;
                if (mode.inBuild)
                    watch.emplace(QStringList(), QString());
                bool written = true;
                bool copied = true;
                withRoomToWrite(room, [&] {
                    written = writeBy(road, dir, "new.html", QByteArray(300000, 'x'));
                    copied = copyBy(road, dir, dir.filePath("source.txt"), "copy.html");
                });
                EXPECT_FALSE(written);
                EXPECT_FALSE(copied);
                EXPECT_EQ(
                    QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                    QStringList { "source.txt" });
                if (watch) {
                    ASSERT_TRUE(watch->firstFailure());
                    EXPECT_EQ(watch->firstFailure()->path, dir.filePath("new.html"));
                    EXPECT_TRUE(watch->written().isEmpty());
                }
            }
        }
    }
}

TEST(FileCopy, FailedWriteOrCopyLeavesTheOldFile)
{
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        QTemporaryDir dir;
        const QString target = dir.filePath("out.txt");
        const QString source = dir.filePath("source.txt");
        ASSERT_TRUE(writeFileReplacing(target, "old"));
        ASSERT_TRUE(writeFileReplacing(source, "new text from the source"));
        ASSERT_TRUE(QDir(dir.path()).mkdir("taken.txt"));
        std::optional<WriteWatch> watch;
        if (mode.inBuild)
            watch.emplace(QStringList(), QString());
        bool written = true;
        bool copied = true;
        withNoRoomToWrite([&] {
            written = writeFileReplacing(target, "new text that cannot be written");
            copied = copyFileReplacing(source, target);
        });
        EXPECT_FALSE(written);
        EXPECT_FALSE(copied);
        EXPECT_EQ(contents(target), QByteArray("old"));
        // A folder where the file should go stays.
        EXPECT_FALSE(writeFileReplacing(dir.filePath("taken.txt"), "x"));
        EXPECT_FALSE(writeFileReplacingBeneath(*opened(dir.path()), "taken.txt", "x"));
        EXPECT_FALSE(copyFileReplacingBeneath(source, *opened(dir.path()), "taken.txt"));
        EXPECT_TRUE(QFileInfo(dir.filePath("taken.txt")).isDir());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file is left behind";
        if (watch) {
            ASSERT_TRUE(watch->firstFailure());
            EXPECT_EQ(watch->firstFailure()->path, target);
            EXPECT_TRUE(watch->firstFailure()->reason.startsWith(QStringLiteral("could not be written: ")));
        }
    }
}

// A disk that fills up part way through a file cut the write short with no reason of its own ("Unknown error"): the
// writers give the system's reason, whether the disk is full from the start or fills up during the write, to the
// caller and to a build's watch.
TEST(FileCopy, AFailedWriteGivesTheSystemsReason)
{
    const QString tooLarge = QString::fromLocal8Bit(strerror(EFBIG));
    for (const Mode& mode : kModes) {
        for (const rlim_t room : { rlim_t(0), rlim_t(1000) }) {
            SCOPED_TRACE(std::string(mode.name) + ", room for " + std::to_string(room) + " bytes");
            QTemporaryDir dir;
            std::optional<WriteWatch> watch;
            if (mode.inBuild)
                watch.emplace(QStringList(), QString());
            const QString target = dir.filePath("picture.jpg");
            ASSERT_TRUE(writeFileReplacing(target, "old"));
            QString error;
            bool written = true;
            withRoomToWrite(room, [&] { written = writeFileReplacing(target, QByteArray(300000, 'x'), &error); });
            EXPECT_FALSE(written);
            EXPECT_EQ(error, tooLarge);
            EXPECT_EQ(contents(target), QByteArray("old"));
            if (watch) {
                ASSERT_TRUE(watch->firstFailure());
                EXPECT_EQ(watch->firstFailure()->reason, QStringLiteral("could not be written: ") + tooLarge);
            }
        }
    }
}

// A link at a build's file name is replaced by the file, so a build never writes through it to a file outside the
// site.
TEST(FileCopy, ABuildReplacesALinkInsteadOfWritingThroughIt)
{
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath("elsewhere.html");
    ASSERT_TRUE(writeFileReplacing(elsewhere, "not the site's"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("site")));
    const QString page = dir.filePath("site/index.html");
    ASSERT_TRUE(QFile::link(elsewhere, page));
    WriteWatch watch({}, QString());
    ASSERT_TRUE(writeFileReplacing(page, "the site's page"));
    EXPECT_FALSE(QFileInfo(page).isSymLink());
    EXPECT_EQ(contents(page), QByteArray("the site's page"));
    EXPECT_EQ(contents(elsewhere), QByteArray("not the site's"));
    EXPECT_TRUE(opened(dir.filePath("site"))->sync());
}

// The files of a site are reached only through the site's own folders: a folder that is a link is never entered, by a
// write, a copy, a removal or the making of a folder, and a file that is a link or a hard link loses its name to the
// new file instead of being written through. Inside a build and outside one.
TEST(FileCopy, SiteFilesAreReachedOnlyThroughTheSitesOwnFolders)
{
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        QTemporaryDir dir;
        const QString root = dir.filePath("site");
        const QString outside = dir.filePath("outside");
        ASSERT_TRUE(QDir().mkpath(root + "/pages"));
        ASSERT_TRUE(QDir().mkpath(outside + "/sub"));
        ASSERT_TRUE(writeFileReplacing(outside + "/x.jpg", "the user's photo"));
        ASSERT_TRUE(writeFileReplacing(outside + "/keys", "the user's keys"));
        ASSERT_TRUE(writeFileReplacing(outside + "/sub/y.jpg", "another photo"));
        ASSERT_TRUE(writeFileReplacing(dir.filePath("source.jpg"), "the site's picture"));
        ASSERT_TRUE(QFile::link(outside, root + "/images")); // a folder of the site that is a link
        ASSERT_TRUE(QFile::link(outside + "/sub", root + "/pages/deeper")); // one further down
        ASSERT_TRUE(QFile::link(outside + "/keys", root + "/pages/linked.html"));
        ASSERT_EQ(::link(QFile::encodeName(outside + "/keys").constData(),
                      QFile::encodeName(root + "/pages/shared.html").constData()),
            0);
        ASSERT_TRUE(QFile::link(outside + "/keys", root + "/pages/old.html"));
        std::optional<WriteWatch> watch;
        if (mode.inBuild)
            watch.emplace(QStringList(), QString());

        for (const char* file : { "images/x.jpg", "images/new.jpg", "pages/deeper/y.jpg" }) {
            SCOPED_TRACE(file);
            EXPECT_FALSE(writeFileReplacingBeneath(*opened(root), QLatin1String(file), "written"));
            EXPECT_FALSE(copyFileReplacingBeneath(dir.filePath("source.jpg"), *opened(root), QLatin1String(file)));
            EXPECT_FALSE(removeFileGuarded(*opened(root), QLatin1String(file)));
            EXPECT_FALSE(removeFileGuarded(root + "/" + QLatin1String(file)));
        }
        EXPECT_FALSE(opened(root)->makeFolder("images"));
        EXPECT_FALSE(opened(root)->makeFolder("images/made"));
        EXPECT_FALSE(opened(root)->makeFolder("pages/deeper"));
        EXPECT_EQ(opened(root)->folder(u"images"), -1);
        if (watch) {
            ASSERT_TRUE(watch->firstFailure().has_value());
            EXPECT_EQ(watch->firstFailure()->path, root + "/images/x.jpg");
            EXPECT_EQ(watch->firstFailure()->reason,
                QStringLiteral("could not be written: \"%1/images\" is a link to another place").arg(root));
        }

        EXPECT_TRUE(writeFileReplacingBeneath(*opened(root), "pages/linked.html", "the site's page"));
        EXPECT_TRUE(copyFileReplacingBeneath(dir.filePath("source.jpg"), *opened(root), "pages/shared.html"));
        EXPECT_TRUE(removeFileGuarded(*opened(root), "pages/old.html"));
        EXPECT_TRUE(removeFileGuarded(root + "/pages/shared.html.old"));
        EXPECT_TRUE(removeFileGuarded(*opened(root), "pages/gone.html")) << "nothing there is nothing to remove";
        EXPECT_TRUE(opened(root)->makeFolder("thumbnails/small"));
        EXPECT_TRUE(writeFileReplacingBeneath(*opened(root), "thumbnails/small/t.jpg", "thumb"));

        EXPECT_FALSE(QFileInfo(root + "/pages/linked.html").isSymLink());
        EXPECT_EQ(contents(root + "/pages/linked.html"), QByteArray("the site's page"));
        EXPECT_EQ(contents(root + "/pages/shared.html"), QByteArray("the site's picture"));
        EXPECT_FALSE(QFileInfo(root + "/pages/old.html").isSymLink());
        EXPECT_EQ(contents(root + "/thumbnails/small/t.jpg"), QByteArray("thumb"));
        EXPECT_EQ(contents(outside + "/x.jpg"), QByteArray("the user's photo"));
        EXPECT_EQ(contents(outside + "/keys"), QByteArray("the user's keys"));
        EXPECT_EQ(contents(outside + "/sub/y.jpg"), QByteArray("another photo"));
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList { "keys", "sub", "x.jpg" }));
        EXPECT_EQ(QDir(outside + "/sub").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { "y.jpg" });
        EXPECT_EQ(QDir(root + "/pages").entryList(QDir::Files | QDir::Hidden | QDir::System),
            (QStringList { "linked.html", "shared.html" }))
            << "no file beside a page is left behind";
    }
}

TEST(FileCopy, AWriteWatchKeepsItsFilesWhateverPathLeadsToThemAndHearsOfEveryWrite)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath("photo.jpg");
    ASSERT_TRUE(writeFileReplacing(photo, "original"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("images")));
    ASSERT_TRUE(QFile::link(photo, dir.filePath("images/linked.jpg")));
    ASSERT_EQ(
        ::link(QFile::encodeName(photo).constData(), QFile::encodeName(dir.filePath("images/second.jpg")).constData()),
        0);
    const QString other = dir.filePath("images/other.jpg");
    {
        const WriteWatch watch({ photo }, QStringLiteral("is kept"));
        struct Case {
            const char* name;
            QString path;
        };
        for (const Case& c : { Case { "the file", photo }, Case { "a link to it", dir.filePath("images/linked.jpg") },
                 Case { "its second name", dir.filePath("images/second.jpg") },
                 Case { "a path with a detour", dir.filePath("images/../photo.jpg") } }) {
            SCOPED_TRACE(c.name);
            EXPECT_FALSE(writeFileReplacing(c.path, "replaced"));
            EXPECT_FALSE(copyFileReplacing(other, c.path));
            EXPECT_FALSE(removeFileGuarded(c.path));
            EXPECT_EQ(contents(photo), QByteArray("original"));
        }
        ASSERT_TRUE(watch.firstFailure());
        EXPECT_EQ(watch.firstFailure()->path, photo);
        EXPECT_EQ(watch.firstFailure()->reason, QStringLiteral("is kept"));

        // Other files are written as asked, and the watch hears of them once each.
        EXPECT_TRUE(writeFileReplacing(other, "a"));
        EXPECT_TRUE(writeFileReplacing(other, "b"));
        EXPECT_TRUE(removeFileGuarded(other));
        EXPECT_EQ(watch.written(), QStringList { other });
    }
    EXPECT_EQ(WriteWatch::current(), nullptr);
    EXPECT_TRUE(writeFileReplacing(photo, "no watch, no keeping"));
}

// A new file is named whole also where the system refuses to name a file by its descriptor alone (older systems ask
// for a right that most users lack): a child of the test has every such call refused, as such a system refuses it.
TEST(FileCopy, NewFilesAreNamedWholeWhereTheyCannotBeNamedByDescriptor)
{
    QTemporaryDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // linkat with AT_EMPTY_PATH in its flags fails with ENOENT; every other call runs.
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_linkat, 0, 3),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])),
            BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, AT_EMPTY_PATH, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOENT),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program { static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter };
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
            || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(10);
        const WriteWatch watch({}, QString());
        for (const char* name : { "a.html", "b.html" }) {
            if (!writeFileReplacingBeneath(*opened(dir.path()), QLatin1String(name), name))
                ::_exit(11);
        }
        if (!writeFileReplacingBeneath(*opened(dir.path()), "a.html", "again"))
            ::_exit(12);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(contents(dir.filePath("a.html")), QByteArray("again"));
    EXPECT_EQ(contents(dir.filePath("b.html")), QByteArray("b.html"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        (QStringList { "a.html", "b.html" }));
}

// A site's file whose name leads to a file the watch keeps (a link to it, a second name of it) is left as it is on
// the road through the site's folders too, and nothing of the refused write stays beside it.
TEST(FileCopy, AWriteWatchKeepsItsFilesOnTheRoadThroughTheSitesFolders)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath("photo.jpg");
    const QString other = dir.filePath("other.jpg");
    ASSERT_TRUE(writeFileReplacing(photo, "original"));
    ASSERT_TRUE(writeFileReplacing(other, "another picture"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("images")));
    ASSERT_TRUE(QFile::link(photo, dir.filePath("images/linked.jpg")));
    ASSERT_EQ(
        ::link(QFile::encodeName(photo).constData(), QFile::encodeName(dir.filePath("images/second.jpg")).constData()),
        0);
    const WriteWatch watch({ photo }, QStringLiteral("is kept"));
    for (const char* name : { "images/linked.jpg", "images/second.jpg" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(writeFileReplacingBeneath(*opened(dir.path()), QLatin1String(name), "replaced"));
        EXPECT_FALSE(copyFileReplacingBeneath(other, *opened(dir.path()), QLatin1String(name)));
        EXPECT_EQ(contents(dir.filePath(QLatin1String(name))), QByteArray("original"));
    }
    EXPECT_TRUE(QFileInfo(dir.filePath("images/linked.jpg")).isSymLink());
    EXPECT_EQ(contents(photo), QByteArray("original"));
    EXPECT_EQ(
        QDir(dir.filePath("images")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        (QStringList { "linked.jpg", "second.jpg" }));
    ASSERT_TRUE(watch.firstFailure());
    EXPECT_EQ(watch.firstFailure()->path, dir.filePath("images/linked.jpg"));
    EXPECT_EQ(watch.firstFailure()->reason, QStringLiteral("is kept"));
    EXPECT_TRUE(watch.written().isEmpty());
}

TEST(FileCopy, AWriteWatchKeepsTheFirstFailureWithItsReason)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const WriteWatch watch({}, QString());
    // A pipe as the source is refused at once, never waited on.
    EXPECT_FALSE(copyFileReplacing(pipe, dir.filePath("copy")));
    ASSERT_TRUE(watch.firstFailure());
    EXPECT_EQ(watch.firstFailure()->path, dir.filePath("copy"));
    EXPECT_TRUE(watch.firstFailure()->reason.contains(QStringLiteral("is a named pipe")))
        << watch.firstFailure()->reason.toStdString();
    withNoRoomToWrite([&] { EXPECT_FALSE(writeFileReplacing(dir.filePath("later"), "x")); });
    EXPECT_EQ(watch.firstFailure()->path, dir.filePath("copy")) << "the first failure is the one kept";
    EXPECT_TRUE(watch.written().isEmpty());
}

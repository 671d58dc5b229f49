/*
 * Pins down how PathCodec tells classic colon-separated paths from POSIX ones, converts the first
 * into the second, and splits, joins, checks and shortens names. Most tests run a table of inputs
 * and expected results through one or two static functions. Conversion depends on a list of
 * mounted volumes that PathCodec holds for the whole process, so tests that name particular
 * volumes install a fixed list first and give it up on leaving. Only the test of existing folders
 * creates anything on disk.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/PathCodec.h"
#include "support/QtPrinters.h"

namespace {

// The tables hold UTF-8 bytes in plain char literals, so they are decoded here. A QString made
// from "" equals a null QString, so the empty rows match either kind of empty result.
QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A fixed volume list for the length of a test.
class FixedVolumes {
public:
    // Replaces the list for the whole process, not just for this object, so two of these must not
    // overlap: the first one destroyed would end the list of the other.
    explicit FixedVolumes(const QList<PathCodec::Volume>& volumes) { PathCodec::setMountedVolumes(volumes); }
    // Passing nullopt withdraws the fixed list. That differs from passing an empty list, which
    // stays in force and means that no volume is known. As a destructor it also runs when an
    // ASSERT leaves the test early.
    ~FixedVolumes() { PathCodec::setMountedVolumes(std::nullopt); }
};

} // namespace

TEST(PathCodec, TellsTheTwoFormsApart)
{
    struct Case {
        const char* path;
        bool classic;
        bool posix;
    };
    // The two answers are asked separately because a path can be neither form: a relative or empty
    // path gives false twice. A leading "/" decides for POSIX even when a ":" follows, and a lone
    // trailing ":" is enough for classic.
    const Case cases[] = {
        { "/home/ann/site", false, true },
        { "/home/ann/10:30 shoot.jpg", false, true }, // ":" in a POSIX name: still POSIX
        { "Macintosh HD:Users:ann:a.jpg", true, false },
        { "Disk:", true, false },
        { "relative/name", false, false },
        { "name", false, false },
        { "", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathCodec::isClassic(u(c.path)), c.classic);
        EXPECT_EQ(PathCodec::isPosix(u(c.path)), c.posix);
    }
}

TEST(PathCodec, MapsClassicPathsToNativeOnes)
{
    // The order of the last two entries matters. They differ only in case and so count as one
    // name, and the later one is expected to win.
    FixedVolumes volumes({ { QStringLiteral("Photos"), QStringLiteral("/media/ann/Photos") },
        { QStringLiteral("Backup"), QStringLiteral("/mnt/first") },
        { QStringLiteral("backup"), QStringLiteral("/mnt/second") } });
    struct Case {
        const char* stored;
        const char* native;
    };
    const Case cases[] = {
        { "Macintosh HD:Users:ann:Pictures:a.jpg", "/Users/ann/Pictures/a.jpg" }, // unknown volume: the root
        { "Photos:2008:beach party.jpg", "/media/ann/Photos/2008/beach party.jpg" },
        { "PHOTOS:x.jpg", "/media/ann/Photos/x.jpg" }, // volume names compare without regard to case
        { "Backup:x", "/mnt/second/x" }, // the last mounted volume of that name wins
        { "Disk:Docs:", "/Docs" }, // a folder's trailing ":" adds nothing
        { "Disk:a::b", "/a/b" }, // empty names are skipped
        { "Disk:", "/" },
        { "Photos:", "/media/ann/Photos" },
        { "Disk:Sales 1/2:list.txt", "/Sales 1:2/list.txt" }, // "/" in a classic name is ":" on POSIX
        { "/home/ann/a:b.jpg", "/home/ann/a:b.jpg" }, // POSIX passes unchanged
        { "/", "/" },
        { "name.jpg", "name.jpg" },
        { "", "" },
        { "Disk:caf\xC3\xA9:\xE2\x82\xAC.jpg", "/caf\xC3\xA9/\xE2\x82\xAC.jpg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(PathCodec::toNative(u(c.stored)), u(c.native));
    }
}

TEST(PathCodec, FindsVolumesByLabelAndMountFolder)
{
    // The system's list names each volume by its label or by the folder it is mounted on.
    for (const auto& v : PathCodec::mountedVolumes()) {
        // These checks hold for whatever the machine has mounted. With no volumes the loop body
        // never runs and only the check below counts.
        EXPECT_FALSE(v.name.isEmpty());
        EXPECT_TRUE(v.rootPath.startsWith(QLatin1Char('/'))) << v.rootPath.toStdString();
    }
    // An unknown volume name is dropped and the rest is taken from the root. Only text is
    // compared, so the file need not exist.
    EXPECT_EQ(PathCodec::toNative(QStringLiteral("No Such Volume 7f3a:etc:hosts")), QStringLiteral("/etc/hosts"));
}

TEST(PathCodec, NamesAndParents)
{
    struct Case {
        const char* path;
        const char* name;
        const char* parent;
    };
    // The parent of "Disk:Docs" keeps its colon, because "Disk" alone would no longer read as a
    // classic path. "Disk:Docs:letter.txt" needs no such colon, as one remains inside "Disk:Docs".
    // Parents stay in the form they came in, while names are given as POSIX has them, with "/"
    // turned into ":".
    const Case cases[] = {
        { "/home/ann/a.jpg", "a.jpg", "/home/ann" },
        { "/home/ann/site/", "site", "/home/ann" },
        { "/a", "a", "/" },
        { "/", "", "" },
        { "/home/ann/10:30 shoot.jpg", "10:30 shoot.jpg", "/home/ann" },
        { "/home/my folder/x y.png", "x y.png", "/home/my folder" },
        { "Disk:Docs:letter.txt", "letter.txt", "Disk:Docs" },
        { "Disk:Docs:", "Docs", "Disk:" },
        { "Disk:Docs", "Docs", "Disk:" },
        { "Disk:", "Disk", "" }, // a volume's name is its own
        { "Disk:Sales 1/2.txt", "Sales 1:2.txt", "Disk:" }, // the name as the file system holds it
        { "a.jpg", "a.jpg", "" },
        { "", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathCodec::fileName(u(c.path)), u(c.name));
        EXPECT_EQ(PathCodec::parentPath(u(c.path)), u(c.parent));
    }
}

TEST(PathCodec, JoinsWithOneSeparator)
{
    struct Case {
        const char* dir;
        const char* name;
        const char* joined;
    };
    // Slashes at the end of the folder and at the start of the name collapse into one. A classic
    // folder comes out native, so the result is never a mix of both forms. An empty folder adds no
    // slash, since "/a" would turn a relative name into an absolute one.
    const Case cases[] = {
        { "/out", "index.html", "/out/index.html" },
        { "/out/", "index.html", "/out/index.html" },
        { "/out//", "/images/a.jpg", "/out/images/a.jpg" },
        { "/", "etc", "/etc" },
        { "Disk:site", "a.html", "/site/a.html" },
        { "/out", "", "/out" },
        { "", "a", "a" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " + " + c.name);
        EXPECT_EQ(PathCodec::join(u(c.dir), u(c.name)), u(c.joined));
    }
}

TEST(PathCodec, StoresAbsoluteCleanPosixPaths)
{
    // No volume is named "Disk", whatever another test mounts meanwhile (a folder "disk" is the same name).
    FixedVolumes volumes({});
    // "." parts, doubled slashes and the trailing slash all go, so different spellings of one path
    // are stored as the same text.
    EXPECT_EQ(PathCodec::toStored(QStringLiteral("/a/./b//c/")), QStringLiteral("/a/b/c"));
    EXPECT_EQ(PathCodec::toStored(QStringLiteral("/a/b/../c")), QStringLiteral("/a/c"));
    EXPECT_EQ(PathCodec::toStored(QStringLiteral("Disk:a:b")), QStringLiteral("/a/b"));
    // A relative path is completed from the current folder of the process, so the result depends
    // on where the test runs.
    EXPECT_EQ(PathCodec::toStored(QStringLiteral("rel")), QDir::currentPath() + QStringLiteral("/rel"));
    // Empty input stays empty instead of becoming the current folder, so "no path" can still be
    // told from a real one.
    EXPECT_EQ(PathCodec::toStored(QString()), QString());
}

TEST(PathCodec, ResolvesOnlyInsideAnExistingFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("mark.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Opening for writing has already created the file. It stays empty, because only its existence
    // matters here.
    file.close();
    // The volume's root is the temporary folder, so "Work:mark.png" and the native path name the
    // same file.
    FixedVolumes volumes({ { QStringLiteral("Work"), dir.path() } });

    // the item exists, or only its folder does: both resolve; a missing folder does not
    EXPECT_EQ(PathCodec::resolveInExistingFolder(dir.filePath(QStringLiteral("mark.png"))),
        dir.filePath(QStringLiteral("mark.png")));
    EXPECT_EQ(PathCodec::resolveInExistingFolder(dir.filePath(QStringLiteral("gone.png"))),
        dir.filePath(QStringLiteral("gone.png")));
    EXPECT_EQ(
        PathCodec::resolveInExistingFolder(QStringLiteral("Work:mark.png")), dir.filePath(QStringLiteral("mark.png")));
    EXPECT_EQ(PathCodec::resolveInExistingFolder(dir.filePath(QStringLiteral("nofolder/mark.png"))), std::nullopt);
    EXPECT_EQ(PathCodec::resolveInExistingFolder(QStringLiteral("Work:nofolder:mark.png")), std::nullopt);
    // A bare name has no folder in it to check, and it is not looked up in the current folder.
    EXPECT_EQ(PathCodec::resolveInExistingFolder(QStringLiteral("mark.png")), std::nullopt);
    EXPECT_EQ(PathCodec::resolveInExistingFolder(QString()), std::nullopt);
    // The root exists, but it is not an item inside a folder, so it gives no result.
    EXPECT_EQ(PathCodec::resolveInExistingFolder(QStringLiteral("/")), std::nullopt);
}

TEST(PathCodec, SafeComponents)
{
    struct Case {
        QString text;
        bool safe;
    };
    // QString keeps a NUL as an ordinary character, whereas C file functions stop at it and would
    // see just "a".
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    // The limit counts encoded bytes: 127 two-byte letters and one "a" make 255 and pass, 128 make
    // 256 and fail; 85 euro signs make 255, 86 make 258; 63 four-byte characters plus 2 and 1 make
    // 255, 64 make 256. In the row of 63 the literal is split before "a", because "a" is a hex
    // digit and would be read as part of the escape.
    const Case cases[] = {
        { QStringLiteral("sunset.jpg"), true },
        { QStringLiteral("Red: 10:30 shoot"), true },
        { u("Caf\xC3\xA9 \xE2\x82\xAC 5.html"), true },
        { QStringLiteral(".hidden"), true },
        { QStringLiteral("..."), true },
        { QStringLiteral("tab\there"), true },
        { QStringLiteral(".."), false },
        { QStringLiteral("."), false },
        { QString(), false },
        { QStringLiteral("a/b"), false },
        { QStringLiteral("../../etc/passwd"), false },
        { QStringLiteral("/"), false },
        { nul, false },
        { QString(256, QLatin1Char('a')), false },
        // At most 255 bytes of UTF-8, however many characters that is.
        { QString(255, QLatin1Char('a')), true },
        { QString(127, QChar(0x00E9)) + QLatin1Char('a'), true },
        { QString(128, QChar(0x00E9)), false },
        { QString(85, QChar(0x20AC)), true },
        { QString(86, QChar(0x20AC)), false },
        { QString::fromUcs4(U"\U0001F600").repeated(63)
                + u("\xC3\xA9"
                    "a"),
            true }, // 4 bytes a character
        { QString::fromUcs4(U"\U0001F600").repeated(64), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(PathCodec::isSafeComponent(c.text), c.safe);
    }
}

// A relative path inside the output folder is safe components joined by single slashes.
TEST(PathCodec, SafeRelativePathsAreSafeComponentsBetweenSlashes)
{
    struct Case {
        QString path;
        bool safe;
    };
    // The limit of 255 bytes holds for each component and not for the whole path: 255 + 1 + 255 =
    // 511 bytes pass. A leading, trailing or doubled slash fails because it leaves an empty
    // component.
    const Case cases[] = {
        { QStringLiteral("index.html"), true },
        { QStringLiteral("pages/p001.html"), true },
        { QStringLiteral("a/b/c.jpg"), true },
        { QString(), false },
        { QStringLiteral("/pages/p001.html"), false },
        { QStringLiteral("pages/"), false },
        { QStringLiteral("pages//p001.html"), false },
        { QStringLiteral("pages/../p001.html"), false },
        { QStringLiteral("./p001.html"), false },
        { QStringLiteral(".."), false },
        { QStringLiteral("pages/") + QString(256, QLatin1Char('a')), false },
        { QString(255, QLatin1Char('a')) + QStringLiteral("/") + QString(255, QLatin1Char('b')), true },
        { QStringLiteral("pages/a") + QChar(0) + QStringLiteral("b"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(PathCodec::isSafeRelativePath(c.path), c.safe);
    }
}

TEST(PathCodec, LongNamesAreShortenedKeepingTheExtension)
{
    const QString longName = QString(300, QChar(0x00E9)) + QStringLiteral(".jpg"); // 2 bytes a letter
    EXPECT_FALSE(PathCodec::isSafeComponent(longName));
    // The name has 604 bytes. ".jpg" takes 4 of the 255, and the 251 left hold 125 whole two-byte
    // letters, which makes 254 bytes.
    const QString made = PathCodec::shortened(longName, 255);
    EXPECT_TRUE(PathCodec::isSafeComponent(made));
    EXPECT_TRUE(made.endsWith(QStringLiteral(".jpg")));
    EXPECT_LE(made.toUtf8().size(), 255);
    // The lower bound catches a cut that is shorter than it has to be. At most one byte may go
    // unused, as a letter takes two.
    EXPECT_GE(made.toUtf8().size(), 254);

    // characters outside the basic plane are never cut in half
    QString wide;
    for (int i = 0; i < 100; ++i)
        wide += QString::fromUcs4(U"\U0001F600");
    const QString cut = PathCodec::shortened(wide, 255);
    EXPECT_TRUE(PathCodec::isSafeComponent(cut));
    // 63 characters of 4 bytes make 252; a 64th would make 256.
    EXPECT_EQ(cut.toUtf8().size(), 252);
    // In UTF-16 each of these characters is a pair of units. Half a pair has no valid UTF-8 form,
    // so it would not survive the round trip and the texts would differ.
    EXPECT_EQ(QString::fromUtf8(cut.toUtf8()), cut);

    // a name that fits is left as it is, whatever its length
    const QString fits = QString(251, QLatin1Char('a')) + QStringLiteral(".txt");
    // 251 + 4 is exactly 255 bytes, so the limit itself still counts as fitting.
    EXPECT_EQ(PathCodec::shortened(fits, 255), fits);
}

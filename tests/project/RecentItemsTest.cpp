/*
 * Checks the list of recently used files, first in memory and then through its file on disk. The
 * list holds the newest entry first, while its stored form is a run of length-prefixed records
 * with the oldest first, so that adding them in turn restores the order. The first fixture
 * supplies existing files, because entries without a file are dropped when the list is written or
 * read. The second fixture adds the shared App list and the real storage location, which it cleans
 * before and after each test.
 */
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/RecentItemsManager.h"
#include "project/RecentItemsFile.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include "support/NoRoomToWrite.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"

namespace {

// Builds one stored entry: a signed 32-bit length, high byte first, then the bytes of the path.
// For "abc" this gives 00 00 00 03 61 62 63.
QByteArray record(const QByteArray& reference)
{
    char length[4];
    qToBigEndian<qint32>(qint32(reference.size()), length);
    return QByteArray(length, 4) + reference;
}

// Writes a length with no data of its own, so a test can claim more bytes than follow, or a
// negative number: -5 becomes FF FF FF FB.
QByteArray rawLength(qint32 n)
{
    char length[4];
    qToBigEndian<qint32>(n, length);
    return QByteArray(length, 4);
}

class RecentItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (int i = 0; i < 8; ++i)
            m_files << make(QStringLiteral("project%1.shoplet").arg(i));
    }

    // Opening for writing is enough to create an empty file, which is all the list needs, and
    // missing folders are made on the way.
    QString make(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }

    QTemporaryDir m_dir;
    QStringList m_files;
};

// Six files go into a list of five, so the oldest, number 0, falls out. Adding number 3 again
// moves it to the front and pushes nothing out.
TEST_F(RecentItemsTest, AddPutsNewestFirstWithoutDuplicatesUpToTheLimit)
{
    RecentItemsManager m;
    m.setLimit(5);
    for (int i = 0; i < 6; ++i)
        m.Add(m_files[i]);
    EXPECT_EQ(m.paths(), (QStringList { m_files[5], m_files[4], m_files[3], m_files[2], m_files[1] }));

    m.Add(m_files[3]);
    EXPECT_EQ(m.paths(), (QStringList { m_files[3], m_files[5], m_files[4], m_files[2], m_files[1] }));
    // Another spelling of the same file is the same entry.
    m.Add(m_dir.path() + "/./" + QFileInfo(m_files[2]).fileName());
    EXPECT_EQ(m.Count(), 5);
    // The front entry is left out of the comparison because it was added under another spelling;
    // the count above already shows that it did not become a sixth entry.
    EXPECT_EQ(m.paths().mid(1), (QStringList { m_files[3], m_files[5], m_files[4], m_files[1] }));
}

TEST_F(RecentItemsTest, SameNameIsNotTheSameFile)
{
    const QString a = make("one/site.shoplet");
    const QString b = make("two/site.shoplet");
    const QString upper = make("one/SITE.shoplet");
    RecentItemsManager m;
    m.setLimit(5);
    m.Add(a);
    m.Add(b);
    m.Add(upper); // names differ only in case: on Linux, another file
    EXPECT_EQ(m.paths(), (QStringList { upper, b, a }));
    // Two empty paths do not count as equal, so an entry without a usable path matches nothing,
    // not even another one like it.
    EXPECT_TRUE(RecentItemsManager::Equals(a, a));
    EXPECT_FALSE(RecentItemsManager::Equals(a, QString()));
    EXPECT_FALSE(RecentItemsManager::Equals(QString(), QString()));
}

TEST_F(RecentItemsTest, Limit)
{
    RecentItemsManager m;
    EXPECT_EQ(m.Limit(), 0);
    // A negative limit is stored as 0.
    m.setLimit(-3);
    EXPECT_EQ(m.Limit(), 0);
    m.Add(m_files[0]);
    EXPECT_EQ(m.Count(), 0); // with the limit 0 every Add leaves the list empty

    m.setLimit(5);
    for (int i = 0; i < 4; ++i)
        m.Add(m_files[i]);
    m.setLimit(2);
    EXPECT_EQ(m.Count(), 4); // lowering the limit trims only at the next Add
    // The new file goes to the front of four others, and then the list is cut to two, which leaves
    // numbers 4 and 3.
    m.Add(m_files[4]);
    EXPECT_EQ(m.paths(), (QStringList { m_files[4], m_files[3] }));
}

TEST_F(RecentItemsTest, ClearAndChangeSignal)
{
    RecentItemsManager m;
    m.setLimit(5);
    // The spy starts after setLimit, so it counts the two Adds and the Clear, three signals in
    // all.
    QSignalSpy spy(&m, &RecentItemsManager::changed);
    m.Add(m_files[0]);
    m.Add(m_files[1]);
    EXPECT_EQ(spy.count(), 2);
    m.Clear();
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.Limit(), 5);
    EXPECT_TRUE(m.data().isEmpty());
}

// Writing starts with the oldest entry because reading adds the records one after another, and the
// last one added ends up in front.
TEST_F(RecentItemsTest, DataRoundTripKeepsOrder)
{
    RecentItemsManager m;
    m.setLimit(5);
    m.Add(m_files[0]);
    m.Add(m_files[1]);
    m.Add(m_files[2]);
    const QByteArray bytes = m.data();
    // Three records, the oldest first.
    EXPECT_EQ(bytes, record(m_files[0].toUtf8()) + record(m_files[1].toUtf8()) + record(m_files[2].toUtf8()));

    RecentItemsManager again;
    again.setLimit(5);
    again.setData(bytes);
    EXPECT_EQ(again.paths(), m.paths());
}

TEST_F(RecentItemsTest, EntryWhoseFileIsGoneIsNotWritten)
{
    RecentItemsManager m;
    m.setLimit(5);
    m.Add(m_files[0]);
    m.Add(m_files[1]);
    QFile::remove(m_files[0]);
    EXPECT_EQ(m.Count(), 2);
    // The vanished file keeps its place and is still counted, but asking for it gives an empty
    // string. It disappears for good once the list is written and read again.
    EXPECT_EQ(m.File(1), QString());
    EXPECT_EQ(m.File(0), m_files[1]);
    EXPECT_EQ(m.data(), record(m_files[1].toUtf8()));
}

// Any bytes at all: damaged files give what can be read before the damage, never a crash or a read past the end.
TEST_F(RecentItemsTest, DamagedFiles)
{
    const QByteArray a = m_files[0].toUtf8();
    const QByteArray b = m_files[1].toUtf8();
    // The expected paths are in list order, newest first, so they run opposite to the records in
    // the bytes.
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList expected;
    };
    QByteArray seven;
    for (int i = 0; i < 7; ++i)
        seven += record(m_files[i].toUtf8());
    // Two kinds of damage behave differently. A length that is cut short, negative or larger than
    // the rest ends the reading, and the records before it stay. A record with a sound length but
    // a useless path, such as a relative one or one with a NUL inside, is skipped and the next is
    // read. In the duplicate case a, b, a the last record moves a back to the front, which gives
    // a, b.
    const Case cases[] = {
        { "empty", QByteArray(), {} },
        { "three bytes", QByteArray("\x00\x00\x01", 3), {} },
        { "one record and three bytes", record(a) + QByteArray("\x00\x00\x00", 3), { m_files[0] } },
        { "negative length", record(a) + rawLength(-5) + b, { m_files[0] } },
        { "most negative length", rawLength(INT32_MIN) + record(a), {} },
        { "length past the end", record(a) + rawLength(1000) + b, { m_files[0] } },
        { "oversized length", rawLength(INT32_MAX) + a, {} },
        { "zero length record", rawLength(0) + record(a), { m_files[0] } },
        { "missing file", record(m_dir.filePath("gone.shoplet").toUtf8()) + record(a), { m_files[0] } },
        { "relative path", record("project1.shoplet") + record(a), { m_files[0] } },
        { "NUL inside", record(a + '\0' + "x") + record(b), { m_files[1] } },
        { "invalid UTF-8", record("\xff\xfe\x80") + record(a), { m_files[0] } },
        { "duplicate records keep the later place", record(a) + record(b) + record(a), { m_files[0], m_files[1] } },
        { "seven records, limit five", seven, { m_files[6], m_files[5], m_files[4], m_files[3], m_files[2] } },
        { "random bytes", QByteArray::fromHex("7f3a00ff0012ab"), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecentItemsManager m;
        m.setLimit(5);
        m.setData(c.bytes);
        EXPECT_EQ(m.paths(), c.expected);
    }
    // Every truncation of a good file reads without harm.
    const QByteArray good = record(a) + record(b);
    // Runs from no bytes up to the complete data, so the cut falls at every point inside both
    // lengths and both paths.
    for (int n = 0; n <= good.size(); ++n) {
        RecentItemsManager m;
        m.setLimit(5);
        m.setData(good.left(n));
        EXPECT_LE(m.Count(), 2);
    }
}

// Loading does not clear the list first: the stored record goes in front of the entry that was
// already there.
TEST_F(RecentItemsTest, SetDataAddsToTheList)
{
    RecentItemsManager m;
    m.setLimit(5);
    m.Add(m_files[0]);
    m.setData(record(m_files[1].toUtf8()));
    EXPECT_EQ(m.paths(), (QStringList { m_files[1], m_files[0] }));
}

// App, prefs and the files below the application's folders outlive a single test, so they are
// reset on both sides of each one.
class RecentItemsFileTest : public RecentItemsTest {
protected:
    void SetUp() override
    {
        RecentItemsTest::SetUp();
        App.reset();
        // Comes after App.reset() so that the reset cannot undo it.
        App.RecentItems.setLimit(5);
        prefs.reset();
        QFile::remove(AppPaths::recentItemsFile());
    }
    void TearDown() override
    {
        App.reset();
        prefs.reset();
        QFile::remove(AppPaths::recentItemsFile());
        QFile::remove(AppPaths::userDataFile("defaultfolders.txt"));
    }
};

TEST_F(RecentItemsFileTest, SaveThenLoad)
{
    const QString path = RecentItemsFile();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.startsWith(QDir::cleanPath(AppPaths::configDir())));

    App.RecentItems.Add(m_files[0]);
    App.RecentItems.Add(m_files[1]);
    prefs.defaultOutFolder = "/out";
    SaveRecentItems();
    EXPECT_TRUE(testNotifier().messages.isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), record(m_files[0].toUtf8()) + record(m_files[1].toUtf8()));
    // The default folders are written with the recent items.
    EXPECT_TRUE(QFile::exists(AppPaths::userDataFile("defaultfolders.txt")));

    // Loading into a separate list proves that the entries came from the file and not from memory.
    RecentItemsManager loaded;
    loaded.setLimit(5);
    loadRecentItems(loaded);
    EXPECT_EQ(loaded.paths(), App.RecentItems.paths());

    // After Clear the file becomes empty at the next save.
    App.RecentItems.Clear();
    SaveRecentItems();
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

// A first start has no file yet, so loading gives an empty list without a message, unlike a file
// that exists but cannot be read.
TEST_F(RecentItemsFileTest, MissingFileIsNoFailure)
{
    RecentItemsManager loaded;
    loaded.setLimit(5);
    loadRecentItems(loaded);
    EXPECT_EQ(loaded.Count(), 0);
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

TEST_F(RecentItemsFileTest, FailedSaveKeepsTheOldFile)
{
    const QString path = RecentItemsFile();
    App.RecentItems.Add(m_files[0]);
    SaveRecentItems();
    // This is the state after the first save, with one record. The failed save would have written
    // two, so any change to the file shows up.
    const QByteArray before = record(m_files[0].toUtf8());

    // The folder cannot take a new file: the save is reported and the old file stays whole.
    const QString folder = QFileInfo(path).path();
    // Without write permission on the folder no new file can be created in it, although the
    // existing one can still be read.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    App.RecentItems.Add(m_files[1]);
    // An administrator account passes this check in spite of the permissions, so the failure has
    // to be produced by the write limit there.
    if (QFileInfo(folder).isWritable()) {
        // Rights that ignore folder permissions: no byte may be written to any file instead.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        withNoRoomToWrite([] { SaveRecentItems(); });
    } else {
        SaveRecentItems();
    }
    // The permissions are restored before the checks, so that an assertion that ends the test
    // early cannot leave the folder locked for later ones.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(testNotifier().messages.contains("I couldn't save the Recent Items menu."));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(RecentItemsFileTest, SaveThatCannotWriteIsReported)
{
    // A folder in the file's place: nothing can be written there, and what is there is left alone.
    const QString path = RecentItemsFile();
    // The inner folder keeps the outer one from being empty, so it can be neither overwritten nor
    // replaced by a file.
    ASSERT_TRUE(QDir().mkpath(path + "/keep"));
    App.RecentItems.Add(m_files[0]);
    SaveRecentItems();
    EXPECT_EQ(testNotifier().messages, QStringList { "I couldn't save the Recent Items menu." });
    EXPECT_TRUE(QFileInfo(path + "/keep").isDir());
    // Start-up cannot read it either: reported, list left as it was.
    testNotifier().clear();
    RecentItemsManager loaded;
    loaded.setLimit(5);
    loadRecentItems(loaded);
    EXPECT_EQ(loaded.Count(), 0);
    EXPECT_EQ(testNotifier().messages, QStringList { "I couldn't build the Recent Items menu." });
    // TearDown removes plain files only and would leave this folder in the way of the next test.
    QDir(path).removeRecursively();
}

} // namespace

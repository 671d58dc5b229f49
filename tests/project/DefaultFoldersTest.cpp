/*
 * Checks how the default output and input folders travel between the global prefs object and a
 * two-line text file in the user data folder. The fixture starts a test with reset prefs and no
 * file; the test then lets SetDefaultFolders write the first one, or saves and reads back, or puts
 * its own bytes on disk and loads them. Since prefs, the file and the recording notifier outlive a
 * single test, the fixture cleans up prefs and the file on both sides.
 */
#include "model/Prefs.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/Recorders.h"

namespace {

QString defaultsFile()
{
    return AppPaths::userDataFile("defaultfolders.txt");
}

// A file that cannot be opened gives an empty array, just as an empty file does, so a missing file
// shows up as a text mismatch in the tests.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Without the Text flag the bytes go out untranslated, so the "\r" and Latin-1 cases reach the
// disk as spelled. A failed ASSERT leaves this helper only; the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class DefaultFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs.reset();
        QFile::remove(defaultsFile());
    }
    void TearDown() override
    {
        prefs.reset();
        QFile::remove(defaultsFile());
    }
};

// The choosers start where the user keeps pictures (Pictures, else home), never in the program's data folder.
QString startFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QDir::cleanPath(!pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
}

TEST_F(DefaultFoldersTest, FirstRunWritesThePicturesOrHomeFolderOnBothLines)
{
    prefs.SetDefaultFolders();
    const QString home = startFolder();
    EXPECT_NE(home, QDir::cleanPath(AppPaths::userDataDir()));
    EXPECT_EQ(prefs.defaultOutFolder, home);
    EXPECT_EQ(prefs.defaultInFolder, home);
    EXPECT_EQ(QString::fromUtf8(readAll(defaultsFile())),
        "default output folder = " + home + "\ndefault input folder = " + home + "\n");
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

// Written by one run, read by the next: the folders come back exactly.
TEST_F(DefaultFoldersTest, RoundTrip)
{
    const QStringList folders = {
        "/srv/site out", // blanks inside
        "/data/a=b/c = d", // "=" in the path (mended: kept whole)
        QString::fromUtf8("/home/j\xc3\xbcrgen/\xe5\x86\x99\xe7\x9c\x9f"), // beyond ASCII
        "/",
    };
    for (const QString& out : folders) {
        // The input folder is first a different one, then the same as the output folder: 4 folders
        // make 8 trips through the file.
        for (const QString& in : { QString("/in"), out }) {
            SCOPED_TRACE((out + " | " + in).toStdString());
            prefs.reset();
            prefs.defaultOutFolder = out;
            prefs.defaultInFolder = in;
            prefs.SaveDefaultFolders();
            EXPECT_EQ(QString::fromUtf8(readAll(defaultsFile())),
                "default output folder = " + out + "\ndefault input folder = " + in + "\n");
            // With prefs cleared here, the folders compared below must have come from the file.
            prefs.reset();
            prefs.SetDefaultFolders();
            EXPECT_EQ(prefs.defaultOutFolder, out);
            EXPECT_EQ(prefs.defaultInFolder, in);
        }
    }
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

TEST_F(DefaultFoldersTest, ReadingFilesWrittenByHand)
{
    const QString home = startFolder();
    const QByteArray data = QDir::cleanPath(AppPaths::userDataDir()).toUtf8();
    struct Case {
        const char* name;
        QByteArray text;
        QString out;
        QString in;
    };
    // A line's place decides, not its label: with the labels swapped, /x on the first line still
    // becomes the output folder. The path is the trimmed text after "="; a line without "=" or a
    // missing line gives the start folder. In "Nowhere Disk:Sites:shop" the disk name is dropped
    // and the colons become slashes, which leaves /Sites/shop.
    const Case cases[] = {
        { "no second line", "default output folder = /a/out", "/a/out", home },
        { "labels swapped", "default input folder = /x\ndefault output folder = /y\n", "/x", "/y" },
        { "no blank after =", "default output folder =/a\ndefault input folder=/b\n", "/a", "/b" },
        { "blanks around the path", "default output folder =   /a b  \ndefault input folder = \t/c\t\n", "/a b", "/c" },
        { "line without =", "output /a\ndefault input folder = /b\n", home, "/b" },
        { "empty file", "", home, home },
        { "Mac line ends", "default output folder = /m\rdefault input folder = /n\r", "/m", "/n" },
        { "Windows line ends", "default output folder = /w\r\ndefault input folder = /v\r\n", "/w", "/v" },
        { "lines after the second", "o = /1\ni = /2\nx = /3\n", "/1", "/2" },
        { "Latin-1 written by hand", "o = /caf\xe9\ni = /b\n", QString::fromUtf8("/caf\xc3\xa9"), "/b" },
        { "classic colon path", "o = Nowhere Disk:Sites:shop\ni = /b\n", "/Sites/shop", "/b" },
        { "the program's data folder, as earlier versions wrote", "o = " + data + "\ni = " + data + "/x\n", home,
            home },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.reset();
        writeFile(defaultsFile(), c.text);
        prefs.SetDefaultFolders();
        EXPECT_EQ(prefs.defaultOutFolder, c.out);
        EXPECT_EQ(prefs.defaultInFolder, c.in);
    }
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

TEST_F(DefaultFoldersTest, UnreadableFileIsReported)
{
    // A folder in the file's place cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(defaultsFile()));
    // A value the start folder would not match, so the check below shows that a failed read leaves
    // the setting alone.
    prefs.defaultOutFolder = "/kept";
    prefs.SetDefaultFolders();
    EXPECT_EQ(testNotifier().messages, QStringList { "error in SetDefaultFolders" });
    EXPECT_EQ(prefs.defaultOutFolder, "/kept");

    testNotifier().clear();
    prefs.SaveDefaultFolders();
    EXPECT_EQ(testNotifier().messages, QStringList { "Error in SavedefaultFolders" });
    // QFile::remove in TearDown does not delete a folder, so this one has to go here or it would
    // block the file in later tests.
    QDir(defaultsFile()).removeRecursively();
}

} // namespace

/*
 * Checks how input from outside is let in: which paths are read as files, and how bytes of unknown
 * encoding become text. The first test lays out a pipe, a small file, an oversized file and links
 * in a temporary folder, then runs each path through the reader and compares bytes and reason. The
 * second works in memory alone and shares nothing with the first.
 */
#include "platform/RegularFile.h"

#include "platform/ForeignText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/QtPrinters.h"

// A pipe nobody writes into would keep a plain open waiting for good, and /dev/zero never ends: both are refused at
// once, with the reason.
TEST(RegularFile, OnlyRegularFilesAreReadAndEveryRefusalSaysWhy)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString text = dir.filePath("text.txt");
    {
        // The inner block closes the file, so its bytes are written out before anything reads it.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("twelve bytes");
    }
    const QString big = dir.filePath("big");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Twice the limit of 1024 * 1024 bytes that the reader is given below.
        ASSERT_TRUE(f.resize(2LL * 1024 * 1024)); // sparse: nothing is written
    }
    ASSERT_TRUE(QFile::link(pipe, dir.filePath("link-to-pipe")));
    ASSERT_TRUE(QFile::link(text, dir.filePath("link-to-text")));

    struct Case {
        const char* name;
        QString path;
        const char* reason; // "" for a file that is read
    };
    const Case cases[] = {
        { "a regular file", text, "" },
        { "a link to one", dir.filePath("link-to-text"), "" },
        { "a named pipe", pipe, "is a named pipe" },
        { "a link to a named pipe", dir.filePath("link-to-pipe"), "is a named pipe" },
        { "a device that never ends", QStringLiteral("/dev/zero"), "is a device" },
        { "a folder", dir.path(), "is a folder" },
        { "nothing", dir.filePath("missing"), "does not exist" },
        { "a file over the limit", big, "is larger than 1 MB" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Catches a refusal that comes late; an open that never returned would hang the test here
        // instead of failing it.
        QElapsedTimer clock;
        clock.start();
        QString reason;
        const auto bytes = readRegularFile(c.path, 1024 * 1024, &reason);
        EXPECT_LT(clock.elapsed(), 1000);
        // The reason starts empty for each case and must stay so when the file is read.
        EXPECT_EQ(reason, QString::fromLatin1(c.reason));
        EXPECT_EQ(bytes.has_value(), *c.reason == '\0');
        if (bytes) {
            EXPECT_EQ(*bytes, QByteArray("twelve bytes"));
        }
        // irregularFileReason takes no limit, so it has no ground to refuse the large file. The
        // text must match the label in the table.
        if (QByteArray(c.name) != "a file over the limit") {
            EXPECT_EQ(irregularFileReason(c.path), QString::fromLatin1(c.reason));
        }
    }
    // A reason about the kind of file gets "not a file" added; one about the size does not.
    EXPECT_EQ(refusedFileMessage(pipe, QStringLiteral("is a named pipe")),
        QStringLiteral("The file \"%1\" is a named pipe, not a file.").arg(pipe));
    EXPECT_EQ(refusedFileMessage(big, QStringLiteral("is larger than 1 MB")),
        QStringLiteral("The file \"%1\" is larger than 1 MB.").arg(big));
}

// The choice is made for the text as a whole, and a character cut off at the end does not count
// against UTF-8.
TEST(ForeignText, UTF8IsKeptAndAnythingElseReadsAsWindows1252)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    // E2 82 are the first two of the three bytes of a euro sign and are dropped; a lone 80 cannot
    // begin a UTF-8 character, so "5 \x80" is read as Windows-1252. The literal "\x80" stands
    // apart from the "5" after it, which would otherwise be taken into the hex escape.
    const Case cases[] = {
        { "UTF-8", "caf\xC3\xA9 \xE2\x82\xAC", QStringLiteral("caf\u00E9 \u20AC") },
        { "UTF-8 with a byte-order mark", "\xEF\xBB\xBFtea", QStringLiteral("tea") },
        { "UTF-8 with its last character cut off", "tea \xE2\x82", QStringLiteral("tea ") },
        { "Windows-1252: euro, dashes, curly quotes",
            "\x80"
            "5 \x96 \x97 \x93quoted\x94 \x91it\x92s\x85",
            QStringLiteral("\u20AC5 \u2013 \u2014 \u201Cquoted\u201D \u2018it\u2019s\u2026") },
        { "Windows-1252 ending in a euro sign", "5 \x80", QStringLiteral("5 \u20AC") },
        { "Latin-1 letters read the same", "caf\xE9 na\xEFve \xA9", QStringLiteral("caf\u00E9 na\u00EFve \u00A9") },
        { "the five bytes Windows-1252 leaves open", "\x81\x8D\x8F\x90\x9D",
            QStringLiteral("\u0081\u008D\u008F\u0090\u009D") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeForeignText(c.bytes), c.text);
    }
}

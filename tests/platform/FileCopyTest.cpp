#include "platform/FileCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/NoRoomToWrite.h"

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(FileCopy, WriteReplacesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("out.txt");
    ASSERT_TRUE(writeFileReplacing(target, "first, longer text"));
    ASSERT_TRUE(writeFileReplacing(target, "second"));
    EXPECT_EQ(contents(target), QByteArray("second"));
}

TEST(FileCopy, FailedWriteOrCopyLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("out.txt");
    const QString source = dir.filePath("source.txt");
    ASSERT_TRUE(writeFileReplacing(target, "old"));
    ASSERT_TRUE(writeFileReplacing(source, "new text from the source"));
    bool written = true;
    bool copied = true;
    withNoRoomToWrite([&] {
        written = writeFileReplacing(target, "new text that cannot be written");
        copied = copyFileReplacing(source, target);
    });
    EXPECT_FALSE(written);
    EXPECT_FALSE(copied);
    EXPECT_EQ(contents(target), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file is left behind";
}

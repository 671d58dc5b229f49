#include "platform/FileCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs step while no process may write a byte to any file (the write fails as a full disk would make it fail).
template <class Step> void withNoRoomToWrite(Step step)
{
    rlimit was {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    rlimit none = was;
    none.rlim_cur = 0;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    step();
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, oldHandler);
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

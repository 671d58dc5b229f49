/*
 * Checks reading and writing of file comments and creation dates against real files in a temporary
 * folder that is deleted when each test ends. The comment test first probes the file system,
 * because both outcomes are valid: with extended attributes the text must survive a round trip,
 * without them setting must return false. Files that do not exist must give a false, empty or
 * invalid result and must not be created by the call.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/xattr.h>

#include "platform/FileMeta.h"
#include "support/QtPrinters.h"

namespace {

// The path is returned even when the file could not be opened, so a failure here shows up only in
// the checks of the calling test.
QString makeFile(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
    return path;
}

// Whether the file system under path takes user extended attributes at all.
bool takesUserAttributes(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    // The probe uses its own attribute name and is removed again, so the file still has no comment
    // when the real checks begin.
    if (::setxattr(file.constData(), "user.kestrix.probe", "1", 1, 0) != 0)
        return false;
    ::removexattr(file.constData(), "user.kestrix.probe");
    return true;
}

} // namespace

TEST(FileMeta, CreatorAndTypeChangeNothing)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, QStringLiteral("index.html"));
    const QDateTime before = QFileInfo(path).lastModified();
    FileMeta::setCreatorType(path, QStringLiteral("????"), QStringLiteral("HTML"));
    FileMeta::setCreatorType(dir.filePath(QStringLiteral("missing.jpg")), QStringLiteral("ogle"),
        QStringLiteral("JPEG")); // no file: still no error
    EXPECT_EQ(QFileInfo(path).size(), 1);
    EXPECT_EQ(QFileInfo(path).lastModified(), before);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing.jpg"))));
}

TEST(FileMeta, CommentRoundTripWhereTheFileSystemAllowsIt)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, QStringLiteral("photo.jpg"));
    if (!takesUserAttributes(path)) {
        // No extended attributes here: setting is quietly refused and reading gives nothing.
        EXPECT_FALSE(FileMeta::setComment(path, QStringLiteral("Shot at dawn")));
        EXPECT_EQ(FileMeta::comment(path), QString());
        GTEST_SKIP() << "the temporary folder's file system takes no user extended attributes";
    }
    // Accents, a euro sign and a line break make the length in characters differ from that in
    // bytes: 21 characters become 25 bytes of UTF-8.
    const QString text = QString::fromUtf8("Plage de l'\xC3\x89t\xC3\xA9 \xE2\x82\xAC\n2008");
    EXPECT_TRUE(FileMeta::setComment(path, text));
    EXPECT_EQ(FileMeta::comment(path), text);

    char raw[256] = {};
    // The length is compared too, so a stored terminating zero would fail the check. If the call
    // fails, n is -1 and QByteArray reads up to the first zero, which in the cleared buffer gives
    // an empty array.
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), "user.xdg.comment", raw, sizeof raw);
    EXPECT_EQ(QByteArray(raw, int(n)), text.toUtf8()); // the attribute other programs read

    EXPECT_TRUE(FileMeta::setComment(path, QString())); // the empty comment removes it
    EXPECT_EQ(FileMeta::comment(path), QString());
    EXPECT_TRUE(FileMeta::setComment(path, QString())); // removing twice is fine
}

TEST(FileMeta, MissingFilesAreNoError)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone.jpg"));
    EXPECT_FALSE(FileMeta::setComment(missing, QStringLiteral("x")));
    EXPECT_EQ(FileMeta::comment(missing), QString());
    EXPECT_FALSE(FileMeta::creationDate(missing).isValid());
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(FileMeta, CreationDateFallsBackToModification)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, QStringLiteral("a.txt"));
    const QFileInfo info(path);
    const QDateTime created = FileMeta::creationDate(path);
    ASSERT_TRUE(created.isValid());
    // birthTime() is invalid where the file system or platform records no creation time, so the
    // expected value is chosen at run time.
    if (info.birthTime().isValid())
        EXPECT_EQ(created, info.birthTime());
    else
        EXPECT_EQ(created, info.lastModified());
    EXPECT_LE(qAbs(created.secsTo(QDateTime::currentDateTime())), 60);
}

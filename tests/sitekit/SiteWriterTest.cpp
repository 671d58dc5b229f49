#include "sitekit/SiteWriter.h"

#include <QFileInfo>

#include "support/FileBytes.h"

#include "KitFixture.h"

class SiteWriterTest : public KitTest { };

TEST_F(SiteWriterTest, RefusesNamesThatLeaveTheOutputFolder)
{
    const QString site = out(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(site));
    const SiteWriter writer(site);
    struct Case {
        const char* folder;
        const char* name;
    };
    const Case refused[] = {
        { "", "../x" },
        { "", "a/b" },
        { "", ".." },
        { "", "." },
        { "", "" },
        { "", "/etc/x" },
        { "..", "x" },
        { "pages/..", "x" },
        { "/tmp", "x" },
        { "pages//x", "y" },
        { "pages/", "x" },
        { "a/../..", "x" },
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.folder) + " | " + c.name);
        EXPECT_TRUE(writer.filePath(QLatin1String(c.folder), QLatin1String(c.name)).isEmpty());
        EXPECT_FALSE(writer.writeText(QLatin1String(c.folder), QLatin1String(c.name), QStringLiteral("x")));
        EXPECT_FALSE(writer.makeFolder(QLatin1String(c.folder) + QLatin1String("/") + QLatin1String(c.name)));
    }
    // nothing appeared in or beside the output folder
    EXPECT_EQ(
        QDir(m_dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList { QStringLiteral("site") });
    EXPECT_TRUE(QDir(site).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    EXPECT_TRUE(SiteWriter(QStringLiteral("relative/folder")).filePath(QString(), QStringLiteral("a")).isEmpty());
    EXPECT_TRUE(SiteWriter(QString()).filePath(QString(), QStringLiteral("a")).isEmpty());
}

TEST_F(SiteWriterTest, WritesUtf8WithoutMarkAndReplacesWhole)
{
    const SiteWriter writer(m_dir.path());
    ASSERT_TRUE(writer.makeFolder(QStringLiteral("pages/deep")));
    const QString text = QString::fromUtf8("line\rnext\r\n€ Ελ\n");
    ASSERT_TRUE(writer.writeText(
        QStringLiteral("pages/deep"), QStringLiteral("a.html"), text, QStringLiteral("????"), QStringLiteral("HTML")));
    EXPECT_EQ(readBytes(QStringLiteral("pages/deep/a.html")), text.toUtf8());
    ASSERT_TRUE(writer.writeText(QStringLiteral("pages/deep"), QStringLiteral("a.html"), QStringLiteral("short")));
    EXPECT_EQ(readBytes(QStringLiteral("pages/deep/a.html")), QByteArray("short"));
    // a name that looks odd but is one component is fine
    EXPECT_TRUE(writer.writeText(QString(), QStringLiteral("..hidden a:b"), QStringLiteral("x")));
    EXPECT_EQ(readBytes(QStringLiteral("..hidden a:b")), QByteArray("x"));
}

// A page written from its pieces holds the bytes of the joined text, whatever characters stand where the pieces
// meet: a character whose two halves stand in two pieces, and halves without their other half, as UTF-8 gives them.
TEST_F(SiteWriterTest, APageWrittenInPiecesIsTheJoinedText)
{
    const SiteWriter writer(m_dir.path());
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const QString high(1, emoji.at(0));
    const QString low(1, emoji.at(1));
    struct Case {
        const char* name;
        QList<QString> pieces;
    };
    const Case cases[] = {
        { "plain", { QStringLiteral("<html>"), QStringLiteral("rows"), QStringLiteral("</html>\r") } },
        { "beyond ASCII", { QString::fromUtf8("€ "), emoji + QString::fromUtf8(" Ελ"), QString::fromUtf8("é") } },
        { "empty pieces", { QString(), QStringLiteral("only"), QString() } },
        { "nothing", { QString(), QString(), QString() } },
        { "a character split between pieces", { QStringLiteral("a") + high, low + QStringLiteral("b"), QString() } },
        { "a half at the end", { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") + high } },
        { "a half at a start", { QStringLiteral("a"), low + QStringLiteral("b"), QStringLiteral("c") } },
        { "a half before a piece", { high, QStringLiteral("b"), QStringLiteral("c") } },
        { "a replacement character of its own", { QStringLiteral("a") + QChar(0xFFFD), low, QStringLiteral("c") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writer.writeTextPieces(
            QString(), QStringLiteral("page.html"), { c.pieces.at(0), c.pieces.at(1), c.pieces.at(2) }));
        EXPECT_EQ(readBytes(QStringLiteral("page.html")), (c.pieces.at(0) + c.pieces.at(1) + c.pieces.at(2)).toUtf8());
    }
}

TEST_F(SiteWriterTest, ReportsWhatCannotBeWritten)
{
    const SiteWriter writer(m_dir.path());
    // the folder is missing
    EXPECT_FALSE(writer.writeText(QStringLiteral("includes"), QStringLiteral("above.js"), QStringLiteral("x")));
    // a folder stands where the file should go
    ASSERT_TRUE(writer.makeFolder(QStringLiteral("taken")));
    EXPECT_FALSE(writer.writeText(QString(), QStringLiteral("taken"), QStringLiteral("x")));
    // a file stands where the folder should be: no file can go in it, whatever rights the writer has
    ASSERT_TRUE(writeFile(out(QStringLiteral("plain")), "x"));
    EXPECT_FALSE(writer.makeFolder(QStringLiteral("plain")));
    EXPECT_FALSE(writer.writeText(QStringLiteral("plain"), QStringLiteral("a.html"), QStringLiteral("x")));
    EXPECT_EQ(readBytes(QStringLiteral("plain")), QByteArray("x"));
    // an output folder below a file cannot be made
    const SiteWriter underFile(out(QStringLiteral("plain/site")));
    EXPECT_FALSE(underFile.makeFolder(QString()));
    EXPECT_FALSE(underFile.writeText(QString(), QStringLiteral("index.html"), QStringLiteral("x")));
}

TEST_F(SiteWriterTest, CopiesAFileOverAnOldOne)
{
    QTemporaryDir source;
    ASSERT_TRUE(writeFile(source.filePath(QStringLiteral("bg.gif")), "new"));
    ASSERT_TRUE(writeFile(out(QStringLiteral("bg.gif")), "older and longer"));
    const SiteWriter writer(m_dir.path());
    EXPECT_TRUE(writer.copyFile(source.filePath(QStringLiteral("bg.gif")), QString(), QStringLiteral("bg.gif")));
    EXPECT_EQ(readBytes(QStringLiteral("bg.gif")), QByteArray("new"));
    EXPECT_FALSE(writer.copyFile(source.filePath(QStringLiteral("none.gif")), QString(), QStringLiteral("n.gif")));
    EXPECT_FALSE(writer.copyFile(source.filePath(QStringLiteral("bg.gif")), QString(), QStringLiteral("../bg.gif")));
    // copying a file onto itself leaves it whole
    EXPECT_TRUE(writer.copyFile(out(QStringLiteral("bg.gif")), QString(), QStringLiteral("bg.gif")));
    EXPECT_EQ(readBytes(QStringLiteral("bg.gif")), QByteArray("new"));
}

// A picture the project names (background, custom logo, custom button) is copied into the published site only when
// it is a picture of the kind its name claims: any other local file stays where it is.
TEST_F(SiteWriterTest, CopiesOnlyPicturesOfTheKindTheirNameClaims)
{
    QTemporaryDir source;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const auto picture
        = [&](const QString& name, const char* format) { ASSERT_TRUE(image.save(source.filePath(name), format)); };
    picture(QStringLiteral("bg.png"), "PNG");
    // Qt reads GIF but does not write it: a 1 by 1 GIF, byte by byte
    ASSERT_TRUE(writeFile(source.filePath(QStringLiteral("bg.gif")),
        QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,"
                   "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
            43)));
    picture(QStringLiteral("logo.JPG"), "JPEG");
    picture(QStringLiteral("renamed.jpg"), "PNG");
    ASSERT_TRUE(writeFile(source.filePath(QStringLiteral("secret.png")), "password=hunter2"));
    ASSERT_TRUE(writeFile(source.filePath(QStringLiteral("passwd")), "root:x:0:0"));
    ASSERT_TRUE(writeFile(source.filePath(QStringLiteral("page.svg")), "<svg onload=\"alert(1)\"/>"));
    struct Case {
        const char* name;
        bool copied;
    };
    const Case cases[] = {
        { "bg.png", true },
        { "bg.gif", true },
        { "logo.JPG", true },
        { "renamed.jpg", false }, // a picture, but not of the kind its name claims
        { "secret.png", false },
        { "passwd", false },
        { "page.svg", false },
        { "missing.png", false },
    };
    const SiteWriter writer(m_dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(writer.copyPicture(source.filePath(name), QString(), name), c.copied);
        EXPECT_EQ(QFileInfo::exists(out(name)), c.copied);
    }
}

// A folder of the site that is a link is never entered, and a file of the site that is a link to the file being
// copied is not taken for the copy: it is replaced by the site's own file.
TEST_F(SiteWriterTest, NeverWritesOrRemovesThroughALink)
{
    QTemporaryDir outside;
    ASSERT_TRUE(writeFile(outside.filePath(QStringLiteral("bg.gif")), "the user's picture"));
    ASSERT_TRUE(QDir().mkpath(out(QStringLiteral("pages"))));
    ASSERT_TRUE(QFile::link(outside.path(), out(QStringLiteral("images"))));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("bg.gif")), out(QStringLiteral("pages/bg.gif"))));
    const SiteWriter writer(m_dir.path());
    EXPECT_EQ(writer.filePath(QStringLiteral("images"), QStringLiteral("bg.gif")), QString());
    EXPECT_FALSE(writer.makeFolder(QStringLiteral("images")));
    EXPECT_FALSE(writer.writeText(QStringLiteral("images"), QStringLiteral("bg.gif"), QStringLiteral("x")));
    EXPECT_FALSE(writer.copyFile(out(QStringLiteral("pages/bg.gif")), QStringLiteral("images"), QStringLiteral("a")));
    EXPECT_FALSE(writer.removeFile(QStringLiteral("images"), QStringLiteral("bg.gif")));

    EXPECT_TRUE(
        writer.copyFile(outside.filePath(QStringLiteral("bg.gif")), QStringLiteral("pages"), QStringLiteral("bg.gif")));
    EXPECT_FALSE(QFileInfo(out(QStringLiteral("pages/bg.gif"))).isSymLink());
    EXPECT_EQ(readBytes(QStringLiteral("pages/bg.gif")), QByteArray("the user's picture"));
    EXPECT_TRUE(writer.removeFile(QStringLiteral("pages"), QStringLiteral("bg.gif")));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("pages/bg.gif"))));
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files), QStringList { QStringLiteral("bg.gif") });
    EXPECT_EQ(contents(outside.filePath(QStringLiteral("bg.gif"))), QByteArray("the user's picture"));
}

/*
 * Tests the folders, the logo file and the logo bar that a build makes in its output folder. Each
 * test sets the fixture's prefs, calls the functions under test and then looks at the files on
 * disk and at the messages gathered. FolderCreate and LogoCreate write to disk, while CreateBar
 * fills the two strings of a PageFrame, so the logo tests check the picture and the markup that
 * names it separately.
 */
#include "imaging/OutputFolders.h"

#include "WriterFixture.h"
#include "sitekit/SiteRun.h"
#include "support/QtPrinters.h"

#include <QFileInfo>
#include <QImageReader>

TEST_F(WriterTest, FoldersAreMadeAndKeptOnASecondBuild)
{
    prefs.outputFolder = prefs.outputFolder + QStringLiteral("/fresh");
    QDir().mkpath(prefs.outputFolder);
    FolderCreate(SiteRun::forOneWriter());
    QFile keep(out(QStringLiteral("images/keep.jpg")));
    // Opening for writing makes no parent folder, so this also proves that the first FolderCreate
    // made images.
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    FolderCreate(SiteRun::forOneWriter());
    for (const char* f : { "images", "thumbnails", "pages", "scripts", "includes" })
        EXPECT_TRUE(QFileInfo(out(QLatin1String(f))).isDir()) << f;
    EXPECT_TRUE(QFileInfo::exists(keep.fileName()));
    EXPECT_TRUE(messages().messages.isEmpty());
}

TEST_F(WriterTest, LogoFileAndLogoBar)
{
    QImage custom(120, 60, QImage::Format_RGB32);
    custom.fill(Qt::red);
    const QString customPath = fixture(QStringLiteral("my \"logo\" #1.png"), custom, "png");
    // One choice of logo and link, with the markup expected in frame.create and whether
    // wcreated.jpg must be on disk. A null create stands for no bar, as QString compares null and
    // empty as equal.
    struct Case {
        const char* pop;
        const char* link;
        QString create;
        bool builtInFile;
    };
    const QString cr = QStringLiteral("\r");
    // "0" shows the built-in logo and "2" the custom one at its own 120 x 60, while "1" and an
    // empty choice give no bar yet still write wcreated.jpg. In the custom name each quote becomes
    // an underscore on disk; the address then also escapes the spaces as %20 and # as %23, since a
    // bare # would start a fragment.
    const Case cases[] = {
        { "0", "https://example.org/?a=1&b=\"2\"",
            QStringLiteral(
                "<br>  \r<table  class=\"LogoTable\" border= \"1\" width=\"250\" align=\"center\">  <tr>"
                "<td><a href=\"https://example.org/?a=1&amp;b=&quot;2&quot;\"><img src=\"wcreated.jpg\" "
                "width=\"250\" height=\"75\" border=\"0\" alt=\"Created with Kestrix\" ></a></td>\r</tr> </table> \r"),
            true },
        { "0", "",
            QStringLiteral("<br>  \r<table  class=\"LogoTable\" border= \"1\" width=\"250\" align=\"center\">  "
                           "<tr><td><a href=\"\"><img src=\"wcreated.jpg\" width=\"250\" height=\"75\" "
                           "border=\"0\" alt=\"Created with Kestrix\" ></a></td>\r</tr> </table> \r"),
            true },
        { "2", "x.html",
            QStringLiteral("<br>  \r<table  class=\"LogoTable\" border= \"1\" width=\"120\" align=\"center\">  <tr>"
                           "<td><a href=\"x.html\"><img src=\"my%20_logo_%20%231.png\" width=\"120\" "
                           "height=\"60\" border=\"0\" alt=\"x.html\" ></a></td>\r</tr> </table> \r"),
            false },
        { "1", "x.html", QString(), true },
        { "", "x.html", QString(), true },
    };
    PageFrame frame; // the frame a build makes, the bar of each case made into it afresh
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "LogoPop '" << c.pop << "'");
        // The case before may have left this file, which would make the custom case, where it must
        // be absent, fail.
        QFile::remove(out(QStringLiteral("wcreated.jpg")));
        prefs.LogoPop = QLatin1String(c.pop);
        prefs.CustomLogoLink = QLatin1String(c.link);
        prefs.CustomLogoPath = customPath;
        prefs.CustomLogoCanvas = custom;
        LogoCreate(SiteRun::forOneWriter());
        CreateBar(siteRun, frame);
        EXPECT_EQ(frame.create, c.create);
        // Create2 differs only in the picture's address, which climbs one folder; the link's href
        // stays as it was given.
        QString create2 = c.create;
        create2.replace(QStringLiteral("<img src=\""), QStringLiteral("<img src=\"../"));
        EXPECT_EQ(frame.Create2, create2);
        EXPECT_EQ(QFileInfo::exists(out(QStringLiteral("wcreated.jpg"))), c.builtInFile);
        if (c.builtInFile) {
            QImageReader reader(out(QStringLiteral("wcreated.jpg")));
            EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        } else {
            // The copy's name holds no character that FAT or NTFS refuse; the bar names the same file.
            EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("my _logo_ #1.png"))));
        }
    }
    // Must hold before the last step, which compares the whole list with a single message.
    EXPECT_TRUE(messages().messages.isEmpty()) << qPrintable(messages().messages.join(QLatin1Char('|')));

    // A custom choice without its picture: the bar of the earlier build does not stay.
    prefs.LogoPop = QStringLiteral("2");
    // CustomLogoPath still names an existing file, so the null canvas alone brings on the error.
    prefs.CustomLogoCanvas = QImage();
    CreateBar(siteRun, frame);
    EXPECT_EQ(messages().messages, QStringList { QStringLiteral("Error on CreateBar") });
    EXPECT_TRUE(frame.create.isEmpty());
    EXPECT_TRUE(frame.Create2.isEmpty());
}

// A custom logo that is no picture (any local file the project names) is not copied into the published site.
TEST_F(WriterTest, CustomLogoThatIsNoPictureIsNotPublished)
{
    // The name ends in .png but the content is text, so a check by extension would let it through.
    const QString notPicture = sources() + QStringLiteral("/logo.png");
    QFile file(notPicture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ssh-rsa AAAA private");
    // Closing flushes the buffered bytes, so LogoCreate finds the text rather than an empty file.
    file.close();
    prefs.LogoPop = QStringLiteral("2");
    prefs.CustomLogoPath = notPicture;
    LogoCreate(SiteRun::forOneWriter());
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("logo.png"))));
}

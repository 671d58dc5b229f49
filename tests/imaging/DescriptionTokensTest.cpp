/*
 * Checks how CreateNewDesc replaces tokens in a text with facts about a picture: its name, size,
 * dimensions, type, date and EXIF values. Each test prepares a file or a path with the WriterTest
 * fixture, expands a text for that path and compares the result. Where both targets are asked for,
 * the page form has markup characters escaped and the picture form has them verbatim. The cases
 * also pin what stays in the text when no value can be had, and which messages the expansion
 * leaves behind.
 */
#include "imaging/DescriptionTokens.h"

#include "WriterFixture.h"
#include "support/QtPrinters.h"
#include "support/RequirePeer.h"

#include <QFileInfo>
#include <QLocale>

TEST_F(WriterTest, TokensExpandFromTheFileAndItsExif)
{
    KX_REQUIRE_PEER(installed("exiv2"), "exiv2");
    const QString path = fixture(QStringLiteral("IMG 7.jpg"), quadrants(64, 48));
    // The camera's texts are anybody's: markup in them must stay text on a page.
    run(QStringLiteral("exiv2"),
        { QStringLiteral("-M"), QStringLiteral("set Exif.Image.Model <b>Cam & \"Co\"</b>"), QStringLiteral("-M"),
            QStringLiteral("set Exif.Photo.ApertureValue Rational 4/1"), path });
    // Taken only after exiv2 has written its tags, because tagging changes the byte count that the
    // size token reports.
    const QString size = fileSizeText(QFileInfo(path).size());
    struct Case {
        const char* text;
        QString page;
        QString picture;
    };
    // Token names match in any letter case, the EXIF prefix included, while a metadata name that
    // is not found leaves its token in the text unchanged.
    const Case cases[] = {
        { "", QString(), QString() },
        { "no tokens at all", QStringLiteral("no tokens at all"), QStringLiteral("no tokens at all") },
        { "<!--ZippetFileName--> / <!--zippetfilename-->", QStringLiteral("IMG 7.jpg / IMG 7.jpg"),
            QStringLiteral("IMG 7.jpg / IMG 7.jpg") },
        { "<!--ZippetFileNameNoExtension-->", QStringLiteral("IMG 7"), QStringLiteral("IMG 7") },
        { "<!--ZippetImgWidth-->x<!--ZIPPETIMGHEIGHT-->", QStringLiteral("64x48"), QStringLiteral("64x48") },
        { "<!--ZippetFileSize-->", size, size },
        { "<!--ZippetFileType-->", QStringLiteral("image/jpeg"), QStringLiteral("image/jpeg") },
        { "by <!--EXIF...Model-->", QStringLiteral("by &lt;b&gt;Cam &amp; &quot;Co&quot;&lt;/b&gt;"),
            QStringLiteral("by <b>Cam & \"Co\"</b>") },
        { "<!--exif...model-->", QStringLiteral("&lt;b&gt;Cam &amp; &quot;Co&quot;&lt;/b&gt;"),
            QStringLiteral("<b>Cam & \"Co\"</b>") },
        // The metadata names keep their own spelling.
        { "<!--EXIF...AperatureValue-->", QString(), QString() },
        { "<!--EXIF...NoSuchKey-->", QStringLiteral("<!--EXIF...NoSuchKey-->"),
            QStringLiteral("<!--EXIF...NoSuchKey-->") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QLatin1String(c.text);
        const QString page = CreateNewDesc(path, text, TokenTarget::Page);
        const QString picture = CreateNewDesc(path, text, TokenTarget::Picture);
        // The empty strings in this row are not compared: the token must be gone and some text
        // must stand in its place, whatever its wording.
        if (QLatin1String(c.text) == QLatin1String("<!--EXIF...AperatureValue-->")) {
            EXPECT_FALSE(page.contains(QStringLiteral("<!--"))) << qPrintable(page);
            EXPECT_FALSE(page.isEmpty());
            continue;
        }
        EXPECT_EQ(page, c.page);
        EXPECT_EQ(picture, c.picture);
    }
    // Looked at once after the loop, so no row, not even the unknown key, may have reported a
    // problem.
    EXPECT_TRUE(messages().messages.isEmpty());
    // The date comes from the file's last modification, in the system locale's long format.
    EXPECT_EQ(CreateNewDesc(path, QStringLiteral("<!--ZippetCreationDate-->")),
        QLocale::system().toString(QFileInfo(path).lastModified().date(), QLocale::LongFormat));
}

TEST_F(WriterTest, TokensWithoutAPictureStayInTheText)
{
    // A file that exists and has a size but cannot be decoded as an image, in spite of its
    // extension.
    QFile notPicture(sources() + QStringLiteral("/notes.jpg"));
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("plain text");
    notPicture.close();
    struct Case {
        QString path;
        const char* text;
        QString expected;
        QStringList messages;
    };
    // An empty path or an absent file leaves the tokens standing. An undecodable file turns both
    // dimension tokens into nothing and yields one message, not two; its size is still known, 10
    // bytes / 1024 = 0.0098, shown as .01 kb.
    const Case cases[] = {
        // No file: the merchant's text is kept whole, the tokens stay invisible comments.
        { QString(), "Gift <!--ZippetFileName--> card", QStringLiteral("Gift <!--ZippetFileName--> card"), {} },
        { QString(), "<!--EXIF...Model-->", QStringLiteral("<!--EXIF...Model-->"), {} },
        { sources() + QStringLiteral("/gone.jpg"), "<!--ZippetFileSize-->", QStringLiteral("<!--ZippetFileSize-->"),
            {} },
        { notPicture.fileName(), "[<!--ZippetImgWidth-->][<!--ZippetImgHeight-->]", QStringLiteral("[][]"),
            { QStringLiteral("unable to open picture") } },
        { notPicture.fileName(), "<!--ZippetFileSize-->", QStringLiteral(".01 kb"), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Clearing first lets each row state its full list of messages, free of those from the row
        // before.
        messages().clear();
        EXPECT_EQ(CreateNewDesc(c.path, QLatin1String(c.text)), c.expected);
        EXPECT_EQ(messages().messages, c.messages);
    }
    // 1536 / 1024 = 1.5, a fraction that needs no rounding.
    EXPECT_EQ(fileSizeText(1536), QStringLiteral("1.5 kb"));
}

TEST_F(WriterTest, FileNameTokensStayTextOnAPage)
{
    // A picture's file name is anybody's text, like its metadata: a name that looks like markup shows as text.
    const QString path = fixture(QStringLiteral("<img src=x onerror=alert(1)>.jpg"), quadrants(16, 16));
    const QString text = QStringLiteral("<!--ZippetFileName--> | <!--ZippetFileNameNoExtension-->");
    // Both name tokens have to be escaped on their own; the page form differs from the picture
    // form only in its angle brackets.
    EXPECT_EQ(CreateNewDesc(path, text, TokenTarget::Page),
        QStringLiteral("&lt;img src=x onerror=alert(1)&gt;.jpg | &lt;img src=x onerror=alert(1)&gt;"));
    EXPECT_EQ(CreateNewDesc(path, text, TokenTarget::Picture),
        QStringLiteral("<img src=x onerror=alert(1)>.jpg | <img src=x onerror=alert(1)>"));
}

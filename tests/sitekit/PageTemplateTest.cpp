/*
 * Follows a page template from its file to a finished page. loadCustom reads the choice from prefs
 * and cuts the text at its placeholder comments into seven segments of the frame passed in;
 * createbodycustom1 takes a template's own body tag out of a segment; PageTemplate::assemble joins
 * the segments with title, scripts and content. Loading fills the test's own frame, whereas
 * assembly takes the segments from the frame given to the run with setFrame, which therefore has
 * to come first. A failed load returns false and leaves a message in the notifier.
 */
#include "sitekit/PageTemplate.h"

#include "KitFixture.h"
#include "support/TestRun.h"

#include <utility>

#include <sys/stat.h>

class PageTemplateTest : public KitTest {
protected:
    // The frame the template is loaded into, as a build's frame is before the run gets it.
    PageFrame m_frame;
    // Lists the segments in page order, not by number: body7 is the text between the title and
    // head placeholders and so comes second.
    QStringList segments() const
    {
        const PageFrame& m = m_frame;
        return { m.body1, m.body7, m.body2, m.body3, m.body4, m.body5, m.body6 };
    }
    // Writes a template and selects it, which takes both boxes and the path. The ASSERT leaves
    // just this helper if the write fails, so the calling test goes on with its previous settings.
    void useCustom(const QByteArray& bytes, const QString& name = QStringLiteral("template.html"))
    {
        const QString path = m_dir.filePath(name);
        ASSERT_TRUE(writeFile(path, bytes));
        prefs.BasicBox = false;
        prefs.CustomBox = true;
        prefs.CustomPathField = path;
    }
};

TEST_F(PageTemplateTest, BuiltInTemplateCutsIntoTheSevenSegments)
{
    prefs.BasicBox = true;
    prefs.CustomPathField = QStringLiteral("/no/such/template.html"); // ignored with the built-in choice
    EXPECT_TRUE(testRun().loadCustom(m_frame));
    const QStringList expected = {
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\" "
                       "\"http://www.w3.org/TR/REC-html40/loose.dtd\">\r\r<html lang=\"en\">\r<head>\r<title>"),
        QStringLiteral("</title>\r"),
        QStringLiteral("\r</head>\r"),
        QStringLiteral("\r<div align=\"center\">\r"),
        QStringLiteral("\r</div>\r<br>\r"),
        QStringLiteral("\r<div align=\"center\"> \r  "),
        QStringLiteral("\r  <p>&nbsp;</p>\r</div>\r</body>\r</html>\r"),
    };
    EXPECT_EQ(segments(), expected);
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

TEST_F(PageTemplateTest, CustomTemplatesCut)
{
    // The seven entries of segments stand in page order, the order the helper segments() returns.
    struct Case {
        const char* name;
        QByteArray file;
        QStringList segments;
    };
    // Placeholders match in any letter case and with blanks before the closing dashes.
    // Neighbouring placeholders give an empty segment, as between ZippetBody and ZippetHeader in
    // the first row. Without a title placeholder body1 is empty and the text up to ZippetHead
    // falls to body7. Line ends stay as the file has them. The last row has a byte that is not
    // valid UTF-8 and is read as Latin-1; it also shows that a template with just some of the
    // placeholders still loads.
    const Case cases[] = {
        { "blanks and letter case vary",
            "<html><head><title><!--zippettitle--></title><!--ZippetHead   --></head>\n<body bgcolor=red>"
            "<!--ZIPPETBODY --><!--ZippetHeader-->X<!--ZippetTable -->Y<!--ZippetFooter-->\n</body></html>",
            { "<html><head><title>", "</title>", "</head>\n<body bgcolor=red>", "", "X", "Y", "\n</body></html>" } },
        { "title placeholder missing",
            "<head><!--ZippetHead--></head><body><!--ZippetBody--><!--ZippetHeader--><!--ZippetTable-->"
            "<!--ZippetFooter--></body>",
            { "", "<head>", "</head><body>", "", "", "", "</body>" } },
        { "carriage returns only",
            "<html>\r<title><!--ZippetTitle --></title>\r<!--ZippetHead -->\r<body class=a><div>\r"
            "<!--ZippetBody  -->\r<!--ZippetHeader-->\r<!--ZippetTable -->\r<!--ZippetFooter-->\r</html>\r",
            { "<html>\r<title>", "</title>\r", "\r<body class=a><div>\r", "\r", "\r", "\r", "\r</html>\r" } },
        { "CR LF line ends",
            "<title><!--ZippetTitle --></title>\r\n<!--ZippetHead -->\r\n<!--ZippetBody -->\r\n"
            "<!--ZippetHeader-->\r\n<!--ZippetTable -->\r\n<!--ZippetFooter-->\r\n",
            { "<title>", "</title>\r\n", "\r\n", "\r\n", "\r\n", "\r\n", "\r\n" } },
        { "ISO Latin-1 file", "<title>Caf\xE9<!--ZippetTitle--></title><!--ZippetHead--><!--ZippetBody-->",
            { "<title>Caf\xC3\xA9", "</title>", "", "", "", "", "" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One frame serves all rows, so a segment that comes out empty has to be emptied by the
        // load and not keep the previous row's text.
        useCustom(c.file);
        EXPECT_TRUE(testRun().loadCustom(m_frame));
        QStringList want;
        for (const QString& s : c.segments)
            want << s;
        EXPECT_EQ(segments(), want);
        EXPECT_FALSE(prefs.CustomPathField.isEmpty());
        EXPECT_TRUE(testNotifier().messages.isEmpty());
    }
}

TEST_F(PageTemplateTest, TemplateWithoutPlaceholdersFallsBackToTheBuiltInOne)
{
    const QString message = QStringLiteral(
        "Make sure that the following comments are in your custom template\rZippetTitle\rZippetHead\rZippetBody\r"
        "ZippetHeader\rZippetTable\rZippetFooter\rSee the Readme for more information.\r"
        "Insert the above tags and choose try again.");
    struct Case {
        const char* name;
        bool makeFile;
        QByteArray file;
    };
    // A missing file is treated like one without placeholders: same message, same fallback.
    const Case cases[] = {
        { "no placeholder", true, "<html><body>plain page</body></html>" },
        { "empty file", true, "" },
        { "missing file", false, "" },
    };
    // The built-in template is loaded first to get the segments that each fallback is compared
    // with.
    prefs.BasicBox = true;
    ASSERT_TRUE(testRun().loadCustom(m_frame));
    const QStringList builtIn = segments();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.makeFile) {
            useCustom(c.file);
        } else {
            prefs.BasicBox = false;
            prefs.CustomBox = true;
            prefs.CustomPathField = m_dir.filePath(QStringLiteral("gone.html"));
        }
        const QString chosen = prefs.CustomPathField;
        // This load goes on with the built-in template; the project keeps the merchant's choice, so the next load
        // tells again.
        for (int load = 0; load < 2; ++load) {
            testNotifier().clear();
            // The frame may still hold the built-in text from before, so one segment is emptied to
            // prove that the load fills it again.
            m_frame.body7.clear();
            // False means that the chosen template was not used; the frame is complete all the
            // same, with the built-in text.
            EXPECT_FALSE(testRun().loadCustom(m_frame));
            EXPECT_EQ(testNotifier().messages, QStringList { message });
            EXPECT_EQ(segments(), builtIn);
            EXPECT_EQ(prefs.CustomPathField, chosen);
            EXPECT_FALSE(prefs.BasicBox);
            EXPECT_TRUE(prefs.CustomBox);
        }
    }
}

TEST_F(PageTemplateTest, UnreadableTemplateKeepsTheEarlierSegments)
{
    // Fills the frame first, so that there are segments for the failed loads to leave alone.
    prefs.BasicBox = true;
    ASSERT_TRUE(testRun().loadCustom(m_frame));
    const QStringList before = segments();
    prefs.BasicBox = false;
    prefs.CustomBox = true;
    // A folder cannot be read as a template, and a named pipe would keep the build waiting for good.
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.html"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const auto& [file, why] :
        { std::pair { m_dir.path(), "is a folder" }, std::pair { pipe, "is a named pipe" } }) {
        SCOPED_TRACE(why);
        testNotifier().clear();
        prefs.CustomPathField = file;
        EXPECT_FALSE(testRun().loadCustom(m_frame));
        // Unlike the message about placeholders, this one names the path and what kind of thing
        // was found there.
        EXPECT_EQ(testNotifier().messages,
            QStringList { QStringLiteral("An Error occurred in Load Custom\n\nThe file \"%1\" %2, not a file.")
                              .arg(file, QLatin1String(why)) });
        EXPECT_EQ(segments(), before);
    }
}

TEST_F(PageTemplateTest, TemplateBodyTagIsRemovedOnlyForACustomTemplate)
{
    struct Case {
        const char* name;
        bool custom;
        const char* in;
        const char* out;
    };
    // The cut runs from the body tag to the end of its line, be that CR or LF, and the line end
    // itself stays: a head line, the tag with its div and a next line leave two CRs in a row.
    // CreateBodyCustom carries this same stretch over into the merged tag, so the div is not lost
    // and the page does not get two body tags. A second body tag is left in place.
    const Case cases[] = {
        { "built-in choice", false, "\r<body class=a>\r", "\r<body class=a>\r" },
        { "no body tag", true, "\r</head>\r", "\r</head>\r" },
        { "tag and div on one CR line", true, "</head>\r<body class=a><div id=x>\rnext <b>line</b>\r",
            "</head>\r\rnext <b>line</b>\r" },
        { "CR LF lines", true, "</head>\r\n<BODY onload=\"go()\">\r\n<p>x</p>", "</head>\r\n\r\n<p>x</p>" },
        { "only the first tag goes", true, "<body a>\n<body b>", "\n<body b>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.CustomBox = c.custom;
        prefs.CustomPathField = QStringLiteral("/some/template.html");
        EXPECT_EQ(testRun().createbodycustom1(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
    prefs.CustomBox = true;
    // The box alone is not enough: with an empty path no custom template is in use, and the text
    // comes back unchanged.
    prefs.CustomPathField.clear();
    EXPECT_EQ(testRun().createbodycustom1(QStringLiteral("<body a>")), QStringLiteral("<body a>"));
}

TEST_F(PageTemplateTest, PageAssemblyOrder)
{
    // Each piece is a bracketed mark, so the expected text shows the order directly. Some marks
    // carry blanks or line ends to make trimming visible.
    PageFrame shared;
    shared.body1 = QStringLiteral(" [1] ");
    shared.body7 = QStringLiteral(" [7]\r");
    shared.body2 = QStringLiteral("\r[2]\r");
    shared.body3 = QStringLiteral("[3]");
    shared.body4 = QStringLiteral("[4]");
    shared.body5 = QStringLiteral("[5]");
    shared.body6 = QStringLiteral("[6]");
    shared.headHTML = QStringLiteral("[head]");
    shared.hbody = QStringLiteral("[h]");
    shared.hbodyend = QStringLiteral("[/h]");
    shared.fbody = QStringLiteral("[f]");
    shared.fbodyend = QStringLiteral("[/f]");
    shared.create = QStringLiteral("[logo]");
    shared.Create2 = QStringLiteral("[logo2]");
    testRun().setFrame(shared);
    shoppingcart.PreprocessingText = QStringLiteral("<?php /*pre*/ ?>");

    PageTemplate::Frame frame;
    frame.title = QStringLiteral("Title");
    frame.scripts = QStringLiteral(" [js] ");
    frame.bodyTag = QStringLiteral("<body>\r");
    frame.content = QStringLiteral("[content]");
    // Trimming strips the pieces, so " [1] " meets the title as [1]Title. The line ends that
    // remain around [2] and the body tag are the ones assemble adds itself.
    frame.trimPieces = true;
    EXPECT_EQ(PageTemplate::assemble(testRun(), frame),
        QStringLiteral("<?php /*pre*/ ?>[1]Title[7][head]<LINK href=\"KVRDefault.css\" type=\"text/css\" "
                       "rel=\"stylesheet\">\r[js][2]\r<body>\r[3]\r[h]\r<SCRIPT language=\"JavaScript\" "
                       "SRC=\"includes/above.js\"></SCRIPT>\r[/h][4]\r[content][5]\r[f]\r<SCRIPT "
                       "language=\"JavaScript\" SRC=\"includes/below.js\"></SCRIPT>\r[/f]\r[logo]\r[6]"));

    // One folder down, the style sheet and both include scripts get one step up in their paths,
    // and the logo block comes from Create2 instead of create.
    frame.depth = 1;
    // Server code goes after the preprocessing text and still ahead of the first markup.
    frame.serverCode = QStringLiteral("<?php /*mail*/ ?>");
    const QString down = PageTemplate::assemble(testRun(), frame);
    EXPECT_TRUE(down.startsWith(QStringLiteral("<?php /*pre*/ ?><?php /*mail*/ ?>[1]")));
    EXPECT_TRUE(down.contains(QStringLiteral("href=\"../KVRDefault.css\"")));
    EXPECT_TRUE(down.contains(QStringLiteral("SRC=\"../includes/above.js\"")));
    EXPECT_TRUE(down.contains(QStringLiteral("SRC=\"../includes/below.js\"")));
    EXPECT_TRUE(down.contains(QStringLiteral("[/f]\r[logo2]\r[6]")));

    // untrimmed, scripts before the head block, no style-sheet link: the search page's form
    PageTemplate::Frame search;
    search.title = QStringLiteral("T");
    search.beforeHead = QStringLiteral("[search]");
    search.cssLink = false;
    search.bodyTag = QStringLiteral("<body>");
    // Without trimming, the segment's own line end and the added one both stay, which gives two
    // CRs after [2]. The blanks around [1] and [7] also remain beside the title.
    EXPECT_TRUE(PageTemplate::assemble(testRun(), search)
                    .startsWith(QStringLiteral("<?php /*pre*/ ?> [1] T [7]\r[search][head]\r[2]\r\r<body>\r[3]\r")));
}

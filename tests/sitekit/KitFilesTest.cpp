/*
 * Checks the small files and texts that accompany a generated site: include scripts, the style
 * sheet, output file names, the currency sign and the e-mail link. Tests put their settings into
 * the globals prefs and shoppingcart, let the shared testRun() do the work, then read the result
 * back from the temporary output folder or from the return value. Failures arrive as messages in
 * testNotifier(), which collects them; that is why a test confirms the notifier is empty before it
 * provokes an error and compares the whole message list.
 */
#include "KitFixture.h"
#include "imaging/EmailAFriendLink.h"
#include "support/RequirePeer.h"
#include "support/ProductLists.h"
#include "support/TestRun.h"

class KitFilesTest : public KitTest {
protected:
    // What the statement of an include script writes into a page, as node runs it (the tests ask for node first).
    QString writtenByScript(const QString& file)
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        // A stub document gathers what the file writes, and JSON.stringify returns it quoted and
        // escaped, so line ends and backslashes stay visible. Expected texts must be JSON literals
        // as well: one backslash in the page shows up as two.
        const QByteArray script = "let out = ''; const document = { write: (s) => { out += s; } };\n" + readBytes(file)
            + "\nprocess.stdout.write(JSON.stringify(out));\n";
        int code = -1;
        QByteArray errors;
        // The lone dash makes node take its program from standard input, so no temporary script
        // file is needed.
        const QByteArray json = runProgram(node, { QStringLiteral("-") }, script, &code, &errors);
        EXPECT_EQ(code, 0) << errors.toStdString();
        return QString::fromUtf8(json);
    }
};

TEST_F(KitFilesTest, IncludeScriptsWriteTheTextsOnOneLine)
{
    KX_REQUIRE_PEER(installed("node"), "node");
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("includes")));
    // The file exists beforehand, so the writer has to replace it; with appending, the old text
    // would stay in front and the startsWith check would fail.
    ASSERT_TRUE(writeFile(out(QStringLiteral("includes/above.js")), "old text that is longer than the new one"));
    // The header mixes a bare line feed, a typed backslash followed by n, and a CR LF pair. The
    // two real line ends become one break tag apiece, while the typed backslash has to survive as
    // plain text.
    prefs.HeaderField = QString::fromUtf8("Welcome to <a href=\"shop.html\">Tom's shop</a>\nline 2\\n\r\nCafé €");
    prefs.FooterField.clear();
    testRun().CreateAboveFile();
    testRun().CreateBelowFile();
    EXPECT_TRUE(testNotifier().messages.isEmpty());

    const QString above = read(QStringLiteral("includes/above.js"));
    EXPECT_TRUE(above.startsWith(QStringLiteral("document.write(\"")));
    EXPECT_TRUE(above.endsWith(QStringLiteral("\")\n")));
    // The single line feed is the closing one. A raw line break inside the quoted string would be
    // a JavaScript syntax error and the page would lose its header.
    EXPECT_EQ(above.count(QLatin1Char('\n')), 1);
    EXPECT_FALSE(above.contains(QLatin1Char('\r')));
    // An empty footer still gives a valid script that writes an empty string, not a missing or
    // empty file.
    EXPECT_EQ(read(QStringLiteral("includes/below.js")), QStringLiteral("document.write(\"\")\n"));

    const QString written = writtenByScript(QStringLiteral("includes/above.js"));
    // markup stays markup, the apostrophe shows as one, every line end is a <BR>
    EXPECT_EQ(written,
        QStringLiteral("\"Welcome to <a href=\\\"shop.html\\\">Tom&#39;s shop</a><BR>line 2\\\\n<BR>"
                       "Caf&#233; &#8364;\""));
}

TEST_F(KitFilesTest, IncludeScriptWithoutIncludesFolderIsReported)
{
    // The fixture's folder starts empty and this test leaves out the mkpath of the one above, so
    // there is no includes folder to write into.
    testRun().CreateAboveFile();
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("error in Create Above Text File") });
}

TEST_F(KitFilesTest, StyleSheetIsTheSameOnEveryBuild)
{
    QString expected = QStringLiteral(
        ".SubMenuText {\n FONT: bolder normal 12px Verdana, Arial, Helvetica, sans-serif;\n white-space: nowrap;\n"
        " text-decoration: none;\n}\n"
        ".tables {\n background: #CCCCCC;\n margin: 4px;\n padding: 3px;\n border: medium ridge #666666;\n"
        " font-family: Arial, Helvetica, sans-serif;\n word-spacing: normal;\n letter-spacing: normal;\n"
        " text-align: center;\n font-size: smaller;\n font-style: normal;\n}\n"
        ".tablesLeft {\n background: #CCCCCC;\n margin: 2px;\n padding: 3px;\n border: medium ridge #666666;\n"
        " font-family: Arial, Helvetica, sans-serif;\n word-spacing: normal;\n letter-spacing: normal;\n"
        " text-align: left;\n font-size: smaller;\n font-style: normal;\n}\n\n");
    // These selectors follow the three fixed rules in exactly this order, with an empty body. They
    // are the sixteen items counted further down, so a new built-in item changes both this list
    // and that number.
    for (const char* selector : { "tr.TopicLine", "tr.COproductLine", "td.COproductName", "tr.COSalesLine",
             "tr.COProcessfeeLine", "tr.COShippingLine", "tr.COTotalLine", "table.COMainTable", "tr.COTableBottomRow",
             "tr.COTableBottomEmptyRow", "table.COshipTable", "tr.COEmptyCartLine", "table.LogoTable", "body.htmlbody",
             "body.Bodyindividual", "body.BodyNoJS" })
        expected += QLatin1String(selector) + QStringLiteral(" {\n\n}\n");

    ASSERT_TRUE(writeFile(out(QStringLiteral("KVRDefault.css")), "edited by hand"));
    testRun().CreateCSSsheet1();
    EXPECT_EQ(read(QStringLiteral("KVRDefault.css")), expected);
    // A second build on the same run must give the same text; items added to a list that was not
    // emptied first would show up twice.
    testRun().CreateCSSsheet1();
    EXPECT_EQ(read(QStringLiteral("KVRDefault.css")), expected);
    CSSfunctionsModule::ItemList builtIn;
    builtIn.CSSloadItemListAtStartup();
    EXPECT_EQ(builtIn.items.size(), 16);
    EXPECT_TRUE(testNotifier().messages.isEmpty());

    // A folder that does not exist makes the write fail, which has to be reported and not passed
    // over.
    prefs.outputFolder = out(QStringLiteral("missing/folder"));
    testRun().CreateCSSsheet1();
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("error in createCSSSheet in main1") });
}

TEST_F(KitFilesTest, StyleItems)
{
    CSSfunctionsModule::ItemList list;
    // A selector of nothing but blanks is dropped even when it comes with a style, so no rule
    // without a selector reaches the sheet.
    list.CSSaddatStartup(QStringLiteral("   "), QStringLiteral("color: red;"));
    list.CSSaddatStartup(QString(), QString());
    EXPECT_TRUE(list.items.isEmpty());
    // The leading blank stays in the output: the name is tested for being blank but stored
    // untrimmed.
    list.CSSaddatStartup(QStringLiteral(" p.x"), QStringLiteral("color: red\nmargin: 0"));
    EXPECT_EQ(list.AddCssItem(0), QStringLiteral(" p.x {\ncolor: red\nmargin: 0\n}\n"));
    // One item is in the list, so index 1 is past the end and gives an empty string.
    EXPECT_EQ(list.AddCssItem(1), QString());
}

TEST(OutputNames, NamesWithoutTheirExtension)
{
    // The cut is at the last dot, so a.b.c keeps a.b. A name without a dot is unchanged, and one
    // whose sole dot comes first ends up empty.
    const std::pair<const char*, const char*> plain[] = {
        { "photo.jpg", "photo" },
        { "a.b.c", "a.b" },
        { "photo", "photo" },
        { "end.", "end" },
        { ".hidden", "" },
    };
    for (const auto& [name, result] : plain) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SiteRun::GetFileNameNoSuffixWOextension(QString::fromUtf8(name)), QString::fromUtf8(result));
    }
}

TEST_F(KitFilesTest, CheckDollarRemovesTheEuroSign)
{
    // Each euro character goes, and nothing else: "EUR" keeps the blank that stood before the
    // sign, and a dollar sign passes through.
    const std::pair<const char*, const char*> cases[] = {
        { "\xE2\x82\xAC", "" },
        { "EUR \xE2\x82\xAC", "EUR " },
        { "$", "$" },
        { "\xE2\x82\xAC\xE2\x82\xAC", "" },
        { "", "" },
    };
    for (const auto& [sign, result] : cases) {
        SCOPED_TRACE(sign);
        prefs.dollars = QString::fromUtf8(sign);
        // Has to follow the assignment to prefs.dollars, because the run works on values taken
        // from the project at this moment. CheckDollar then changes that copy and not the project.
        testRun().values = BuildContext::ofProject(liveProject()); // a run with values of its own
        testRun().CheckDollar();
        EXPECT_EQ(testRun().context().currencySign, QString::fromUtf8(result));
        EXPECT_EQ(prefs.dollars, QString::fromUtf8(sign)) << "the project keeps its sign";
    }
}

TEST_F(KitFilesTest, EmailAFriendLink)
{
    shoppingcart.EAFsendButton = QStringLiteral("Email a Friend");
    // The products cover a name with an image extension, a name with neither extension nor
    // description, and a picture path of one blank, which counts as no picture.
    testRun().products = {
        productNamed(QStringLiteral("Red shirt.png"), QStringLiteral("/photos/Red shirt.png"),
            QStringLiteral("Size M & L, \"cotton\" #1")),
        productNamed(QStringLiteral("x"), QStringLiteral("/photos/x")),
        productNamed(QStringLiteral("Gift card"), QStringLiteral(" "), QStringLiteral("Any amount")),
    };
    // The extension turns into .jpg and both values are percent-encoded, so the ampersand, quotes
    // and hash of the description cannot end the parameter or the attribute. The ampersand between
    // the parameters is HTML-escaped instead.
    EXPECT_EQ(EmailAFriendHTML(testRun(), 0),
        QStringLiteral("<a href=\"EmailMe.php?img=Red%20shirt.jpg&amp;desc=Size%20M%20%26%20L%2C%20%22cotton%22"
                       "%20%231\">Email a Friend</a>\n"));
    EXPECT_EQ(EmailAFriendHTML(testRun(), 1),
        QStringLiteral("<a href=\"EmailMe.php?img=x.jpg&amp;desc=\">Email a Friend</a>\n"));
    // a product without a picture names none
    EXPECT_EQ(EmailAFriendHTML(testRun(), 2),
        QStringLiteral("<a href=\"EmailMe.php?img=&amp;desc=Any%20amount\">Email a Friend</a>\n"));
    // a second product of the same name shows its own picture, under the name its file was written with
    testRun().products = {
        productNamed(QStringLiteral("Shirt.png"), QStringLiteral("/photos/Shirt.png")),
        productNamed(QStringLiteral("shirt.tif"), QStringLiteral("/photos/shirt.tif")),
    };
    EXPECT_TRUE(EmailAFriendHTML(testRun(), 0).startsWith(QStringLiteral("<a href=\"EmailMe.php?img=Shirt.jpg&")));
    EXPECT_TRUE(EmailAFriendHTML(testRun(), 1).startsWith(QStringLiteral("<a href=\"EmailMe.php?img=shirt_2.jpg&")));
    EXPECT_TRUE(testNotifier().messages.isEmpty());
    // The list now holds two products, so index 2 is out of range: the result is empty and an
    // error is reported.
    EXPECT_EQ(EmailAFriendHTML(testRun(), 2), QString());
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("error in EmailAFriendHTML") });
}

// Products that give the same image file name get "_2", "_3" ... in list order, never a name that a later product
// has as its own, letter case aside; a changed list gives its own names.
TEST_F(KitFilesTest, UniqueImageNames)
{
    struct Case {
        QStringList names;
        QStringList expected;
    };
    // In the third row the second "a" cannot take a_2 or a_3, which later products own, and gets
    // a_4; the last "a" gets a_5. In the second row "A.jpg" keeps its capital but still clashes
    // with "a.jpg". In the fourth, x.jpeg keeps its extension and so clashes with nothing.
    const Case cases[] = {
        { { "Mug", "Cap" }, { "Mug.jpg", "Cap.jpg" } },
        { { "a", "a.png", "A.jpg", "a" }, { "a.jpg", "a_2.jpg", "A_3.jpg", "a_4.jpg" } },
        { { "a", "a", "a_2", "a_3.jpg", "a" }, { "a.jpg", "a_4.jpg", "a_2.jpg", "a_3.jpg", "a_5.jpg" } },
        { { "x.tif", "x_2", "x.gif", "x.jpeg" }, { "x.jpg", "x_2.jpg", "x_3.jpg", "x.jpeg" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.join(QLatin1Char(',')).toStdString());
        QStringList got;
        for (int i = 0; i < c.names.size(); ++i)
            got << uniqueOutputImageName(c.names, i);
        EXPECT_EQ(got, c.expected);
    }
    QStringList names = { "a", "a", "b" };
    EXPECT_EQ(uniqueOutputImageName(names, 1), QStringLiteral("a_2.jpg"));
    // Renaming the first product frees the plain name, so index 1 moves from a_2.jpg to a.jpg. A
    // name therefore holds just for the list it was worked out from.
    names[0] = QStringLiteral("c");
    EXPECT_EQ(uniqueOutputImageName(names, 1), QStringLiteral("a.jpg"));
    EXPECT_EQ(uniqueOutputImageName(names, 3), QString());
}

/*
 * Checks the texts a build makes from the project's settings: heading rows, page frame, default
 * shipping cost, order mail messages, and the form, table and closing rows around the products.
 * Each test writes settings into the shared prefs and shoppingcart, calls the code under test and
 * compares what comes back; most do so over a table of cases. Settings carry over from one case to
 * the next, so a loop has to assign every switch its cases vary, also the ones that are off. The
 * last test alone runs a whole build and reads the written index.html; the others call the
 * functions directly.
 */
#include "DriverFixture.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/PayPalLinks.h"
#include "support/TestRun.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/ProductLists.h"

// Each column title gets a short text of its own, so a test can check which columns a row has, and
// in which order, by comparing one list of strings.
class IndexPageTest : public DriverTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so that the values below stand over whatever it puts into
        // the settings.
        DriverTest::SetUp();
        prefs.title1field = QStringLiteral("T1");
        prefs.title2field = QStringLiteral("T2");
        prefs.title3field = QStringLiteral("T3");
        prefs.title4field = QStringLiteral("T4");
        prefs.title5field = QStringLiteral("T5");
        prefs.title6field = QStringLiteral("T6");
        prefs.TextindexClick = QStringLiteral("Click");
        // The markup is deliberate: the cart headings must show this title with its tags as they
        // are, not escaped. The index heading does not use this text; its comments column is
        // expected to read "Comments".
        shoppingcart.CommentsText = QStringLiteral("<i>Notes</i>");
        *cartLinkedSettings().DeleteTitle = QStringLiteral("Del");
        shoppingcart.searchbox = false;
        // Each of these switches changes the columns or the rows, so all start off and a test
        // turns on only what it needs.
        prefs.indship = prefs.Comments = prefs.BevelPayPal = shoppingcart.bevelGoogle = false;
    }

    // The bold titles of the last row, in order.
    static QStringList titles(const QString& rows)
    {
        // A heading can hold a search row and a caption row, which has bold text too, above the
        // titles. Cutting at the last "<tr" keeps the caption "Click" out of the list.
        const QString last = rows.mid(rows.lastIndexOf(QStringLiteral("<tr")));
        QStringList found;
        // The match is the shortest one, so each title ends at its own closing tag:
        // "<b>T1</b><b>T2</b>" gives T1 and T2, where a greedy match would give one long title.
        static const QRegularExpression bold(QStringLiteral("<b>(.*?)</b>"));
        for (auto it = bold.globalMatch(last); it.hasNext();)
            found << it.next().captured(1);
        return found;
    }
};

TEST_F(IndexPageTest, IndexHeadingColumns)
{
    // The caption number is the colspan expected of the caption row. The last field is a further
    // piece of HTML the rows must hold, or nullptr where a case has none.
    struct Case {
        const char* name;
        bool indship, comments, payPal, search, pullDown;
        int caption;
        QStringList titles;
        const char* also;
    };
    // Shipping adds T6 after T3 and comments adds a column after T4, so 5 titles become 7 and the
    // caption spans 7. With PayPal both switches are on as well, yet T6, T4 and Comments are left
    // out while the caption still spans 7: the span is not simply the number of titles. The search
    // row's span differs too, 5 with PayPal and 6 without, and a single pull-down makes the T5
    // cell span 3.
    const Case cases[] = {
        { "plain", false, false, false, false, false, 5, { "T1", "T2", "T3", "T4", "T5" }, nullptr },
        { "shipping and comments", true, true, false, false, false, 7,
            { "T1", "T2", "T3", "T6", "T4", "Comments", "T5" }, nullptr },
        { "PayPal", true, true, true, true, false, 7, { "T1", "T2", "T3", "T5" },
            "<tr class=\"SearchRow\"><td align=\"right\" colspan=\"5\">" },
        { "search", false, false, false, true, false, 5, { "T1", "T2", "T3", "T4", "T5" },
            "<tr class=\"SearchRow\"><td align=\"right\" colspan=\"6\">" },
        { "one pull-down", false, false, false, false, true, 5, { "T1", "T2", "T3", "T4", "T5" },
            "<td align=\"center\" colspan=\"3\"><b>T5</b>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.indship = c.indship;
        prefs.Comments = c.comments;
        prefs.BevelPayPal = c.payPal;
        shoppingcart.searchbox = c.search;
        shoppingcart.SingleOptionPulldown = c.pullDown;
        testRun().pageTags.topicline = QStringLiteral("old");
        testRun().pageTags.topicline = testRun().CreateTopicsLine();
        const QString& rows = testRun().pageTags.topicline;
        EXPECT_TRUE(
            rows.contains(QStringLiteral("<tr class=\"TopicLine\"><td colspan=\"%1\"><b>Click</b>").arg(c.caption)));
        EXPECT_EQ(titles(rows), c.titles);
        // The search field must be there exactly when the switch is on, so this also catches a
        // search row left in the cases without one.
        EXPECT_EQ(rows.contains(QStringLiteral("name=\"keywords\"")), c.search);
        if (c.also) {
            EXPECT_TRUE(rows.contains(QString::fromUtf8(c.also))) << rows.toStdString();
        }
    }
}

// A caption that points at thumbnails is shown only where the page has some.
TEST_F(IndexPageTest, ThumbnailCaptionOnlyWherePicturesAre)
{
    // An empty path stands for a product without a picture. The third case writes "Thumbnails"
    // with a capital and is still hidden, so the word is found whatever its case. "Our teas" does
    // not mention thumbnails and stays even in a text-only build without pictures.
    const struct {
        const char* name;
        const char* caption;
        bool htmlOnly;
        const char* path;
        bool shown;
    } cases[] = {
        { "pictures", "Click on the thumbnails", false, "/p/a.jpg", true },
        { "text-only build", "Click on the thumbnails", true, "/p/a.jpg", false },
        { "no product with a picture", "Click on the Thumbnails", false, "", false },
        { "a caption of the merchant's own", "Our teas", true, "", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.TextindexClick = QString::fromUtf8(c.caption);
        shoppingcart.CreateHTMLOnly = c.htmlOnly;
        // The list is replaced by a single product, so its path alone decides whether the page has
        // a picture.
        prefs.products = { productNamed(QString(), QString::fromUtf8(c.path)) };
        testRun().pageTags.topicline = testRun().CreateTopicsLine();
        EXPECT_EQ(testRun().pageTags.topicline.contains(QStringLiteral("TopicLine")), c.shown)
            << testRun().pageTags.topicline.toStdString();
        // Only the caption row may go; the column titles stay in every case.
        EXPECT_TRUE(testRun().pageTags.topicline.contains(QStringLiteral("<b>T1</b>")));
    }
}

// The page frame comes from the settings alone: nothing of the frame the run held before stays in it, so a switch
// turned off, a logo bar not wanted or a template that cannot be read leave those texts empty.
TEST_F(IndexPageTest, PageFrameIsMadeFromTheSettingsAlone)
{
    // Each field listed here is filled with a mark, so text taken over from the run's earlier
    // frame would show up in the comparisons below.
    PageFrame earlier;
    for (QString* field : { &earlier.body1, &earlier.body2, &earlier.body6, &earlier.headHTML, &earlier.hbody,
             &earlier.fbodyend, &earlier.create, &earlier.Create2, &earlier.titleBGText, &earlier.ThemeTotalBGString })
        *field = QStringLiteral("[earlier]");
    prefs.TitleBGBox = true;
    // The quote in the colour checks the escaping: it must come out as &quot;, or it would end the
    // bgcolor attribute early.
    prefs.TitleBG = QStringLiteral("AB\"CD");
    shoppingcart.ThemeTotalBG = true;
    shoppingcart.ThemeTotalBGColor = QStringLiteral("123456");
    prefs.BasicBox = true;
    prefs.LogoPop = QStringLiteral("0");
    testRun().setFrame(earlier);
    PageFrame frame = makePageFrame(testRun());
    EXPECT_EQ(frame.titleBGText, QStringLiteral("bgcolor=\"#AB&quot;CD\" "));
    EXPECT_EQ(frame.ThemeTotalBGString, QStringLiteral(" bgcolor=\"#123456\" "));
    EXPECT_EQ(frame.body1, PageTemplate::cut(PageTemplate::builtIn()).body1);
    EXPECT_EQ(frame.headHTML, testRun().CreateHead());
    // The same logo bar is made twice, with the picture's path as seen from the site's top folder
    // and from a folder one level down.
    EXPECT_TRUE(frame.create.contains(QStringLiteral("<img src=\"wcreated.jpg\"")));
    EXPECT_TRUE(frame.Create2.contains(QStringLiteral("<img src=\"../wcreated.jpg\"")));
    EXPECT_EQ(testRun().frame().body1, QStringLiteral("[earlier]")); // the run's frame is the driver's to replace

    QTemporaryDir folder; // a folder where the template should be: it cannot be read as one
    prefs.TitleBGBox = false;
    shoppingcart.ThemeTotalBG = false;
    prefs.BasicBox = false;
    prefs.CustomBox = true;
    prefs.CustomPathField = folder.path();
    prefs.LogoPop = QStringLiteral("1");
    frame = makePageFrame(testRun());
    // The messages are not cleared between the two frames, so this counts both: the built-in
    // template gives none and the unreadable one exactly one.
    EXPECT_EQ(testNotifier().messages.size(), 1);
    for (const QString* field : { &frame.body1, &frame.body2, &frame.body6, &frame.create, &frame.Create2,
             &frame.titleBGText, &frame.ThemeTotalBGString })
        EXPECT_TRUE(field->isEmpty()) << field->toStdString();
}

TEST_F(IndexPageTest, CartAndCheckoutHeadings)
{
    // The title cells take their colour from the run's frame, not straight from the settings, so
    // the test changes a copy of the frame and puts it back before the headings are made.
    PageFrame frame = testRun().frame();
    frame.titleBGText = QStringLiteral("bgcolor=\"#ABCDEF\" ");
    testRun().setFrame(frame);
    shoppingcart.searchbox = true;
    prefs.Comments = true;
    struct Case {
        int kind;
        bool productId;
        bool flushLeft;
        QStringList titles;
        bool search;
    };
    // The search box is switched on for all three cases, but only kind 0 shows it. Kind 2 has no
    // "Del" column. T1 appears only where the product ID is asked for.
    const Case cases[] = {
        { 0, false, false, { "T2", "T3", "T4", "<i>Notes</i>", "T5", "Del" }, true },
        { 1, true, false, { "T1", "T2", "T3", "T4", "<i>Notes</i>", "T5", "Del" }, false },
        { 2, false, true, { "T2", "T3", "T4", "<i>Notes</i>", "T5" }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        shoppingcart.CartProductID = c.productId;
        shoppingcart.FinalAlignleft = c.flushLeft;
        const QString rows = testRun().CreateTopicsLineCheckout(c.kind);
        EXPECT_EQ(titles(rows), c.titles);
        EXPECT_EQ(rows.contains(QStringLiteral("name=\"keywords\"")), c.search);
        // Without the product ID column the T2 cell spans two columns, which keeps the row as wide
        // as with T1 and T2 side by side.
        EXPECT_EQ(rows.contains(QStringLiteral("<td bgcolor=\"#ABCDEF\" colspan=\"2\"><b>T2</b>")), !c.productId);
        EXPECT_EQ(rows.contains(QStringLiteral("<td bgcolor=\"#ABCDEF\" align=left><b>T5</b>")), c.flushLeft);
        // A bare cell would be one that missed the frame's colour text.
        EXPECT_FALSE(rows.contains(QStringLiteral("<td>")));
    }
    // Without an album page name of its own, the pages link "albums"; the project keeps its empty name.
    prefs.AfileIndexName.clear();
    testRun().CreateTopicsLineCheckout(2);
    EXPECT_EQ(testRun().context().albumIndexName, QStringLiteral("albums"));
    EXPECT_TRUE(prefs.AfileIndexName.isEmpty());
}

TEST_F(IndexPageTest, DefaultShippingFollowsTheShippingMode)
{
    struct Case {
        const char* name;
        bool zero, none, one, some;
        bool ground, twoDay, overnight;
        const char *s1, *s2, *s3;
        const char* expected;
    };
    // In the second case method 1 is offered but has no price, so the 7 of method 2 is taken
    // although method 3 costs 9 and is not offered. In the fourth case only method 3 is offered,
    // which gives 8. With nothing offered the result is 999, whatever the prices. A negative cost
    // becomes 0, and "7.50 USD" is read up to the text after the number and written as 7.5.
    const Case cases[] = {
        { "free choice, no shipping", true, true, false, false, true, true, true, "5", "6", "7", "0" },
        { "one cost: first offered priced method", true, false, true, false, true, true, false, "", "7", "9", "7" },
        { "one cost, nothing offered", true, false, true, false, false, false, false, "5", "6", "7", "999" },
        { "per number: method 1 not offered", false, false, false, true, false, false, true, "4", "", "8", "8" },
        { "negative cost", false, false, true, false, true, false, false, "-5", "", "", "0" },
        { "not a number", false, false, true, false, true, false, false, "7.50 USD", "", "", "7.5" },
        { "other mode starts from 0", false, false, false, false, true, true, true, "5", "6", "7", "0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.zeroshipbox = c.zero;
        prefs.NoShip = c.none;
        prefs.oneship = c.one;
        prefs.SomeShip = c.some;
        prefs.GroundBox = c.ground;
        prefs.twodaybox = c.twoDay;
        prefs.overnightBox = c.overnight;
        // Both groups of price fields get the same texts, so a case holds whichever group its
        // shipping mode reads.
        prefs.S1Text = prefs.M11Text = QString::fromUtf8(c.s1);
        prefs.S2Text = prefs.M12Text = QString::fromUtf8(c.s2);
        prefs.S3Text = prefs.M13Text = QString::fromUtf8(c.s3);
        EXPECT_EQ(BuildContext::forBuild(liveProject()).shippingDefault, QLatin1String(c.expected));
        // A full build and a build of the cart pages alone must start from the same cost.
        EXPECT_EQ(BuildContext::forCartPages(liveProject()).shippingDefault, QLatin1String(c.expected));
    }
}

TEST_F(IndexPageTest, OrderMailCheckNamesEachMissingSetting)
{
    QList<OrderMailWindow> opened;
    // The opener records the windows instead of showing them. It holds a reference to the local
    // list, so it has to be taken out again before this test ends.
    setOrderMailWindowOpener([&opened](OrderMailWindow w) { opened << w; });
    struct Case {
        const char* name;
        bool asp, php, fromClient;
        const char *to, *from, *subject;
        QStringList messages;
    };
    // The messages come in the order to, From, subject. An empty From is accepted when the
    // shopper's address is used, and with another processor none of the three is asked for, though
    // all are empty.
    const Case cases[] = {
        { "ASP without From", true, false, false, "a@b.c", "", "Order",
            { "Please enter a From address for the email" } },
        { "PHP, all missing", false, true, false, "", "", "",
            { "Please enter a to address for the email", "Please enter a From address for the email",
                "Please enter a subject for the email" } },
        { "PHP, From the shopper", false, true, true, "a@b.c", "", "Order", {} },
        { "another processor", false, false, false, "", "", "", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testNotifier().clear();
        opened.clear();
        prefs.BevelNone = !c.asp && !c.php;
        prefs.BevelASPEmail = c.asp;
        prefs.BevelPHPEmail = c.php;
        shoppingcart.FromClient = c.fromClient;
        // Both scripts get the same texts, so only the kind of window opened tells which script's
        // settings were checked.
        prefs.aspTo = prefs.phpto = QString::fromUtf8(c.to);
        prefs.aspFrom = prefs.phpfrom = QString::fromUtf8(c.from);
        prefs.aspSubject = prefs.phpsubject = QString::fromUtf8(c.subject);
        // The check returns true when something is missing, which is the opposite of what its name
        // may suggest.
        EXPECT_EQ(CheckSubProcesses(SiteRun::forOneWriter()), !c.messages.isEmpty());
        EXPECT_EQ(testNotifier().messages, c.messages);
        EXPECT_EQ(opened.size(), c.messages.size());
        for (const OrderMailWindow w : opened)
            EXPECT_EQ(w, c.asp ? OrderMailWindow::ASPEmail : OrderMailWindow::PHPEmail);
    }
    // The recording opener must not outlive the list it refers to.
    setOrderMailWindowOpener({});
}

TEST_F(IndexPageTest, FormTableAndClosingRowsFollowTheOrderProcessor)
{
    struct Case {
        const char* name;
        bool payPal;
        bool google;
        bool search;
        bool extraColumns; // shipping and comments cells per item
        bool priced; // the product has a price
        bool tableColour;
        const char* tableColourText;
        const char* formTag; // nullptr: no form at all
        const char* closingRows; // the rows between the last product row and the table end, or "" for none
        const char* checkoutCell = nullptr; // the checkout button's cell in the button row
    };
    // VIEWCART is a placeholder that is replaced before the comparison. The total's label spans 4
    // columns in the plain cart; the shipping and comments cells add two, giving 6, and the
    // checkout cell then spans 5. A closing text may be only a part of the rows, as it is looked
    // for inside them.
    const Case cases[] = {
        { "own cart", false, false, false, false, true, false, "", "<form name=\"form\" id=\"form\" method=\"get\">",
            "<tr>\r<td colspan=\"4\" align=\"right\"><input name=\"Stotal\" type=\"hidden\" value=\"0\">"
            "T5&nbsp;</td>\r<td width=\"100\" align=\"center\"><input name=\"total\" aria-label=\"T5\" "
            "onChange=\"Calculate()\" size=\"12\" value=\"0\"></td>\r</tr>\r<tr>\r<td "
            "align=\"left\">&nbsp;&nbsp;&nbsp;</td>\r" },
        { "own cart with shipping and comment cells", false, false, false, true, true, true, "  ",
            "<form name=\"form\" id=\"form\" method=\"get\">",
            "<td colspan=\"6\" align=\"right\"><input name=\"Stotal\"", "<td colspan=\"5\" align=\"right\">" },
        { "nothing to buy", false, false, false, false, false, true, "CCDDEE",
            "<form name=\"form\" id=\"form\" method=\"get\">", "" },
        { "PayPal", true, false, false, false, true, false, "", "<form name=\"form\" id=\"form\" method=\"get\">",
            "<tr>\r<td colspan=\"2\"></td>\r<td>&nbsp;</td>\r<td>&nbsp;</td>\r<td width=\"100\"> VIEWCART</td>\r"
            "</tr>\r" },
        { "Google", false, true, false, false, true, false, "", nullptr,
            "<tr>\r<td colspan=\"2\"></td>\r<td>&nbsp;</td>\r<td>&nbsp;</td>\r<td width=\"100\"> VIEWCART</td>\r"
            "</tr>\r" },
        // The rows hold Google's buy-now forms: the search box's form stands empty before the table.
        { "Google with the search box", false, true, true, false, true, false, "", nullptr,
            "<td width=\"100\"> VIEWCART" },
        { "search box", false, false, true, false, true, false, "",
            "<form name=\"form\" id=\"form\" method=\"get\" action=\"search.html\">", "name=\"Stotal\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.products.clear();
        // A product with an empty price cannot be bought, and a page with only such products gets
        // no closing rows.
        addProduct(QStringLiteral("Mug"), c.priced ? QStringLiteral("4.50") : QString(), QStringLiteral("A mug"));
        prefs.BevelPayPal = c.payPal;
        prefs.BevelNone = !c.payPal && !c.google;
        shoppingcart.bevelGoogle = c.google;
        shoppingcart.searchbox = c.search;
        prefs.indship = prefs.Comments = c.extraColumns;
        prefs.TBBGBox = c.tableColour;
        prefs.TableBG = QString::fromUtf8(c.tableColourText);
        prefs.PayEmail = QStringLiteral("shop@example.com");
        testNotifier().clear();
        RecordingProgress progress;
        // A build that did not finish ends the test here, since the page read next could be absent
        // or left from the case before.
        ASSERT_EQ(createSite(progress), BuildOutcome::Finished) << testNotifier().messages.join('|').toStdString();
        const QString page = read(QStringLiteral("index.html"));

        const qsizetype tableStart = page.indexOf(QStringLiteral("<table class=\"MainTable\""));
        ASSERT_GE(tableStart, 0);
        // Cuts out the opening table tag up to and including its ">", so that the whole tag can be
        // compared and an unexpected attribute is noticed.
        const QString table = page.mid(tableStart, page.indexOf(QLatin1Char('>'), tableStart) - tableStart + 1);
        const QString colour = QString::fromUtf8(c.tableColourText);
        // A colour of blanks counts as none: "  " gives no bgcolor even with the switch on, while
        // "CCDDEE" gives bgcolor="#CCDDEE".
        EXPECT_EQ(table,
            QStringLiteral("<table class=\"MainTable\" align=\"center\" border=\"1\"%1>")
                .arg(c.tableColour && !colour.trimmed().isEmpty() ? QStringLiteral(" bgcolor=\"#") + colour + "\""
                                                                  : QString()));
        if (c.formTag) {
            EXPECT_TRUE(page.contains(QString::fromUtf8(c.formTag) + QStringLiteral("\r") + table + "\r"));
            EXPECT_TRUE(page.contains(QStringLiteral("      </table> \r</form>\r")));
        } else {
            EXPECT_TRUE(page.contains(QStringLiteral("\r") + table + "\r"));
            const QString detached
                = QStringLiteral("<form name=\"form\" id=\"form\" method=\"get\" action=\"search.html\"></form>\r");
            EXPECT_EQ(page.contains(QStringLiteral("<form name=\"form\"")), c.search);
            EXPECT_EQ(page.contains(detached + table), c.search);
            // HTML does not allow a form inside a form, so the search field stands in the table
            // and names the empty form through its form attribute.
            EXPECT_EQ(
                page.contains(QStringLiteral("name=\"keywords\" value=\"\" maxlength=\"40\" form=\"form\"")), c.search);
            EXPECT_TRUE(page.contains(QStringLiteral("      </table> \r")));
            EXPECT_FALSE(page.contains(QStringLiteral("      </table> \r</form>")));
        }
        // The rows after the product's spacer row.
        const qsizetype spacer = page.indexOf(QStringLiteral("height=\"10\""));
        // The 6 is the length of "</tr>" and the carriage return after it, so the text starts
        // right behind the spacer row.
        const qsizetype rowsStart = page.indexOf(QStringLiteral("</tr>\r"), spacer) + 6;
        const QString closing
            = page.mid(rowsStart, page.indexOf(QStringLiteral("      </table> "), rowsStart) - rowsStart);
        // Every text contains the empty one, so a page that should have no closing rows needs this
        // comparison of its own.
        if (*c.closingRows == '\0') {
            EXPECT_EQ(closing, QString());
        } else {
            // The build makes the view-cart link afresh from the PayPal settings.
            const QString rows = QString::fromUtf8(c.closingRows)
                                     .replace(QStringLiteral("VIEWCART"), PayPalLinks::current(liveProject()).viewCart);
            EXPECT_TRUE(closing.contains(rows)) << closing.toStdString();
        }
        if (c.checkoutCell) {
            EXPECT_TRUE(closing.contains(QString::fromUtf8(c.checkoutCell))) << closing.toStdString();
        }
    }
}

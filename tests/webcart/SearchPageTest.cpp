/*
 * Writes the site's search page with CreateSearchPage and checks both the file and what its script
 * does. For the second part, runSearch takes the inline script out of the written page and runs it
 * in node with a stub document, and resultTitles reads the hits from the output in their order.
 * Since runSearch reads the file from the output folder, a test must call CreateSearchPage first,
 * and again after changing a setting. The last test covers the search box that CreateSearch
 * returns for other pages.
 */
#include "sitekit/SearchBox.h"
#include "webcart/SearchPage.h"

#include <QRegularExpression>

#include "sitekit/Escape.h"

#include "sitekit/KitFixture.h"
#include "support/RequirePeer.h"
#include "support/TestRun.h"

namespace {

// The arrays count from 1: entry 0 of title holds the number of entries, and entry 0 of the others
// is a filler. "red" stands in the title of the first entry and in the description of the third,
// inside a tag, so a search for it must look in both fields.
const QByteArray kList = "var title = [3, 'Red shirt', 'Blue hat', 'Green socks'];\n"
                         "var desc = ['', 'a fine shirt', 'warm hat for winter', 'socks, <i>red</i> stripes'];\n"
                         "var links = ['', 'p1.html', 'p2.html', 'p3.html'];\n"
                         "var matched = [0, 0, 0, 0];\n"
                         "var found = [0];\n"
                         "var keywords = [];\n";

} // namespace

// Adds to the kit's fixture what a search page needs, along with helpers that run the page's
// script and read its results.
class SearchPageTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        prefs.BasicBox = true;
        // The order counts: the head is made after the custom frame is loaded and put into it
        // before the frame is handed to the run, which then supplies both to the page.
        PageFrame frame;
        testRun().loadCustom(frame);
        frame.headHTML = testRun().CreateHead();
        testRun().setFrame(frame);
        testRun().pageTags.bodyTag = testRun().CreateBodyNoJS();
        prefs.titlefield = QStringLiteral("My Store");
        // The quotes test the escaping, as this text ends up in the value attribute of a button.
        prefs.TextViewIndex = QStringLiteral("Back to \"index\"");
        prefs.TypePop = 1;
    }

    // What the page's script writes when the page is opened at address, with kList as "list.js" (node stands in for
    // the browser's script engine; document.write is collected). Empty when node is missing: the tests ask for it
    // first.
    QString runSearch(const QString& address, const QByteArray& list = kList)
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        if (node.isEmpty())
            return QString();
        const QString page = read(QStringLiteral("search.html"));
        // The search includes the line feed after the tag, so it passes over the tag that loads
        // "list.js" and finds the inline script. The 9 below is the length of this text.
        const qsizetype start = page.indexOf(QStringLiteral("<script>\n"));
        const qsizetype end = page.indexOf(QStringLiteral("</script>"), start);
        EXPECT_GT(start, 0);
        const QString inline_ = page.mid(start + 9, end - start - 9);
        // The search data goes before the page's script, as it does in the browser. The address is
        // escaped as a string literal, so a quote in a query cannot end it early.
        QByteArray script = "let out = ''; const document = { location: '" + Escape::jsString(address).toUtf8()
            + "', write: (s) => { out += s; } };\n" + list + inline_.toUtf8() + "\n;process.stdout.write(out);\n";
        int code = -1;
        QByteArray errors;
        // The dash makes node read its program from standard input, so no script file is needed.
        const QByteArray written = runProgram(node, { QStringLiteral("-") }, script, &code, &errors);
        EXPECT_EQ(code, 0) << errors.toStdString();
        return QString::fromUtf8(written);
    }

    // Takes the bold title from the first cell of each result. The order is kept, so comparing the
    // list also checks the ranking.
    static QStringList resultTitles(const QString& written)
    {
        QStringList titles;
        static const QRegularExpression re(QStringLiteral("<td valign=\"top\"><b>([^<]*)</b>"));
        for (auto it = re.globalMatch(written); it.hasNext();)
            titles << it.next().captured(1);
        return titles;
    }
};

TEST_F(SearchPageTest, PageIsWrittenInTheTemplateWithLineFeeds)
{
    // This text must come before the doctype, and its carriage return must reach the file as a
    // line feed.
    shoppingcart.PreprocessingText = QStringLiteral("<?php /* login */ ?>\r");
    CreateSearchPage(testRun());
    EXPECT_TRUE(testNotifier().messages.isEmpty());
    const QString page = read(QStringLiteral("search.html"));
    EXPECT_FALSE(page.contains(QLatin1Char('\r')));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<?php /* login */ ?>\n<!DOCTYPE HTML")));
    // Without the site owner's search data the page asks for none; with it the page loads it first.
    EXPECT_TRUE(page.contains(QStringLiteral("<title>My Store</title>\n<script>\n")));
    EXPECT_FALSE(page.contains(QStringLiteral("src=\"list.js\"")));
    // CreateSearchPage decides by the presence of this file in the output folder, so the page has
    // to be written again after adding it. The variable page still holds the first version, which
    // the checks below go on using.
    ASSERT_TRUE(writeFile(out(QStringLiteral("list.js")), kList));
    CreateSearchPage(testRun());
    EXPECT_TRUE(
        read(QStringLiteral("search.html"))
            .contains(QStringLiteral("<title>My Store</title>\n<script src=\"list.js\"></script>\n<script>\n")));
    EXPECT_TRUE(page.contains(QStringLiteral("</script>\n<META HTTP-EQUIV=\"content-type\"")));
    EXPECT_FALSE(page.contains(QStringLiteral("KVRDefault.css")));
    EXPECT_TRUE(page.contains(QStringLiteral("SRC=\"includes/above.js\"")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</html>\n")));

    prefs.filesuffix = QStringLiteral(".php");
    CreateSearchPage(testRun());
    EXPECT_TRUE(QFile::exists(out(QStringLiteral("search.php"))));

    // With this suffix the path leads out of the output folder. The write must fail with exactly
    // one message, and comparing the whole list also shows that the earlier calls raised none.
    prefs.filesuffix = QStringLiteral("/../../escape.html");
    CreateSearchPage(testRun());
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("Error in createSearchPage") });
}

TEST_F(SearchPageTest, SearchesFromTheAddress)
{
    KX_REQUIRE_PEER(installed("node"), "node");
    CreateSearchPage(testRun());

    struct Case {
        const char* query;
        QStringList titles;
        const char* percent;
    };
    // The percentage is the share of keywords found in an entry. An encoded plus, %2B, separates
    // keywords: for "hat" and "red" each of the three entries has one of two, hence 50. Case is
    // ignored, and an empty keyword matches every entry.
    const Case cases[] = {
        { "?keywords=red", { "Red shirt", "Green socks" }, "100" },
        { "?keywords=red+shirt", { "Red shirt" }, "100" }, // "+" from the box is a blank: one phrase
        { "?keywords=hat%2Bred", { "Red shirt", "Blue hat", "Green socks" }, "50" },
        { "?keywords=HAT%2Bhat", { "Blue hat" }, "100" }, // twice the same keyword counts twice
        { "?keywords=", { "Red shirt", "Blue hat", "Green socks" }, "100" },
        { "?x=1&keywords=winter&y=2", { "Blue hat" }, "100" }, { "?keywords=nothing", {}, nullptr },
        { "?keywords=%2B", {}, nullptr }, // a lone "+" gives no keyword at all
        { "?keywords=caf%C3%A9", {}, nullptr }, // UTF-8 keywords decode without error
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const QString written = runSearch(QStringLiteral("http://s/search.html") + QLatin1String(c.query));
        QStringList want;
        for (const QString& t : c.titles)
            want << t;
        EXPECT_EQ(resultTitles(written), want);
        // A null percent marks a query without hits, where the script must say so instead of
        // listing results.
        if (c.percent) {
            EXPECT_TRUE(written.contains(QStringLiteral(":: %1 %  ").arg(QLatin1String(c.percent))))
                << written.toStdString();
        } else {
            EXPECT_TRUE(written.contains(QStringLiteral("<b>No matches resulted in this search </b>")));
        }
        EXPECT_TRUE(written.contains(QStringLiteral("onClick=\"document.location=&#39;search.html&#39;\"")));
        EXPECT_TRUE(written.contains(QStringLiteral("value=\"Back to &quot;index&quot;\" "
                                                    "onClick=\"document.location=&#39;index.html&#39;\"")));
    }

    // without a query, or with nothing after "?": the keyword form; a query without keywords writes nothing
    EXPECT_TRUE(
        runSearch(QStringLiteral("http://s/search.html")).contains(QStringLiteral("<form name=\"searchengine\">")));
    EXPECT_TRUE(runSearch(QStringLiteral("http://s/search.html?")).contains(QStringLiteral("name=\"go\"")));
    EXPECT_EQ(runSearch(QStringLiteral("http://s/search.html?other=1")), QString());
}

TEST_F(SearchPageTest, RankingEscapingAndTheBackButton)
{
    KX_REQUIRE_PEER(installed("node"), "node");
    CreateSearchPage(testRun());
    const QByteArray ties = "var title = [3, 'A', 'B', 'C'];\nvar desc = ['', 'x', 'x', 'x y'];\n"
                            "var links = ['', 'a', 'b', 'c'];\nvar matched = [0, 0, 0, 0];\nvar found = [0];\n"
                            "var keywords = [];\n";
    // C holds both x and y and comes first with two matches. A and B tie with one each and come
    // out as B, A, as if C had changed places with A. The test fixes this order, which is not that
    // of the list.
    const QString written = runSearch(QStringLiteral("http://s/search.html?keywords=x%2By"), ties);
    EXPECT_EQ(resultTitles(written), (QStringList { "C", "B", "A" }));

    // No entry holds z, so C has two of three keywords. The share is printed as JavaScript
    // computes it, without rounding.
    const QString thirds = runSearch(QStringLiteral("http://s/search.html?keywords=x%2By%2Bz"), ties);
    EXPECT_TRUE(thirds.contains(QStringLiteral(":: 66.66666666666666 %  ")));

    // The decoded query holds a tag and both kinds of quote. It must be shown back as entities,
    // with no tag left in the output.
    const QString hostile = runSearch(QStringLiteral("http://s/search.html?keywords=%3Cimg%20src%3Dx%3E%22'"));
    EXPECT_TRUE(hostile.contains(QStringLiteral("<b>&lt;img src=x&gt;&quot;&#39;</b>   ")));
    EXPECT_FALSE(hostile.contains(QStringLiteral("<img")));

    // without "list.js" a search writes nothing and raises no error
    EXPECT_EQ(runSearch(QStringLiteral("http://s/search.html?keywords=red"), QByteArray()), QString());

    // The page is written again because the setting takes effect when it is generated. With this
    // value the button back to the index is gone.
    prefs.TypePop = 2;
    CreateSearchPage(testRun());
    EXPECT_FALSE(runSearch(QStringLiteral("http://s/search.html?keywords=red")).contains(QStringLiteral("index.html")));
}

TEST_F(SearchPageTest, SearchBox)
{
    shoppingcart.searchtext = QStringLiteral("Find <b>it</b>");
    shoppingcart.searchbuttontext = QStringLiteral("Go \"now\"");
    EXPECT_EQ(CreateSearch(SiteRun::forOneWriter()), QString());
    shoppingcart.searchbox = true;
    // The caption keeps its markup where it is shown, but the label is an attribute and gets the
    // bare text "Find it". The button text is escaped instead.
    EXPECT_EQ(CreateSearch(SiteRun::forOneWriter()),
        QStringLiteral(
            "Find <b>it</b>&nbsp;<input type=\"text\" name=\"keywords\" value=\"\" "
            "maxlength=\"40\" aria-label=\"Find it\">\r<input type=\"submit\" value=\"Go &quot;now&quot;\">\r"));
    // without a caption the box is named by its button
    shoppingcart.searchtext.clear();
    EXPECT_TRUE(CreateSearch(SiteRun::forOneWriter())
                    .contains(QStringLiteral("maxlength=\"40\" aria-label=\"Go &quot;now&quot;\">")));
}

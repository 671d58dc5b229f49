/*
 * Checks the HTML that CreateFormLine, CreateName and CreateJavaScript produce for a page of
 * products, along with the run's quantity controls and cart descriptions. A test puts products
 * into testRun().products, supplies prices in the same order through setPriceLists or
 * CreateJavaScript, and then asks for a row by product index. The row functions read and advance
 * counters held on the run, so products, prices and starting numbers have to be in place before
 * the call. Where the effect of an event handler matters rather than its spelling, the handler is
 * cut out of the row and run in node against a stub form.
 */
#include "support/ProductLists.h"
#include "DriverFixture.h"
#include "generator/IndexRows.h"
#include "sitekit/ShoppingcartFrontEnd.h"
#include "support/TestRun.h"
#include "support/RequirePeer.h"

#include <QRegularExpression>

namespace {

// Price lists of one page: per product its (cost, shipping, option code) entries; codes 0 to 29 are options of the
// table, 30 and up the product's own options.
struct Entry {
    const char* cost;
    const char* ship;
    int code;
};

// Splits the single test code into the own flag and an index within its group. Code 7 stays shared
// option 7, while 31 becomes own option 1, which is the second own field because indexes start at
// 0.
PriceEntry priceEntry(const QString& cost, const QString& ship, int code)
{
    return code < 30 ? PriceEntry { cost, ship, false, code } : PriceEntry { cost, ship, true, code - 30 };
}

// Inverse of priceEntry: an own entry gets its 30 back, so own option 0 reads as 30 and can't be
// confused with shared option 0.
QList<int> codesOf(const QList<PriceEntry>& entries)
{
    QList<int> codes;
    for (const PriceEntry& e : entries)
        codes << (e.own ? 30 + e.option : e.option);
    return codes;
}

// Costs are compared as the text they were entered as, so "4.50" and "4.5" would count as
// different.
QStringList costsOf(const QList<PriceEntry>& entries)
{
    QStringList costs;
    for (const PriceEntry& e : entries)
        costs << e.cost;
    return costs;
}

// Flattens the nested lists into the shape the rows read: one count per product, and all entries
// in one run behind each other. Lists of two, none and one entry give the counts 2, 0, 1 and three
// entries. The outer list must follow the order of testRun().products, and a product without
// prices still needs its empty list, or the counts after it would belong to the wrong products.
void setPriceLists(const QList<QList<Entry>>& products)
{
    SiteRun::PriceList prices;
    // Both lists are emptied first so that they hold exactly what the loop appends.
    prices.tempcount.clear();
    prices.priceEntries.clear();
    for (const auto& entries : products) {
        prices.tempcount << int(entries.size());
        for (const Entry& e : entries)
            prices.priceEntries << priceEntry(QString::fromUtf8(e.cost), QString::fromUtf8(e.ship), e.code);
    }
    testRun().setPrices(prices);
    // A row moves both counters on by its number of entries, so a new price list needs them back
    // at zero. TempStartNumber and CurrentOptionNum are not reset here; a test that depends on
    // them sets them itself.
    testRun().counters.CurrentCost = 0;
    testRun().counters.lastselectedoption = 0;
}

// Plain text search, not HTML parsing: "<tr" finds opening row tags but not "</tr>", because the
// slash breaks the match. The cast lets the result be compared with int literals.
int count(const QString& text, const QString& what)
{
    return int(text.count(what));
}

} // namespace

// Keeps its products in the run's own list instead of prefs.products and fixes the settings that
// the expected strings depend on. Tests change individual settings afterwards, before they ask for
// a row.
class IndexRowsTest : public DriverTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the lines below overwrite settings and use the
        // test folder m_dir.
        DriverTest::SetUp();
        // Only the two body wrappers are changed on a copy and the copy is stored again, so the
        // rest of the frame stays as the base set-up left it. The tests recognise a description by
        // this "<p>" pair.
        PageFrame frame = testRun().frame();
        frame.rbody = QStringLiteral("<p>");
        frame.rbodyend = QStringLiteral("</p>");
        testRun().setFrame(frame);
        // These values decide the literal text of a row: "$" stands before prices, scdesc 0 makes
        // the cart description file name plus text, as in "Mug.jpg%20Mug", and PopupMenu1 0 makes
        // the quantity a pull-down of 11 choices starting at 0.
        prefs.dollars = QStringLiteral("$");
        prefs.scdesc = 0;
        prefs.PopupMenu1 = 0;
        shoppingcart.ShowImageinCart = false;
        shoppingcart.ThemeStripe = false;
        shoppingcart.showdescriptionaslink = false;
        testRun().products.clear();
        testRun().productsWritten = 0;
        // Each row writes its product's own page.
        for (const char* folder : { "pages", "images", "thumbnails" })
            ASSERT_TRUE(QDir(m_dir.path()).mkpath(QLatin1String(folder)));
    }

    // A product of the build's list, which the rows read (see DriverTest::addProduct).
    static void addProduct(const QString& name, const QString& cost, const QString& desc = QString(),
        const QString& ship = QStringLiteral("0"), const QString& options = QString())
    {
        // The base helper leaves the new record at the end of prefs.products. Taking it from there
        // moves it to the run's list, so the index passed to CreateFormLine is the order of the
        // addProduct calls since the last clear.
        DriverTest::addProduct(name, cost, desc, ship, options);
        testRun().products << prefs.products.takeLast();
    }

    // Runs the script of an event handler in node with a setCookie that reports its arguments as JSON; the page's
    // form holds the given quantity and comment. A handler that does not parse or throws fails the test (the tests
    // ask for node first).
    static QString cartCall(const QString& handler, const QString& control, const QByteArray& moreFields = {})
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        // The stub quantity control answers both ways a handler may read it: as a select, through
        // selectedIndex 2 and element 2, and as a text field, through value. Either way the
        // quantity is '2'. The handler is wrapped in a function because it ends in "return false",
        // which is not allowed outside one. With no moreFields the object just ends in a trailing
        // comma, which JavaScript accepts. JSON output keeps numbers and strings apart, so 5 and
        // "5" differ.
        const QByteArray script = "const document = { form: { Option" + control.toUtf8()
            + ": { selectedIndex: 2, value: '2', 2: { value: '2' } }, tComments" + control.toUtf8()
            + ": { value: 'note' }, " + moreFields
            + " } };\n"
              "function setCookie(...args) { process.stdout.write(JSON.stringify(args)); }\n"
              "(function() {"
            + handler.toUtf8() + "})();\n";
        // Puts the handler's text into the failure message, as a syntax error from node alone
        // would not show which handler it was.
        SCOPED_TRACE(handler.toStdString());
        // The argument "-" makes node take the program from standard input, so the script needs no
        // file and no command-line quoting.
        return QString::fromUtf8(runProgramChecked(node, { QStringLiteral("-") }, script));
    }
};

// The expected figures show when the layout changes. Up to two entries fit the basic three table
// rows and the name cell needs no rowspan; three entries need five rows and five need seven. As a
// single pull-down, four entries share one select, so the table has four rows and the spacer spans
// six columns instead of five.
TEST_F(IndexRowsTest, RowSkeletonFollowsTheEntryCountAndTheLayoutSwitches)
{
    struct Case {
        const char* name;
        int n;
        bool alignText;
        bool pullDown;
        const char* firstCell; // opening of the name cell
        int rows; // "<tr" count
        // The match runs on into the height attribute, which tells the spacer line from filler
        // cells that have a colspan alone.
        const char* spacerSpan;
    };
    const Case cases[] = {
        { "nothing to buy", 0, false, false, "<td> ", 3, "colspan=\"5\" height" },
        { "one entry", 1, false, false, "<td> ", 3, "colspan=\"5\" height" },
        { "two entries", 2, false, false, "<td> ", 3, "colspan=\"5\" height" },
        { "three entries", 3, false, false, "<td rowspan=\"3\"> ", 5, "colspan=\"5\" height" },
        { "five entries, text in the name cell", 5, true, false, "<td rowspan=\"4\"> ", 7, "colspan=\"5\" height" },
        { "single pull-down", 4, false, true, "<td rowspan=\"4\"> ", 4, "colspan=\"6\" height" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty list so that its mug is product 0 again.
        testRun().products.clear();
        addProduct(QStringLiteral("Mug"), QStringLiteral("5"), QStringLiteral("A mug"));
        QList<Entry> entries;
        // Codes 0 to n - 1 pick shared options, so each entry of the product refers to a different
        // line of the option table.
        for (int k = 0; k < c.n; ++k)
            entries << Entry { "5", "1", k };
        setPriceLists({ entries });
        ShoppingcartFrontEnd.descriptionAlignText = c.alignText;
        shoppingcart.SingleOptionPulldown = c.pullDown;
        // Starts away from zero so that the check below sees an advance from the given number:
        // with three entries 10 becomes 13.
        testRun().counters.TempStartNumber = 10;

        const QString row = CreateFormLine(testRun(), testRun().counters, 0);
        EXPECT_TRUE(row.startsWith(QStringLiteral("<tr")));
        EXPECT_TRUE(row.contains(QStringLiteral("\r") + QString::fromUtf8(c.firstCell))) << row.toStdString();
        EXPECT_EQ(count(row, QStringLiteral("<tr")), c.rows) << row.toStdString();
        EXPECT_TRUE(row.contains(QString::fromUtf8(c.spacerSpan)));
        // The description cell is left out where the name cell carries the text.
        if (c.alignText) {
            // Only the separate description cell is ruled out. The paragraph itself may still be
            // in the row, because it has moved into the name cell.
            EXPECT_FALSE(row.contains(QStringLiteral("<td> \r<p>A mug</p>")));
        } else {
            EXPECT_TRUE(row.contains(QStringLiteral("<p>A mug</p>")));
        }
        // Counters: every entry priced once, each own-cart entry (or the pull-down as a whole) numbered.
        EXPECT_EQ(testRun().counters.CurrentCost, c.n);
        EXPECT_EQ(testRun().counters.lastselectedoption, c.n);
        EXPECT_EQ(testRun().counters.TempStartNumber, 10 + c.n);
        // Matches on the start of the name, since the entry pull-down is called Option000. The
        // quantity control is called Option0A and is therefore not counted.
        EXPECT_EQ(count(row, QStringLiteral("<select name=\"Option00")), c.pullDown ? 1 : 0);
        EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    }
}

// The column counts add up from the switches. Filler cells span 4 columns, plus 1 with separate
// shipping. The spacer spans 5, plus 1 for shipping and 1 for comments, so both switches together
// give 5 and 7.
TEST_F(IndexRowsTest, SpacerAndFillerSpansOfAProductWithNothingToBuy)
{
    struct Case {
        bool indship;
        bool comments;
        int filler;
        int spacer;
    };
    const Case cases[] = { { false, false, 4, 5 }, { false, true, 4, 6 }, { true, false, 5, 6 }, { true, true, 5, 7 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("indship %1 comments %2").arg(c.indship).arg(c.comments).toStdString());
        testRun().products.clear();
        addProduct(QStringLiteral("Sign"), QString(), QStringLiteral("   "));
        // One product with an empty list, which gives the count 0. That is different from passing
        // no products, where the row would find no count at all.
        setPriceLists({ {} });
        prefs.indship = c.indship;
        prefs.Comments = c.comments;
        const QString row = CreateFormLine(testRun(), testRun().counters, 0);
        // The closing "> directly after the number keeps the spacer out of this count, as its cell
        // goes on with a height.
        EXPECT_EQ(count(row, QStringLiteral("<td colspan=\"%1\">&nbsp;</td></tr>").arg(c.filler)), 2);
        EXPECT_TRUE(row.contains(QStringLiteral("<tr><td colspan=\"%1\" height=\"10\"").arg(c.spacer)));
        // A description of blanks only shows as an empty cell.
        EXPECT_TRUE(row.contains(QStringLiteral("<td> &nbsp;</td>")));
    }
}

// With one product, -1 and 1 are the nearest indexes outside the list. Such a call returns an
// empty string, reports nothing and leaves the counters alone, so a later valid row is numbered as
// if it had not happened.
TEST_F(IndexRowsTest, OutOfRangeIndexGivesNothingAndChangesNoCounter)
{
    addProduct(QStringLiteral("Mug"), QStringLiteral("5"));
    setPriceLists({ { { "5", "0", 30 } } });
    testRun().counters.TempStartNumber = 3;
    for (int i : { -1, 1 }) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CreateFormLine(testRun(), testRun().counters, i), QString());
        EXPECT_EQ(testRun().counters.CurrentCost, 0);
        EXPECT_EQ(testRun().counters.lastselectedoption, 0);
        EXPECT_EQ(testRun().counters.TempStartNumber, 3);
    }
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

// Inconsistent price data is reported, unlike an index out of range, and the row comes back empty.
// The item number stays at 3 although one entry could have been read, so a failed row uses up no
// numbers.
TEST_F(IndexRowsTest, ListsShorterThanTheCountFailTheRowWithoutMovingTheItemNumbers)
{
    addProduct(QStringLiteral("Mug"), QStringLiteral("5"));
    setPriceLists({ { { "5", "0", 30 } } });
    SiteRun::PriceList prices = testRun().prices();
    prices.tempcount[0] = 2; // says two entries, the lists hold one
    testRun().setPrices(prices);
    testRun().counters.TempStartNumber = 3;
    EXPECT_EQ(CreateFormLine(testRun(), testRun().counters, 0), QString());
    // Comparing the whole list also proves that the failure is reported once and not again for
    // each entry.
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("Error in CreateFormLine") });
    EXPECT_EQ(testRun().counters.TempStartNumber, 3);
    EXPECT_EQ(testRun().counters.lastselectedoption, 0);
}

// The expected order fits one stripe for each priced entry: A's 5 gets 222222, A's 6 gets 111111,
// and C's 7 gets 222222 again. B has no entries and takes no turn, otherwise C would come out in
// the other colour.
TEST_F(IndexRowsTest, StripesAlternateOverPricedRowsOnly)
{
    shoppingcart.ThemeStripe = true;
    shoppingcart.ThemeStripeColor1 = QStringLiteral("111111");
    shoppingcart.ThemeStripeColor2 = QStringLiteral("222222");
    addProduct(QStringLiteral("A"), QStringLiteral("5"));
    addProduct(QStringLiteral("B"), QString());
    addProduct(QStringLiteral("C"), QStringLiteral("5"));
    setPriceLists({ { { "5", "0", 30 }, { "6", "0", 31 } }, {}, { { "7", "0", 30 } } });
    // The three rows are built in product order without touching the counters in between, because
    // each row carries on from the entry and the stripe where the one before it stopped.
    QString rows;
    for (int i = 0; i < 3; ++i)
        rows += CreateFormLine(testRun(), testRun().counters, i);
    // Matches six decimal digits only, which is why the two test colours contain no letters.
    static const QRegularExpression colour(QStringLiteral("bgcolor=\"#(\\d{6})\""));
    QStringList seen;
    QString last;
    // Several cells of one line repeat its colour, so neighbouring equal matches are folded into
    // one. The sequence 2, 2, 1, 1, 2 would be kept as 2, 1, 2.
    for (auto it = colour.globalMatch(rows); it.hasNext();) {
        const QString c = it.next().captured(1);
        if (c != last)
            seen << c;
        last = c;
    }
    EXPECT_EQ(seen, (QStringList { "222222", "111111", "222222" }));
}

TEST_F(IndexRowsTest, OwnCartCellsCallTheCartWithItsNumberDescriptionQuantityCostAndShipping)
{
    prefs.indship = true;
    prefs.Comments = true;
    addProduct(QStringLiteral("Mug"), QStringLiteral("4.50"), QStringLiteral("Blue"));
    setPriceLists({ { { "4.50", "1.25", 30 } } });
    // Two separate numberings meet in this row: 12 goes into the control names, giving Option12A
    // with A for the first entry, while 7 is the item number passed to the cart. Different values
    // show up any mix-up between them.
    testRun().counters.CurrentOptionNum = 12;
    testRun().counters.TempStartNumber = 7;
    const QString row = CreateFormLine(testRun(), testRun().counters, 0);
    // each control is named by its column's caption
    EXPECT_TRUE(row.contains(
        QStringLiteral("<select name=\"Option12A\" size=\"1\" aria-label=\"%1\">").arg(prefs.title4field)));
    EXPECT_TRUE(row.contains(QStringLiteral("<input name=\"tOption12A\" aria-label=\"%1\" onChange=\"Calculate()\"")
                                 .arg(prefs.title5field)));
    // Item number, description, cost and shipping are written into the call as literals. Quantity
    // and comment are written as expressions, because the visitor fills them in after the page is
    // built.
    const QString args = QStringLiteral("'7','Mug.jpg%20Mug',document.form.Option12A[document.form.Option12A."
                                        "selectedIndex].value,'4.50','1.25', document.form.tComments12A.value");
    EXPECT_TRUE(row.contains(
        QStringLiteral("<input name=\"tComments12A\" aria-label=\"Comments\" onChange=\"Calculate()\" size=\"12\"  "
                       "onBlur=\"setCookie(")
        + args + QStringLiteral(");return false;\">")))
        << row.toStdString();
    EXPECT_TRUE(row.contains(QStringLiteral("$1.25</td>")));
    EXPECT_TRUE(row.contains(QStringLiteral("$4.50</td>")));
    // One entry uses one item number, so the next product would start at 8.
    EXPECT_EQ(testRun().counters.TempStartNumber, 8);
}

// The cost holds a quote and bracket that would end the script call, a double quote that would end
// the attribute, a tag and an entity. The test passes only if no tag appears in the row and the
// cart function still receives both texts character for character.
TEST_F(IndexRowsTest, HostileCostsReachTheCartAsTheyStandAndCannotLeaveTheirAttribute)
{
    KX_REQUIRE_PEER(installed("node"), "node");
    // The comment field repeats the cart call in its onBlur attribute, and that copy is the one
    // taken out and run below.
    prefs.Comments = true;
    addProduct(QStringLiteral("Mug"), QStringLiteral("5"));
    setPriceLists({ { { "5');alert(1);//\"><b>&amp;", "1\"onmouseover=\"x", 30 } } });
    const QString row = CreateFormLine(testRun(), testRun().counters, 0);
    EXPECT_FALSE(row.contains(QStringLiteral("<b>")));
    const qsizetype at = row.indexOf(QStringLiteral("onBlur=\""));
    ASSERT_GE(at, 0);
    // An attribute ends at the next double quote, as it does for a browser; 8 is the length of
    // onBlur=" with its quote. A raw quote from the cost would cut the handler short here, and the
    // check on its ending would fail.
    const qsizetype end = row.indexOf(QLatin1Char('"'), at + 8);
    const QString handler = row.mid(at + 8, end - at - 8);
    ASSERT_TRUE(handler.endsWith(QStringLiteral(";return false;"))) << handler.toStdString();
    // The handler goes to node without HTML entities being decoded, so special characters in the
    // costs have to be escaped for the script itself.
    const QString args = cartCall(handler, QStringLiteral("0A"));
    EXPECT_EQ(args,
        QStringLiteral("[\"1\",\"Mug.jpg%20Mug\",\"2\",\"5');alert(1);//\\\"><b>&amp;\","
                       "\"1\\\"onmouseover=\\\"x\",\"note\"]"));
}

TEST_F(IndexRowsTest, PullDownNumbersItsEntriesLikeSeparateRowsAndReadsThePriceWhateverTheSign)
{
    KX_REQUIRE_PEER(installed("node"), "node");
    shoppingcart.SingleOptionPulldown = true;
    prefs.Comments = true; // the comment field repeats the cart call
    // Both names are needed because the pull-down shows them and the cart description is built
    // from them.
    shoppingcart.optionTable[0].name = QStringLiteral("Small");
    shoppingcart.optionTable[1].name = QStringLiteral("Large");
    // A sign of one character, none at all, and one that ends in a blank. Code that skipped a
    // fixed number of characters to reach the price would fail on at least one of them.
    for (const char* sign : { "$", "", "EUR " }) {
        SCOPED_TRACE(sign);
        testRun().products.clear();
        prefs.dollars = QString::fromUtf8(sign);
        addProduct(QStringLiteral("Mug"), QStringLiteral("25"));
        setPriceLists({ { { "25", "1", 0 }, { "30", "2", 1 } } });
        // Set again on each pass, since the previous row left the number at 6.
        testRun().counters.TempStartNumber = 4;
        const QString row = CreateFormLine(testRun(), testRun().counters, 0);
        // The first entry is preselected. Its value holds the encoded cart description and its
        // label the plain option name, both followed by " @ " and the price.
        EXPECT_TRUE(row.contains(QStringLiteral("<option selected value=\"Mug.jpg%20Small @ ") + prefs.dollars
            + QStringLiteral("25\">Small @ ") + prefs.dollars + QStringLiteral("25</option>")))
            << row.toStdString();
        // Entry j is item 4 + j; the next product starts at 6.
        EXPECT_TRUE(row.contains(QStringLiteral("4*1+document.form.Option000.selectedIndex,")));
        EXPECT_EQ(testRun().counters.TempStartNumber, 6);

        // The cart call as the browser runs it with the second entry chosen: item 5, its description and 30.
        const qsizetype at = row.indexOf(QStringLiteral("onBlur=\""));
        ASSERT_GE(at, 0);
        const QString handler = row.mid(at + 8, row.indexOf(QLatin1Char('"'), at + 8) - at - 8);
        // The same quoted text serves as a JavaScript literal in the stub and as JSON in the
        // expected result, which works because it contains nothing that either would escape.
        const QByteArray chosen = "\"Mug.jpg%20Large @ " + prefs.dollars.toUtf8() + "30\"";
        // The stub select offers just an index and a value. The price "30" and shipping "2" must
        // therefore come from these or from data inside the handler. The item number is worked out
        // as 4*1+1, so it arrives as the number 5, not as a string.
        const QString args
            = cartCall(handler, QStringLiteral("0A"), "Option000: { selectedIndex: 1, value: " + chosen + " }");
        EXPECT_EQ(
            args, QStringLiteral("[5,") + QString::fromUtf8(chosen) + QStringLiteral(",\"2\",\"30\",\"2\",\"note\"]"));
    }
}

// The two payment layouts take the place of the cart call, and with both switched on the Google
// form is the one written. Neither uses up cart item numbers.
TEST_F(IndexRowsTest, PayPalAndGoogleCellsReplaceTheOwnCart)
{
    prefs.PayWA1 = QStringLiteral("<a href=\"https://pay.example/cart?add=1&item_name=");
    prefs.PayWA2 = QStringLiteral("\">Buy</a>");
    shoppingcart.optionTable[3].name = QStringLiteral("Gift wrap");
    struct Case {
        const char* name;
        bool payPal;
        bool google;
        int numberPop;
        const char* expected;
    };
    // The cell itself, and every item number choice, are the buy-now cell's own test (tests/sitekit): here, that the
    // row hands it the product's entry.
    const Case cases[] = {
        { "PayPal, name and option", true, false, 1,
            "<td colspan=\"2\"  width=\"100\" align=\"center\"> \r<a href=\"https://pay.example/cart?add=1&"
            "item_name=Mug.jpg%20Gift%20wrap&item_number=Mug+Gift+wrap&amount=2.50\">Buy</a></td>\r" },
        { "both: Google wins", true, true, 0,
            "<td colspan=\"2\"  width=\"100\" align=\"center\"> \r<form action=\"https://checkout.google.com/cws/v2/"
            "Merchant//checkout\" id=\"BB_BuyButtonForm" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testRun().products.clear();
        // The product's own cost is 0 while its entry says 2.50, so the amount in the link can
        // only have come from the price list.
        addProduct(QStringLiteral("Mug"), QStringLiteral("0"));
        prefs.BevelPayPal = c.payPal;
        shoppingcart.bevelGoogle = c.google;
        prefs.PayNumberPop = c.numberPop;
        prefs.PayNumber = QStringLiteral("A 1");
        setPriceLists({ { { "2.50", "0", 3 } } });
        testRun().counters.TempStartNumber = 1;
        const QString row = CreateFormLine(testRun(), testRun().counters, 0);
        EXPECT_TRUE(row.contains(QString::fromUtf8(c.expected))) << row.toStdString();
        EXPECT_FALSE(row.contains(QStringLiteral("setCookie")));
        EXPECT_EQ(testRun().counters.TempStartNumber, 1); // no cart item numbers in these layouts
    }
}

TEST_F(IndexRowsTest, PayPalItemNameKeepsAQuoteFromEndingTheLink)
{
    prefs.BevelPayPal = true;
    prefs.PayWA1 = QStringLiteral("<a href=\"https://pay.example/?item_name=");
    prefs.PayWA2 = QStringLiteral("\">Buy</a>");
    // With the option name alone as the item name, nothing else surrounds the quote under test.
    prefs.scdesc = 6; // the option name alone
    addProduct(QStringLiteral("Mug"), QStringLiteral("0"));
    // Two backquotes separate a product's own fields, so the first name is 12" plate and the
    // second is x. Entry code 30 selects the first.
    setOwnNames(testRun().products[0], QStringLiteral("12\" plate``x"));
    setPriceLists({ { { "3", "0", 30 } } });
    const QString row = CreateFormLine(testRun(), testRun().counters, 0);
    // The quote has to appear as %22, as a raw one would end the href. The match runs to the end
    // of the tag to show that the link stays whole up to its closing quote.
    EXPECT_TRUE(row.contains(QStringLiteral("item_name=12%22%20plate&amount=3\">"))) << row.toStdString();
}

// The cart line shows the thumbnail in front of the text; PayPal gets the text alone, as on the product page.
TEST_F(IndexRowsTest, PayPalItemNameLeavesOutTheCartThumbnail)
{
    prefs.BevelPayPal = true;
    prefs.PayWA1 = QStringLiteral("<a href=\"https://pay.example/?item_name=");
    prefs.PayWA2 = QStringLiteral("\">Buy</a>");
    prefs.scdesc = 6;
    shoppingcart.ShowImageinCart = true;
    addProduct(QStringLiteral("Mug"), QStringLiteral("0"));
    // The product needs an image path: for a text product no thumbnail is made, and the test would
    // then pass without showing anything.
    testRun().products[0].imagePath = QStringLiteral("/photos/mug.png");
    setOwnNames(testRun().products[0], QStringLiteral("Large``x"));
    setPriceLists({ { { "3", "0", 30 } } });
    const QString row = CreateFormLine(testRun(), testRun().counters, 0);
    EXPECT_TRUE(row.contains(QStringLiteral("item_name=Large&amount=3\">"))) << row.toStdString();
}

TEST_F(IndexRowsTest, OptionNamesComeFromTheSharedTableOrTheProductsOwnFields)
{
    prefs.BevelPayPal = true;
    shoppingcart.optionTable[7].name = QStringLiteral("Seven");
    addProduct(QStringLiteral("Mug"), QStringLiteral("0"));
    setOwnNames(testRun().products[0], QStringLiteral("First``Second"));
    // Code 7 reads the shared table, 31 the second own field and 35 the sixth. With only two own
    // fields the last one gives an empty name, and its cell is still written.
    setPriceLists({ { { "1", "0", 7 }, { "2", "0", 31 }, { "3", "0", 35 } } });
    const QString row = CreateFormLine(testRun(), testRun().counters, 0);
    const QStringList names = { QStringLiteral("Seven"), QStringLiteral("Second") };
    for (const QString& name : names)
        EXPECT_TRUE(row.contains(QStringLiteral(" > \r") + name + QStringLiteral("\r</td>"))) << name.toStdString();
    EXPECT_TRUE(row.contains(QStringLiteral(" > \r\r</td>"))); // field 6 does not exist: no name
}

// Control names are built from the row number and a letter code for the option: row 3, option 1
// gives Option3B. A negative row counts as 0, so -4 with option 24 gives Option0Y, and option 25
// moves on to two letters, aB.
TEST_F(IndexRowsTest, QuantityControlsAndTheirReadExpressions)
{
    struct Case {
        int kind;
        int row;
        int option;
        const char* name;
        const char* firstOption;
        int options;
        // Null where the read expression is not checked for that case.
        const char* expression;
    };
    const Case cases[] = {
        { 0, 3, 1, "Option3B", "<option value=\"0\" selected>0</option>", 11,
            "document.form.Option3B[document.form.Option3B.selectedIndex].value" },
        { 2, 0, 0, "Option0A", "<option value=\"0\" selected>0</option>", 11, nullptr },
        { 3, 0, 0, "Option0A", "<option value=\"50\">50</option>", 11, nullptr },
        { 5, 0, 0, "Option0A", "<option value=\"1\">1</option>", 2, nullptr },
        { 6, -4, 24, "Option0Y", "<option value=\"1\" selected>1</option>", 10, nullptr },
        { 1, 2, 25, "Option2aB", "<option value=\"15\">15</option>", 16, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.PopupMenu1 = c.kind;
        const QString html = testRun().CreateQuantity(c.row, c.option, false);
        EXPECT_TRUE(html.startsWith(
            QStringLiteral("<select name=\"%1\" size=\"1\" aria-label=\"Quantity\">").arg(QLatin1String(c.name))));
        EXPECT_TRUE(html.contains(QLatin1String(c.firstOption))) << html.toStdString();
        EXPECT_EQ(count(html, QStringLiteral("<option ")), c.options);
        if (c.expression) {
            // The expression depends on the kind currently set in PopupMenu1, so it has to be
            // asked for while the case's kind is active. A pull-down is read through its selected
            // index, the text field of kind 4 directly through value.
            EXPECT_EQ(testRun().SetSCQuantity(QStringLiteral("3B")), QLatin1String(c.expression));
        }
    }
    prefs.PopupMenu1 = 4;
    EXPECT_EQ(testRun().CreateQuantity(3, 0, false),
        QStringLiteral("<input name=\"Option3A\" size=\"5\" value=\"0\" aria-label=\"Quantity\">"));
    EXPECT_EQ(testRun().SetSCQuantity(QStringLiteral("3A")), QStringLiteral("document.form.Option3A.value"));
    shoppingcart.SingleOptionPulldown = true;
    // With the single pull-down on, the last argument decides the name: true gives plain Option0
    // even for row 9, option 3, and false keeps the usual Option9D.
    EXPECT_TRUE(testRun().CreateQuantity(9, 3, true).contains(QStringLiteral("name=\"Option0\"")));
    EXPECT_TRUE(testRun().CreateQuantity(9, 3, false).contains(QStringLiteral("name=\"Option9D\"")));
    // A kind outside the known ones yields no control at all instead of a default one.
    prefs.PopupMenu1 = 7;
    EXPECT_EQ(testRun().CreateQuantity(1, 1, false), QString());
}

// The kind selects which parts are joined: custom text, file name, the second argument and the
// short description, in that order. Kind 3 uses all four, kind 6 only the second argument and kind
// 8 only the short description. The result is percent-encoded, quotes included, so it can stand
// inside a script string or a link.
TEST_F(IndexRowsTest, CartItemDescriptionKinds)
{
    struct Case {
        int kind;
        const char* sdesc;
        const char* expected;
    };
    const Case cases[] = {
        { 0, "Short", "Sunset.jpg%208%20x%2010" },
        { 1, "", "Sunset.jpg%208%20x%2010" }, // the trailing blank is trimmed
        { 1, "Red", "Sunset.jpg%208%20x%2010%20Red" },
        { 3, "Red", "Own%20Sunset.jpg%208%20x%2010%20Red" },
        { 4, "", "8%20x%2010" },
        { 6, "Red", "8%20x%2010" },
        { 8, "Tom's \"best\"", "Tom%27s%20%22best%22" },
        { 9, "Red", "Own%20Red" },
        { 12, "Red", "Sunset.jpg%208%20x%2010" },
    };
    prefs.scdescCustom = QStringLiteral("Own");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        prefs.scdesc = c.kind;
        EXPECT_EQ(testRun().SetSCDesc(
                      QStringLiteral("Sunset"), QStringLiteral("8 x 10"), QString::fromUtf8(c.sdesc), QString()),
            QLatin1String(c.expected));
    }
    // The cart's thumbnail names the file the build writes for the product, not the source image's name.
    prefs.scdesc = 6;
    shoppingcart.ShowImageinCart = true;
    // The two names differ only in case, so the second product's file gets a suffix. The last
    // argument of SetSCDesc is the product's index, and 1 leads to sunset_2.jpg although the
    // source is called IMG_1.JPG.
    testRun().products = { productNamed(QStringLiteral("Sunset")), productNamed(QStringLiteral("sunset")) };
    const QString decoded = QUrl::fromPercentEncoding(
        testRun()
            .SetSCDesc(QStringLiteral("sunset"), QStringLiteral("A"), QString(), QStringLiteral("/x/IMG_1.JPG"), 1)
            .toUtf8());
    EXPECT_EQ(decoded, QStringLiteral("<img src=\"thumbnails/sunset_2.jpg\" alt=\"sunset\"><br>A"));
    // With the advanced switch the shop address is put in front of the thumbnail path, joined by a
    // slash. The source is a .tif here, yet the thumbnail is still named .jpg.
    shoppingcart.ShowImageinCartAdvanced = true;
    shoppingcart.ShowImageinCartURL = QStringLiteral("https://shop.example");
    EXPECT_TRUE(
        QUrl::fromPercentEncoding(testRun().SetSCDesc("Sunset", "A", "", "/x/s.tif", 0).toUtf8())
            .startsWith(QStringLiteral("<img src=\"https://shop.example/thumbnails/Sunset.jpg\" alt=\"Sunset\">")));
    // A text product has no thumbnail, so its cart line shows none.
    EXPECT_EQ(testRun().SetSCDesc("Sunset", "A", "", " ", 0), QStringLiteral("A"));
}

TEST_F(IndexRowsTest, PriceListsPerProductOrPerTickedOption)
{
    shoppingcart.optionTable[0].cost = QStringLiteral("10");
    shoppingcart.optionTable[0].shipping = QStringLiteral("1");
    // A flag string has one character per option, numbered like the codes above: positions 0 to 29
    // are shared options and position 30 is the first own one. This string ticks shared option 0
    // and ownFirst ticks own option 0.
    const QString newFlags = QStringLiteral("1") + QString(30, QLatin1Char('0'));
    const QString ownFirst = QString(30, QLatin1Char('0')) + QStringLiteral("1");
    struct Case {
        const char* name;
        bool payPal;
        QStringList flags;
        QStringList costs;
        QList<int> counts;
        QStringList listCosts;
        QList<int> codes;
        bool script;
    };
    // The own cart sells a product once, at its first own price: "3``9" gives 3, while "0", "abc"
    // and "x``5" give nothing. With PayPal and ticked options, P0 costs 10 from the shared table
    // instead of its own 1, P1 takes 7 from its own field, and P2 has no ticks and is not sold
    // despite its cost of 2. If no product on the page is ticked, PayPal falls back to the
    // own-cart rule and the script is written as well.
    const Case cases[] = {
        { "own cart ignores the flags", false, { newFlags, newFlags, "" }, { "4", "0", "abc" }, { 1, 0, 0 }, { "4" },
            { 30 }, true },
        { "own cart sells the first of several own prices", false, { "", "" }, { "3``9", "x``5" }, { 1, 0 }, { "3" },
            { 30 }, true },
        { "PayPal, ticked options", true, { newFlags, ownFirst, "" }, { "1", "7``8", "2" }, { 1, 1, 0 }, { "10", "7" },
            { 0, 30 }, false },
        { "PayPal without any ticked option", true, { "", "000" }, { "2", "0" }, { 1, 0 }, { "2" }, { 30 }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testRun().products.clear();
        prefs.BevelPayPal = c.payPal;
        for (int p = 0; p < c.flags.size(); ++p)
            addProduct(QStringLiteral("P%1").arg(p), c.costs.at(p), QString(), QStringLiteral("1``2"), c.flags.at(p));
        // The old script text is there to be replaced. In the case that expects no script, text
        // carried over from the previous list would make the check fail.
        SiteRun::PriceList old;
        old.JStext = QStringLiteral("old");
        testRun().setPrices(old);
        testRun().setPrices(CreateJavaScript(testRun()));
        EXPECT_EQ(testRun().prices().tempcount, c.counts);
        EXPECT_EQ(costsOf(testRun().prices().priceEntries), c.listCosts);
        EXPECT_EQ(codesOf(testRun().prices().priceEntries), c.codes);
        EXPECT_EQ(!testRun().prices().JStext.isEmpty(), c.script);
        // Building the same page twice gives the same lists and block.
        const QString block = testRun().prices().JStext;
        testRun().setPrices(CreateJavaScript(testRun()));
        EXPECT_EQ(testRun().prices().JStext, block);
        EXPECT_EQ(testRun().prices().tempcount, c.counts);
    }
}

// The page's price list is returned, not set on the run: the run keeps the list it holds until the driver stores the
// new one, and the new one carries the run's earlier items, build folder and checkout stamp on, with the page's items
// numbered from the run's next item number, which it leaves for the rows.
TEST_F(IndexRowsTest, PriceListIsReturnedWithTheRunsItemsKept)
{
    addProduct(QStringLiteral("Cup"), QStringLiteral("4"));
    addProduct(QStringLiteral("Free"), QStringLiteral("0"));
    addProduct(QStringLiteral("Jug"), QStringLiteral("6"));
    // Cup becomes item 5 and Jug item 6; Free has no price and takes no number. The rows written
    // later count from the same 5, so their cart calls name the same items as this list.
    testRun().counters.TempStartNumber = 5;
    SiteRun::PriceList held;
    // Stands for an item of a page built earlier. Its number lies below the new page's range, so
    // it must still be there next to 5 and 6.
    held.pricedItems.insert(QStringLiteral("1"), { QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("Old") });
    held.pricedItemsFolder = QStringLiteral("/out");
    held.checkoutPage = { QStringLiteral("checkout.html"), QStringLiteral("abc") };
    held.JStext = QStringLiteral("old");
    testRun().setPrices(held);
    // Taken before the call so that a change to the run's own list as a side effect would be
    // noticed.
    const QList<PriceEntry> entriesBefore = testRun().prices().priceEntries;

    const SiteRun::PriceList list = CreateJavaScript(testRun());

    EXPECT_EQ(testRun().prices().priceEntries, entriesBefore);
    EXPECT_EQ(testRun().prices().JStext, QStringLiteral("old"));
    EXPECT_EQ(testRun().prices().pricedItems.size(), 1);
    EXPECT_EQ(testRun().counters.TempStartNumber, 5);
    EXPECT_EQ(list.tempcount, (QList<int> { 1, 0, 1 }));
    EXPECT_EQ(costsOf(list.priceEntries), (QStringList { QStringLiteral("4"), QStringLiteral("6") }));
    EXPECT_EQ(list.pricedItems.keys(), (QStringList { QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("6") }));
    EXPECT_EQ(list.pricedItems.value(QStringLiteral("6")).cost, QStringLiteral("6"));
    EXPECT_EQ(list.pricedItems.value(QStringLiteral("1")).name, QStringLiteral("Old"));
    EXPECT_EQ(list.pricedItemsFolder, QStringLiteral("/out"));
    EXPECT_EQ(list.checkoutPage.file, QStringLiteral("checkout.html"));
    EXPECT_EQ(list.checkoutPage.stamp, QStringLiteral("abc"));
    EXPECT_TRUE(list.JStext.contains(QStringLiteral("<script")));
}

// The list a build starts from holds no page of an earlier build (no entries to price a row by, no cart script for a
// build without products to hand on) and names the new build's folder; what the order scripts were told stays.
TEST_F(IndexRowsTest, ABuildsPriceListStartsWithoutAnEarlierPage)
{
    addProduct(QStringLiteral("Cup"), QStringLiteral("4"));
    SiteRun::PriceList earlier = CreateJavaScript(testRun());
    earlier.pricedItemsFolder = QStringLiteral("/old");
    earlier.checkoutPage = { QStringLiteral("checkout.html"), QStringLiteral("abc") };
    // These two checks make the later ones meaningful: a script that was empty from the start
    // would look cleared, and an empty item list would look kept.
    ASSERT_FALSE(earlier.JStext.isEmpty());
    ASSERT_FALSE(earlier.pricedItems.isEmpty());

    // The result is a separate list, and the earlier one is still read afterwards to compare the
    // item keys.
    const SiteRun::PriceList list = earlier.forBuild(QStringLiteral("/new"));

    EXPECT_EQ(list.priceEntries, QList<PriceEntry>());
    EXPECT_EQ(list.tempcount, QList<int>());
    EXPECT_EQ(list.JStext, QString());
    EXPECT_EQ(list.pricedItemsFolder, QStringLiteral("/new"));
    EXPECT_EQ(list.pricedItems.keys(), earlier.pricedItems.keys());
    EXPECT_EQ(list.checkoutPage.stamp, QStringLiteral("abc"));
}

// Alignment "0" leaves the link bare, "2" puts it in a right-aligned div, "3" in a left-aligned
// one, and the unknown "7" is centred. The short text joins the link only if descriptionAlignText
// is on and the text is more than blanks. With frames on, neither link nor div is written.
TEST_F(IndexRowsTest, NameCellOfATextProduct)
{
    struct Case {
        const char* name;
        const char* align;
        bool frame;
        bool alignText;
        const char* sdesc;
        const char* expected;
    };
    const Case cases[] = {
        { "no wrapper", "0", false, false, "Short", "<a href=\"pages/p001.html\">\rTea & co\r</a>" },
        { "unknown alignment centres", "7", false, false, "",
            "<div align=\"Center\"><a href=\"pages/p001.html\">\rTea & co\r</a></div>" },
        { "right, with the short text in the link", "2", false, true, "Short",
            "<div align=\"Right\"><a href=\"pages/p001.html\">\rTea & co\rShort</a></div>" },
        { "blank short text is left out", "3", false, true, "  ",
            "<div align=\"Left\"><a href=\"pages/p001.html\">\rTea & co\r</a></div>" },
        { "frames on: the name alone", "1", true, false, "Short", "Tea & co\r" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testRun().products.clear();
        addProduct(QStringLiteral("Tea & co"), QStringLiteral("1"), QStringLiteral("Long"));
        // Set on the stored product directly, because addProduct has no parameter for the short
        // description.
        testRun().products[0].shortDescription = QString::fromUtf8(c.sdesc);
        prefs.TmbAlnPop = QString::fromUtf8(c.align);
        shoppingcart.FrameImage = c.frame;
        ShoppingcartFrontEnd.descriptionAlignText = c.alignText;
        EXPECT_EQ(CreateName(testRun(), 0), QString::fromUtf8(c.expected));
        EXPECT_TRUE(QFileInfo::exists(out(QStringLiteral("pages/p001.html")))); // the product's own page
    }
    // The loop leaves one product in the list, so 1 and -1 lie just outside it. Both give an empty
    // name and no message, the same as for a whole row.
    EXPECT_EQ(CreateName(testRun(), 1), QString());
    EXPECT_EQ(CreateName(testRun(), -1), QString());
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
}

// The switch lives in ShoppingcartFrontEnd, but it is loaded and saved through the shoppingcart
// object. Loading uses the same name as the saved element, so a stored setting can be read back.
TEST_F(IndexRowsTest, NameCellSettingTravelsWithTheCartSettings)
{
    // Starts from the opposite value, so the true checked below can only come from the load.
    ShoppingcartFrontEnd.descriptionAlignText = false;
    shoppingcart.ShoppingCartLoadPrefs(QStringLiteral("descriptionAlignText"), QStringLiteral("true"));
    EXPECT_TRUE(ShoppingcartFrontEnd.descriptionAlignText);
    EXPECT_TRUE(shoppingcart.ShoppingCartSetPrefs().contains(
        QStringLiteral("<descriptionAlignText>true</descriptionAlignText>")));
}

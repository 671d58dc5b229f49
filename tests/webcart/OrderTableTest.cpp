/*
 * Builds product order tables with CreateJSBody, and the matching page script with
 * CreateJSCookieInd, and checks them in two ways. The first tests read the generated markup as
 * text: column counts, neighbour links, setCookie calls, stripes and PayPal links. The later ones
 * write whole pages into a temporary folder and hand that folder to a node script that drives
 * Chromium. Settings travel through the globals prefs and shoppingcart and through testRun(),
 * whose counters give a page its item number and field suffix, so a test sets these before it
 * generates anything. testNotifier() gathers the messages raised meanwhile, and several tests
 * require that there are none.
 */
#include "support/ProductLists.h"
#include "imaging/ProductOrderTable.h"

#include "cartbuttons/ButtonsForCart.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "webcart/CartStore.h"
#include "webcart/ShoppingcartJavascript.h"
#include "support/TestRun.h"

#include <QRegularExpression>
#include <QUrl>

using namespace shoppingcartJavascript;

namespace {

// The fixture works on global settings, not on members, so a value that a test leaves behind would
// reach the next test. SetUp fills in the known store and TearDown puts the globals back.
class OrderTable : public ::testing::Test {
protected:
    // Two tests also call this by hand at the start of each case to return to the same store, so
    // it has to work when run again without a TearDown in between.
    void SetUp() override
    {
        // The tests address these products by index: 0 Mug, 1 Leaflet, 2 Hat, 3 Scarf. Leaflet has
        // no price, shipping or picture and serves as the text product without a page of its own.
        // Mug alone has a shipping cost above zero, which the setCookie test looks for as '1.50'
        // beside the price '19.99'. Changing the order or these values breaks expectations further
        // down.
        setUpStore({ { QStringLiteral("Mug"), QStringLiteral("19.99"), QStringLiteral("1.50"),
                         QStringLiteral("/p/mug.jpg") },
            { QStringLiteral("Leaflet"), QString(), QString(), QString() },
            { QStringLiteral("Hat"), QStringLiteral("5.50"), QStringLiteral("0"), QStringLiteral("/p/hat.jpg") },
            { QStringLiteral("Scarf"), QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("/p/scarf.jpg") } });
        ButtonsForCart.reset();
        prefs.TypePop = 1;
        prefs.TbBdrPop = QStringLiteral("1");
        // The captions differ from one another so that a test can tell from the text which column
        // was written: a missing "Description" shows that the option heading is absent, and "Total
        // Cost" is expected as the label of the total field.
        prefs.title2field = QStringLiteral("Description");
        prefs.title3field = QStringLiteral("Cost");
        prefs.title4field = QStringLiteral("Quantity");
        prefs.title5field = QStringLiteral("Total Cost");
        prefs.title6field = QStringLiteral("Shipping");
        prefs.textcartAddtocart = QStringLiteral("Add to Cart");
        prefs.TextPrevious = QStringLiteral("Previous");
        prefs.TextNext = QStringLiteral("Next");
        prefs.TextViewIndex = QStringLiteral("View Index");
        prefs.TextViewCart = QStringLiteral("View Cart");
        prefs.TextCheckout = QStringLiteral("Checkout");
        prefs.FileIndexName = QStringLiteral("index");
        prefs.spanpop = QStringLiteral("4");
        testNotifier().clear();
    }
    void TearDown() override
    {
        // The settings, the cart and the run are replaced together, because tests change all
        // three. The fresh run drops the counters and the price list that a test may have put into
        // the old one.
        prefs.reset();
        shoppingcart.reset();
        testRun() = SiteRun::forOneWriter();
        ButtonsForCart.reset();
    }
};

// The columns of every row of the table: the cells' colspans added up, one entry per "<tr".
QList<int> rowWidths(const QString& table)
{
    // The colspan group is optional, so a plain cell matches too, with an empty capture. The parts
    // around it exclude the closing bracket, which keeps a match inside one tag and stops it from
    // taking the colspan of a later cell.
    static const QRegularExpression cell(QStringLiteral("<td(?:[^>]*colspan=\"(\\d+)\")?[^>]*>"));
    QList<int> widths;
    const QStringList rows = table.split(QStringLiteral("<tr"));
    // Entry 0 of the split is the text before the first row, so counting starts at 1. Text without
    // any row gives an empty list.
    for (qsizetype r = 1; r < rows.size(); ++r) {
        int width = 0;
        auto it = cell.globalMatch(rows.at(r));
        while (it.hasNext()) {
            const auto m = it.next();
            // A cell without colspan counts as one column. A row with one cell of colspan 3 and
            // two plain cells therefore gives 3 + 1 + 1 = 5.
            width += m.captured(1).isEmpty() ? 1 : m.captured(1).toInt();
        }
        widths << width;
    }
    return widths;
}

// A row whose cells add up to another number than its neighbours would shift the table's columns,
// so the widths are compared row by row, in order. This also fixes how many rows there are.
TEST_F(OrderTable, EveryRowSpansTheColumnCount)
{
    struct Case {
        bool indship, comments, pulldown, search;
        int processor; // 0 cookie cart, 1 PayPal, 2 Google Checkout
        int columns;
    };
    // The count follows from two settings: four columns, plus one for individual shipping and one
    // for comments. The pull-down and the search box leave it alone, as the sixth case shows with
    // both switched on and still four columns.
    const Case cases[] = {
        { false, false, false, false, 0, 4 },
        { true, false, false, true, 0, 5 },
        { false, true, false, false, 0, 5 },
        { true, true, false, true, 0, 6 },
        { true, true, true, false, 0, 6 },
        { false, false, true, true, 0, 4 },
        { true, true, false, true, 1, 6 },
        { false, false, false, false, 2, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "indship " << c.indship << " comments " << c.comments << " pull-down "
                                        << c.pulldown << " search " << c.search << " processor " << c.processor);
        // Starts each case from the fixture's store. The settings that the cases vary are then
        // assigned both when true and when false, so nothing carries over from the case before.
        SetUp();
        prefs.indship = c.indship;
        prefs.Comments = c.comments;
        shoppingcart.SingleOptionPulldown = c.pulldown;
        shoppingcart.searchbox = c.search;
        // Both flags are derived from one number, so a case can never have the two processors
        // switched on together, and 0 switches both off.
        prefs.BevelPayPal = c.processor == 1;
        shoppingcart.bevelGoogle = c.processor == 2;
        const QString table = CreateJSBody(testRun(), testRun().counters, 2);
        EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
        const QList<int> widths = rowWidths(table);
        // search row and navigation line span the count; with a processor the title and option rows have four
        const int optionWidth = c.processor == 0 ? c.columns : 4;
        // Two traced cases: the cookie cart with shipping and search has five columns and expects
        // 5, 5, 5, 5, 5, 5, the first being the search row. PayPal with shipping, comments and
        // search expects 6, 6, 4, 4.
        QList<int> expected;
        if (c.search)
            expected << c.columns;
        expected << c.columns << optionWidth << optionWidth;
        // The cookie cart ends with two more full-width rows, which a table for a payment
        // processor does not have.
        if (c.processor == 0)
            expected << c.columns << c.columns;
        EXPECT_EQ(widths, expected) << table.toStdString();
        // The hidden Stotal field has to be the last thing in the table. The text is trimmed
        // first, so white space after the field does not matter.
        EXPECT_TRUE(table.trimmed().endsWith(QStringLiteral("<input name=\"Stotal\" type=hidden  value=0>")));
    }
}

// A neighbour that has no page must give no button, since its link would lead nowhere. The Leaflet
// between Mug and Hat provides that case from both sides.
TEST_F(OrderTable, NavigationLinksTheNeighboursOwnPages)
{
    struct Case {
        int i;
        const char* previous; // nullptr: no Previous button
        const char* next;
    };
    const Case cases[] = {
        { 0, nullptr, nullptr }, // first product; its neighbour is a text product without a page
        { 2, nullptr, "p004.html" }, // the product before is a text product
        { 3, "p003.html", nullptr }, // last product of the build
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.i);
        const QString table = CreateJSBody(testRun(), testRun().counters, c.i);
        // Cuts out the navigation row: what follows the first TopicLine row tag, up to the next
        // row end. Without this cut, a file name elsewhere in the table could satisfy the checks.
        // If the row were missing, the line would be empty and the "View Index" check would fail.
        const QString line
            = table.section(QStringLiteral("<tr class=\"TopicLine\">"), 1).section(QStringLiteral("</tr>"), 0, 0);
        // Comparing the two truth values tests both directions: the button must be there when a
        // page is named, and must be absent when the pointer is null.
        EXPECT_EQ(line.contains(QStringLiteral("value=\"Previous\"")), c.previous != nullptr) << line.toStdString();
        if (c.previous) {
            EXPECT_TRUE(line.contains(QStringLiteral("OpenIn(&quot;%1&quot;)").arg(QLatin1String(c.previous)))
                || line.contains(QLatin1String(c.previous)))
                << line.toStdString();
        }
        EXPECT_EQ(line.contains(QStringLiteral("value=\"Next\"")), c.next != nullptr) << line.toStdString();
        if (c.next) {
            EXPECT_TRUE(line.contains(QLatin1String(c.next))) << line.toStdString();
        }
        EXPECT_TRUE(line.contains(QStringLiteral("View Index")));
    }
    // Product 0 has neither a Previous nor a Next button, and its table must still hold a centred
    // paragraph with a non-breaking space. The line breaks in the generated table are carriage
    // returns, so the expected text has them too.
    EXPECT_TRUE(
        CreateJSBody(testRun(), testRun().counters, 0).contains(QStringLiteral("<p align=\"center\">\r&nbsp;")));
    EXPECT_TRUE(CreateJSBody(testRun(), testRun().counters, 3).contains(QStringLiteral("</td></tr>\r")));
}

// Leaflet has nothing to order, so the option heading and the setCookie call must be gone, while
// the hidden total field and the link to the cart stay.
TEST_F(OrderTable, ProductWithoutOptionsKeepsTheTotalField)
{
    const QString table = CreateJSBody(testRun(), testRun().counters, 1);
    EXPECT_FALSE(table.contains(QStringLiteral("Description")));
    EXPECT_FALSE(table.contains(QStringLiteral("setCookie")));
    EXPECT_TRUE(table.contains(QStringLiteral(" <input name =total type=hidden  value=0>")));
    EXPECT_TRUE(table.contains(QStringLiteral("View Cart")));
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

TEST_F(OrderTable, RowsOfTheCookieCartCallSetCookieWithTheRowsNames)
{
    prefs.Comments = true;
    // Item number 12 and option number 5 differ on purpose: 12 must turn up as the first argument
    // of setCookie, and 5 in the control names Option5A, tOption5A and tComments5A. With equal
    // numbers a mix-up would go unnoticed.
    testRun().counters.TempStartNumber = 12;
    testRun().counters.CurrentOptionNum = 5;
    // This name puts double quotes, an ampersand and tags into the onClick attribute, the place
    // where an unescaped character would do harm.
    setOwnNames(prefs.products[0], QStringLiteral("Mug \"Big\" & <b>tall</b>"));
    const QString table = CreateJSBody(testRun(), testRun().counters, 0);
    EXPECT_TRUE(table.contains(QStringLiteral("onClick=\"setCookie('12','")));
    EXPECT_TRUE(table.contains(QStringLiteral(",document.form.Option5A[document.form.Option5A.selectedIndex].value,"
                                              "'19.99','1.50', document.form.tComments5A.value);return false;\"")));
    // each field is named by its column's caption
    EXPECT_TRUE(table.contains(QStringLiteral("<input name=\"tComments5A\" aria-label=\"%1\" onChange=\"Calculate()\"")
                                   .arg(shoppingcart.CommentsText)));
    EXPECT_TRUE(table.contains(
        QStringLiteral("<input name=\"tOption5A\" aria-label=\"%1\" onChange=\"Calculate()\"").arg(prefs.title5field)));
    EXPECT_TRUE(table.contains(QStringLiteral("name=\"Option5A\"")));
    // the attribute holds no double quote that the description brought
    const QString handler = table.section(QStringLiteral("onClick=\""), 1).section(QLatin1Char('"'), 0, 0);
    // The handler was cut at the next double quote. A quote from the name that got through
    // unescaped would end the cut early, and the text would no longer finish with the return
    // statement.
    EXPECT_TRUE(handler.endsWith(QStringLiteral("return false;"))) << handler.toStdString();
    // the product page script names the same controls and item
    const QString script = CreateJSCookieInd(testRun(), 0);
    // The script finds the cart line by its item number and writes the saved values into the
    // controls by name. If table and script disagreed on 12 or on 5A, a reloaded page would not
    // show what is in the cart.
    EXPECT_TRUE(script.contains(QStringLiteral("if (Xname[i] == '12')  {f.tOption5A.value")));
    EXPECT_TRUE(script.contains(QStringLiteral("document.form.tComments5A.value = comments[i];")));
}

// Three rows is an odd number, and that matters: if the stripe state were carried from one page to
// the next, the second page would begin with 111111. Generating the table twice with the same
// settings brings this out.
TEST_F(OrderTable, StripesAlternateFromTheSecondColourOnEveryPage)
{
    prefs.BevelPayPal = true;
    shoppingcart.ThemeStripe = true;
    // The two colours consist of digits, because the pattern that collects them from the rows
    // captures nothing else.
    shoppingcart.ThemeStripeColor1 = QStringLiteral("111111");
    shoppingcart.ThemeStripeColor2 = QStringLiteral("222222");
    // three global options for product 0
    SiteRun::PriceList prices;
    prices.tempcount = { 3, 0, 0, 0 };
    prices.priceEntries = { { QStringLiteral("1"), QStringLiteral("0"), false, 0 },
        { QStringLiteral("2"), QStringLiteral("0"), false, 1 },
        { QStringLiteral("3"), QStringLiteral("0"), false, 2 } };
    testRun().setPrices(prices);
    // Option k is named "Size k" and costs k + 1, so the middle row, Size 1, is the one that must
    // send the amount 2.00.
    for (int k = 0; k < 3; ++k) {
        shoppingcart.optionTable[size_t(k)].name = QStringLiteral("Size %1").arg(k);
        shoppingcart.optionTable[size_t(k)].cost = QStringLiteral("%1.00").arg(k + 1);
    }
    for (int page = 0; page < 2; ++page) {
        const QString table = CreateJSBody(testRun(), testRun().counters, 0);
        static const QRegularExpression colour(QStringLiteral("<tr><td bgcolor=\"#(\\d+)\" >Size"));
        QStringList colours;
        auto it = colour.globalMatch(table);
        while (it.hasNext())
            colours << it.next().captured(1);
        // The extra parentheses keep the commas of the braced list from being read as separators
        // between the macro's arguments.
        EXPECT_EQ(
            colours, (QStringList { QStringLiteral("222222"), QStringLiteral("111111"), QStringLiteral("222222") }));
        EXPECT_TRUE(table.contains(QStringLiteral("&amount=2.00")));
    }
}

// The PayPal link of an option row names the item as the cart line reads, without the cart's thumbnail tag, and
// sends the item number made of the product's own name or short description. The cell and every item number choice
// are the buy-now cell's own test (tests/sitekit): here, that the order table hands it the product's entry.
TEST_F(OrderTable, PayPalLinksSendTheChosenItemNumber)
{
    struct Case {
        int choice;
        const char* custom;
        const char* parameter;
    };
    // The custom text is set in both cases and must appear in neither item number. Choice 1 gives
    // the short name, and choice 2 gives the longer text, whose blank is sent as %20.
    const Case cases[] = {
        { 1, "SKU 7", "&item_number=Mug+Mug&" },
        { 2, "SKU 7", "&item_number=Mug%20long+Mug&" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.choice << " '" << c.custom << "'");
        SetUp();
        prefs.BevelPayPal = true;
        // The generated part of the link goes between these two pieces: the first ends where the
        // item name belongs, the second starts with the currency. That is why the test can expect
        // the amount directly before the currency code.
        prefs.PayWA1 = QStringLiteral("<a href=\"https://pay.test/cart?add=1&item_name=");
        prefs.PayWA2 = QStringLiteral("&currency_code=USD\">Buy</a>");
        prefs.PayNumberPop = c.choice;
        prefs.PayNumber = QString::fromUtf8(c.custom);
        const QString link = CreateJSBody(testRun(), testRun().counters, 0)
                                 .section(QStringLiteral("<a href=\"https://pay.test/"), 1)
                                 .section(QLatin1Char('"'), 0, 0);
        EXPECT_TRUE(link.contains(QStringLiteral("&amount=19.99&currency_code=USD"))) << link.toStdString();
        // An unescaped ampersand in the name would cut it short here. The decoding turns %20 into
        // a blank but leaves a plus sign as it is, so the name must be sent with %20.
        const QString name = link.section(QStringLiteral("item_name="), 1).section(QLatin1Char('&'), 0, 0);
        EXPECT_EQ(QUrl::fromPercentEncoding(name.toUtf8()), QStringLiteral("Mug.jpg Mug"));
        EXPECT_TRUE(link.contains(QString::fromUtf8(c.parameter))) << link.toStdString();
    }
}

// A quantity the row's list has no entry for (the cart page takes any typed quantity, and 0 for an item taken
// out) comes back onto the product page as it stands in the cart, for every kind of quantity list, and the page's
// script keeps working.
TEST_F(OrderTable, QuantitiesOutsideTheListComeBackInChromium)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // the list kind, and a quantity outside it
    const struct {
        // Pairs a PopupMenu1 value with a quantity its list does not offer. The browser script
        // gets the pair as one argument: the first becomes "m0=12", where m0 is the folder of the
        // page.
        int popup;
        int quantity;
    } kinds[] = { { 0, 12 }, { 1, 20 }, { 2, 30 }, { 3, 60 }, { 4, 12 }, { 5, 2 }, { 6, 0 } };
    QStringList args { dir.path() };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.popup);
        prefs.PopupMenu1 = k.popup;
        // The counters are set again before each page, so all seven pages have item number 3 and
        // option number 0 and differ in their quantity list.
        testRun().counters.TempStartNumber = 3;
        testRun().counters.CurrentOptionNum = 0;
        const QString folder = QStringLiteral("m%1").arg(k.popup);
        ASSERT_TRUE(QDir(dir.path()).mkpath(folder));
        // The page needs the same frame as a real one: the script in the head, initValues() on
        // load to bring back the cart's values, and a form named "form", since the script reaches
        // its controls through document.form. The empty data icon keeps the browser from
        // requesting a favicon.
        writeFile(dir.path() + QLatin1Char('/') + folder, QStringLiteral("p001.html"),
            QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><link rel=\"icon\" href=\"data:,\">"
                           "<title>p</title>\n")
                + CreateJSCookieInd(testRun(), 0) + QStringLiteral("</head><body onload=\"initValues();\">\n")
                + QStringLiteral("<form name=\"form\" id=\"form\" method=\"get\"  >")
                + CreateJSBody(testRun(), testRun().counters, 0) + QStringLiteral("</form></body></html>\n"));
        args << folder + QLatin1Char('=') + QString::number(k.quantity);
    }
    // The messages are checked before Chromium is asked for, so the generating half of the test
    // has run by then, whether or not the browser is installed.
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    KX_REQUIRE_PEER(QFile::exists(QStringLiteral("/usr/bin/chromium")), "Chromium (/usr/bin/chromium)");
    runNode(QStringLiteral("quantity-chromium.test.mjs"), args);
}

// With the single pull-down option the price is read back from the option's text, after the currency sign:
// signs that hold a full stop, a blank or a dollar sign, and no sign at all, give the product's own price.
TEST_F(OrderTable, PullDownPricesWithEveryCurrencySignInChromium)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    shoppingcart.SingleOptionPulldown = true;
    const char* const signs[] = { "$", "\u20ac", "Fr.", "kr.", "Rs.", "CHF ", "R$", "" };
    QStringList args { dir.path() };
    int n = 0;
    for (const char* sign : signs) {
        SCOPED_TRACE(sign);
        prefs.dollars = QString::fromUtf8(sign);
        testRun().counters.TempStartNumber = 3;
        testRun().counters.CurrentOptionNum = 0;
        // Folders are numbered, as a sign may hold a blank or a dollar sign and makes a poor
        // folder name. The third sign, "Fr.", is found in s2.
        const QString folder = QStringLiteral("s%1").arg(n++);
        ASSERT_TRUE(QDir(dir.path()).mkpath(folder));
        writeFile(dir.path() + QLatin1Char('/') + folder, QStringLiteral("p001.html"),
            QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><link rel=\"icon\" href=\"data:,\">"
                           "<title>p</title>\n")
                + CreateJSCookieInd(testRun(), 0) + QStringLiteral("</head><body onload=\"initValues();\">\n")
                + QStringLiteral("<form name=\"form\" id=\"form\" method=\"get\"  >")
                + CreateJSBody(testRun(), testRun().counters, 0) + QStringLiteral("</form></body></html>\n"));
        args << folder;
    }
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    KX_REQUIRE_PEER(QFile::exists(QStringLiteral("/usr/bin/chromium")), "Chromium (/usr/bin/chromium)");
    runNode(QStringLiteral("currency-chromium.test.mjs"), args);
}

// Cart values the shop never wrote (hostile cookie quantities, typed quantities, an older price, a comment that
// looks encoded) never reach a row or a total as they stand; see cart-values-chromium.test.mjs.
TEST_F(OrderTable, CartValuesFromOutsideInChromium)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    prefs.Comments = true;
    // The folder names made from these two values, q0 and q4, are written out again in the runNode
    // call below, so the two places must change together.
    for (const int popup : { 0, 4 }) {
        prefs.PopupMenu1 = popup;
        testRun().counters.TempStartNumber = 3;
        testRun().counters.CurrentOptionNum = 0;
        const QString folder = QStringLiteral("q%1").arg(popup);
        ASSERT_TRUE(QDir(dir.path()).mkpath(folder));
        writeFile(dir.path() + QLatin1Char('/') + folder, QStringLiteral("p001.html"),
            QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><link rel=\"icon\" href=\"data:,\">"
                           "<title>p</title>\n")
                + CreateJSCookieInd(testRun(), 0) + QStringLiteral("</head><body onload=\"initValues();\">\n")
                + QStringLiteral("<form name=\"form\" id=\"form\" method=\"get\"  >")
                + CreateJSBody(testRun(), testRun().counters, 0) + QStringLiteral("</form></body></html>\n"));
    }
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    KX_REQUIRE_PEER(QFile::exists(QStringLiteral("/usr/bin/chromium")), "Chromium (/usr/bin/chromium)");
    runNode(
        QStringLiteral("cart-values-chromium.test.mjs"), { dir.path(), QStringLiteral("q0"), QStringLiteral("q4") });
}

// The product pages of a small shop, assembled from the generated script and order table, in Chromium: add,
// reload, change the quantity, fill the cart until it is full.
TEST_F(OrderTable, ProductPagesInChromium)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    prefs.Comments = true;
    // The cookie path has to match the folder the pages are written to. A browser hides a cookie
    // from pages outside its path, so with another folder name the cart would seem empty after a
    // reload.
    shoppingcart.CookiePath = QStringLiteral("/shop/");
    QDir(dir.path()).mkpath(QStringLiteral("shop"));
    const QString shop = dir.path() + QStringLiteral("/shop");
    // products 0 and 2 (Mug and Hat) with the counters the build gives them: items 3 and 4, products 0 and 2
    const struct {
        int index, item, optionNum;
        const char* file;
    } pages[] = { { 0, 3, 0, "p001.html" }, { 2, 4, 1, "p002.html" } };
    for (const auto& p : pages) {
        // The two pages need different counters, because they share one cart: the item number
        // tells Mug's line (3) from Hat's (4).
        testRun().counters.TempStartNumber = p.item;
        testRun().counters.CurrentOptionNum = p.optionNum;
        const QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><link rel=\"icon\" "
                                            "href=\"data:,\"><title>p</title>\n")
            + CreateJSCookieInd(testRun(), p.index) + QStringLiteral("</head><body onload=\"initValues();\">\n")
            + QStringLiteral("<form name=\"form\" id=\"form\" method=\"get\"  >")
            + CreateJSBody(testRun(), testRun().counters, p.index) + QStringLiteral("</form></body></html>\n");
        writeFile(shop, QString::fromLatin1(p.file), html);
    }
    // the cart page's script pieces with the coupon box, and a stand-in for the coupon lookup
    writeFile(shop, QStringLiteral("cart.html"),
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><link rel=\"icon\" href=\"data:,\">"
                       "<title>c</title>\n<script>\n")
            + JSInitVariables(testRun()) + JS_coupon(testRun()) + JSGetAllCookie(testRun()) + JSWriteCookie(testRun())
            + JSOpenIn() + JSRound()
            + QStringLiteral("</script></head><body onload=\"CookieAll = getallCookie();\">"
                             "<form name=\"form77\"><input type=\"text\" id=\"t\" >"
                             "<button onclick=\"checkIt(document.getElementById('t').value);return false;\">Redeem"
                             "</button><div id=\"adiv\"> </div></form></body></html>\n"));
    // Answers with a coupon's comma-separated fields, or with "invalid" for an unknown or absent
    // value. The first code holds a blank and an ampersand, so it is found only if the page
    // encodes it in the request. The last field is a date, far ahead for one coupon and long past
    // for the other.
    writeFile(shop, QStringLiteral("coupon.php"),
        QStringLiteral("<?php\nheader('Content-Type: text/plain');\n"
                       "$coupons = ['SAVE 5&more' => 'SAVE 5&more,1,5,12/31/2099', 'OLD' => 'OLD,2,10,1/1/2001'];\n"
                       "$v = $_GET['value'] ?? null;\n"
                       "echo ($v !== null && isset($coupons[$v])) ? $coupons[$v] : 'invalid';\n"));
    // This page lies beside the shop folder and so outside the cookie path.
    writeFile(dir.path(), QStringLiteral("index.html"), QStringLiteral("<!DOCTYPE html><title>i</title>"));
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    KX_REQUIRE_PEER(QFile::exists(QStringLiteral("/usr/bin/chromium")), "Chromium (/usr/bin/chromium)");
    runNode(QStringLiteral("chromium.test.mjs"), { dir.path() });
}

} // namespace

/*
 * Checks the cart pages' backend by what it puts out: the shipping price table and its select as
 * markup, the checkout and view-cart pages as files on disk, the messages of the settings check,
 * and the totals rows as the markup their script gives when node runs it. The tests work on shared
 * globals (the prefs and shoppingcart settings, ButtonsForCart, the current test run and the
 * notifier that collects messages), so a test first sets these, then calls a writer, then reads
 * the result or the collected messages. The fixture puts known captions in place before a test,
 * and the shipping table test resets and refills the settings itself for each of its cases.
 */
#include "webcart/ShoppingcartBackend.h"

#include "cartbuttons/ButtonsForCart.h"
#include "model/AppModule.h"
#include "sitekit/KitFixture.h"
#include "support/TestRun.h"
#include "support/RequirePeer.h"
#include "support/RunProgram.h"
#include "webcart/CartScriptParts.h"

#include <QDir>
#include <QRegularExpression>

#include <functional>

using namespace ShoppingcartBackend;

namespace {

class CartPage : public KitTest {
protected:
    // Gives the shipping methods and the table headings fixed texts, so the tests can spell out
    // expected cells as literals. Two texts carry markup: the cost heading comes out in the table
    // as it stands, while the select prompt comes out escaped. ShippingOptionsTable calls this
    // again by hand after it resets the settings.
    void SetUp() override
    {
        KitTest::SetUp();
        ButtonsForCart.reset();
        testNotifier().clear();
        prefs.Ground = QStringLiteral("Ground");
        prefs.twoday = QStringLiteral("Two Day");
        prefs.overnight = QStringLiteral("Overnight");
        prefs.zeroshiptext = QStringLiteral("Pick up");
        prefs.dollars = QStringLiteral("$");
        shoppingcart.TextShipType = QStringLiteral("Type");
        shoppingcart.TextShipCost = QStringLiteral("<i>Cost</i>");
        shoppingcart.TextShipQuantity = QStringLiteral("Items");
        shoppingcart.TextShipSelect = QStringLiteral("Choose <b>one</b>");
    }
    void TearDown() override { ButtonsForCart.reset(); }

    // The rows of the price table, each as its cells' texts.
    static QList<QStringList> tableRows(const QString& block)
    {
        // Works on a copy of the block without its carriage returns, so the cells compare as plain
        // text. The row pattern wants a bare <tr>, and its dot does not cross a line feed, so a
        // row written with attributes or broken by one would be left out of the result rather than
        // reported.
        QList<QStringList> rows;
        static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"));
        static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"));
        auto r = row.globalMatch(QString(block).remove(QLatin1Char('\r')));
        while (r.hasNext()) {
            QStringList cells;
            auto c = cell.globalMatch(r.next().captured(1));
            while (c.hasNext())
                cells << c.next().captured(1);
            // The emptiness test has to come first, since first() needs a list that holds
            // something. A row whose first cell starts with <br> is not a price row and is left
            // out.
            if (!cells.isEmpty() && !cells.first().startsWith(QStringLiteral("<br>")))
                rows << cells;
        }
        return rows;
    }
};

} // namespace

// The price table shows the ranges the script charges: labels by count and by subtotal, prices as typed (an
// empty one as 0), no price on the no-shipping row, the select in method order.
TEST_F(CartPage, ShippingOptionsTable)
{
    // The settings function runs on freshly reset settings, so it names just what its case needs.
    // The expected rows start with the heading row, and the options are the select's values in the
    // order of the markup.
    struct Case {
        const char* name;
        std::function<void()> settings;
        QList<QStringList> rows;
        QStringList options;
    };
    // Turns on three methods and leaves the two-day one off. The texts 1, 2, 3 are Ground's prices
    // for the first three ranges and 7, 8, 9 are Overnight's, so a wrong row or column shows at
    // once in the result. S3Text is left empty to show that the flat table then prints $0.00.
    const auto methods = [] {
        prefs.GroundBox = prefs.overnightBox = prefs.zeroshipbox = true;
        prefs.S1Text = QStringLiteral("4.5");
        prefs.S3Text = QString();
        prefs.M11Text = QStringLiteral("1");
        prefs.M21Text = QStringLiteral("2");
        prefs.M31Text = QStringLiteral("3");
        prefs.M13Text = QStringLiteral("7");
        prefs.M23Text = QStringLiteral("8");
        prefs.M33Text = QStringLiteral("9");
    };
    const QStringList all = { QStringLiteral("ground"), QStringLiteral("overnight"), QStringLiteral("zeroship") };
    const Case cases[] = {
        { "flat",
            [&] {
                methods();
                // With one price per method, each method gets a row of its own: 4.5 is shown as
                // $4.50, and the no-shipping method has a row with an empty price cell. In the
                // range tables below that method has no column, yet it stays in the select.
                prefs.oneship = true;
            },
            { { "Type", "<i>Cost</i>" }, { "Ground", "$4.50" }, { "Overnight", "$0.00" }, { "Pick up", "" } }, all },
        { "by count",
            [&] {
                methods();
                prefs.SomeShip = true;
                // The upper bounds are 2, 5 and 5, so the ranges are 0 to 2 and 3 to 5. The
                // repeated 5 leaves nothing between the second and the third bound, so the next
                // row is already the open one, "6 and above", and it takes the third price, $3.00.
                prefs.M1Text = QStringLiteral("2");
                prefs.M2Text = QStringLiteral("5");
                prefs.M3Text = QStringLiteral("5");
            },
            { { "Items", "Ground", "Overnight" }, { "0  - 2", "$1.00", "$7.00" }, { "3 - 5", "$2.00", "$8.00" },
                { "6 and above", "$3.00", "$9.00" } },
            all },
        { "by subtotal",
            [&] {
                methods();
                // Subtotals go on a cent above the bound before: after 50 comes 50.01, after 99.99
                // comes 100.00. The lower ends are written with two decimals, the upper ones as
                // typed. Three different bounds leave a fourth, open range, whose prices are not
                // set here, so both columns show $0.00.
                shoppingcart.SomeShip2 = true;
                prefs.M1Text = QStringLiteral("50");
                prefs.M2Text = QStringLiteral("99.99");
                prefs.M3Text = QStringLiteral("200");
            },
            { { "Items", "Ground", "Overnight" }, { "0  - 50", "$1.00", "$7.00" },
                { "50.01 - 99.99", "$2.00", "$8.00" }, { "100.00 - 200", "$3.00", "$9.00" },
                { "200.01 and above", "$0.00", "$0.00" } },
            all },
        { "factory bounds",
            [&] {
                prefs.SomeShip = true;
                prefs.twodaybox = true;
                // Four bounds of 0 mark off no range, so a single row covers everything from 0 up.
                // The shared methods function is not run here, which leaves Two Day as the one
                // column and the one choice.
                prefs.M1Text = prefs.M2Text = prefs.M3Text = prefs.M4Text = QStringLiteral("0");
                prefs.M12Text = QStringLiteral("0");
            },
            { { "Items", "Two Day" }, { "0  and above", "$0.00" } }, { QStringLiteral("twoday") } },
        // No cart has 0 items, so the range up to an empty first bound is charged to none and not shown.
        { "empty first bound",
            [&] {
                methods();
                prefs.SomeShip = true;
                // The first row shown is 1 to 10 with the second prices, $2.00 and $8.00. The
                // first prices, 1 and 7, belong to the range that is left out.
                prefs.M2Text = QStringLiteral("10");
            },
            { { "Items", "Ground", "Overnight" }, { "1 - 10", "$2.00", "$8.00" },
                { "11 and above", "$3.00", "$9.00" } },
            all },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The resets have to come before SetUp, because it puts back the captions and headings
        // that the expected rows name. Without them a mode switched on by one case, such as
        // oneship, would still be on in the next.
        prefs.reset();
        shoppingcart.reset();
        SetUp();
        c.settings();
        const QString block = CreateShipOptions(testRun());
        QList<QStringList> rows;
        for (const QStringList& r : c.rows)
            rows << r;
        EXPECT_EQ(tableRows(block), rows) << block.toStdString();
        QStringList options;
        // The values are collected in page order and compared as a list, so a swapped pair fails
        // just as an absent value does.
        static const QRegularExpression option(QStringLiteral("<option value=\"([a-z]+)\">"));
        auto o = option.globalMatch(block);
        while (o.hasNext())
            options << o.next().captured(1);
        EXPECT_EQ(options, c.options);
    }
    // With no shipping mode on, the block is empty. With shipping per item alone, the block is
    // just the select prompt, escaped as page text and ended by a carriage return.
    prefs.reset();
    shoppingcart.reset();
    SetUp();
    EXPECT_EQ(CreateShipOptions(testRun()), QString());
    prefs.indship = true;
    EXPECT_EQ(CreateShipOptions(testRun()), QStringLiteral("Choose &lt;b&gt;one&lt;/b&gt;\r"));
}

TEST_F(CartPage, BothPagesAreWrittenAndAFailureIsReported)
{
    // The page's title is written between body1 and body7, so title tags in these two places let
    // the expectations below find the whole element.
    PageFrame frame = testRun().frame();
    frame.body1 = QStringLiteral("<title>");
    frame.body7 = QStringLiteral("</title>");
    testRun().setFrame(frame);
    // The flag chooses the page: true writes checkout.html, false writes viewcart.html.
    CreateShoppingCartPage(testRun(), true);
    CreateShoppingCartPage(testRun(), false);
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    const QString checkout = read(QStringLiteral("checkout.html"));
    const QString viewcart = read(QStringLiteral("viewcart.html"));
    EXPECT_TRUE(checkout.contains(QStringLiteral("<title>Configure Shipping Options</title>")));
    EXPECT_TRUE(viewcart.contains(QStringLiteral("<title>View Cart</title>")));
    // A folder in the page's place: the page cannot be written, and the writer says so.
    ASSERT_TRUE(QDir(prefs.outputFolder).mkdir(QStringLiteral("checkout.php")));
    // The suffix makes the next checkout page go to checkout.php, the name the folder now holds.
    // No message had been collected before this, so the list must hold exactly this one.
    prefs.filesuffix = QStringLiteral(".php");
    CreateShoppingCartPage(testRun(), true);
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("Error in CreateShoppingCartPage") });
}

// The cart page made its totals twice and kept the second: a custom empty-cart picture that is missing was reported
// twice for one page.
TEST_F(CartPage, AMissingCustomPictureIsReportedOncePerPage)
{
    PageFrame frame = testRun().frame();
    frame.body1 = QStringLiteral("<title>");
    frame.body7 = QStringLiteral("</title>");
    testRun().setFrame(frame);
    // The theme and the picture path are kept here and put back right after the page is written,
    // before the expectation looks at the messages.
    const int theme = ButtonsForCart.CurrentTheme;
    const QString custom = ButtonsForCart.customImage(ButtonImage::EmptyCart);
    ButtonsForCart.CurrentTheme = 6; // the custom pictures
    // No file of this name is made in the output folder, so looking for the picture must fail. The
    // other custom pictures are left as they are, and for that reason the expectation counts this
    // one message instead of comparing the whole list.
    ButtonsForCart.customImage(ButtonImage::EmptyCart) = QDir(prefs.outputFolder).filePath(QStringLiteral("gone.png"));
    CreateShoppingCartPage(testRun(), false);
    ButtonsForCart.CurrentTheme = theme;
    ButtonsForCart.customImage(ButtonImage::EmptyCart) = custom;
    EXPECT_EQ(testNotifier().messages.count(QStringLiteral("Error in ButtonEmptyCartCreate")), 1)
        << testNotifier().messages.join('|').toStdString();
}

TEST_F(CartPage, SettingsTheScriptsTakeAsNumbersAreChecked)
{
    // Both amounts are wrong in a way a shopkeeper might type them, one with a decimal comma and
    // one with a currency sign. The check goes on after the first, so one call gives both
    // messages, the tax rate before the minimum order. The flat shipping price 4.5 is a number and
    // adds no message.
    prefs.SalesBox = true;
    prefs.SalesValue = QStringLiteral("8,25");
    shoppingcart.MinOrder = true;
    shoppingcart.MinOrderLimit = QStringLiteral("$20");
    prefs.oneship = true;
    prefs.GroundBox = true;
    prefs.S1Text = QStringLiteral("4.5");
    EXPECT_FALSE(checkCartPageSettings(SiteRun::forOneWriter()));
    EXPECT_EQ(testNotifier().messages,
        (QStringList { QStringLiteral("The sales tax rate \"8,25\" is not a number. Please enter it as digits with at "
                                      "most one \".\", for example 4.50."),
            QStringLiteral("The minimum order \"$20\" is not a number. Please enter it as digits with at most one "
                           "\".\", for example 4.50.") }));
    // The earlier messages are dropped and just the two amounts are corrected, so the check now
    // passing shows that nothing else was objected to.
    testNotifier().clear();
    prefs.SalesValue = QStringLiteral("8.25");
    shoppingcart.MinOrderLimit = QStringLiteral("20");
    EXPECT_TRUE(checkCartPageSettings(SiteRun::forOneWriter()));
}

// The tax, fee, shipping and total rows of the cart page and the checkout page come from one writer. Run in node,
// each row's statements add the row's markup: the spacer, the caption as page text, the hidden order fields in the
// caption cell (the row's own amount last, closing it) and the amount with the currency sign as text.
TEST_F(CartPage, TotalsRowsRunInNode)
{
    KX_REQUIRE_PEER(installed("node"), "node");
    // A sign holding markup shows that it is written as text: the <b> must come out as &lt;b&gt;
    // in the amount cell, while the euro character stays itself.
    prefs.dollars = QStringLiteral("<b>\u20AC");
    // The row's values stand in the order of the markup: the blanks after "<tr", the class,
    // further attributes, the column span, the caption, the extra hidden fields, the name of the
    // row's own field, the opening tag of the amount cell and the script variable that holds the
    // amount.
    struct Case {
        const char* name;
        CartScriptParts::TotalsRow row;
        const char* markup;
    };
    // The first caption also shows how page text is turned: the apostrophes become &#39;, the line
    // feed becomes <BR> and the accented letter becomes &#233;, while the ampersand and the double
    // quotes stay.
    const Case cases[] = {
        { "a cart page row",
            { QStringLiteral(" "), QStringLiteral("COSalesLine"), QString(), 4,
                QStringLiteral("Tax 'VAT' & \"duty\"\n</script>\u00E9"), {}, QStringLiteral("salestax"),
                QStringLiteral("<td align = center>"), QStringLiteral("SaleTotal") },
            "<tr class=\"COSalesLine\"><td colspan=\"4\"> &nbsp; </td><td>Tax &#39;VAT&#39; & "
            "\"duty\"<BR></script>&#233;"
            "<input name=\"salestax\"  type=hidden value=\"1.50\"></td>"
            "<td align = center>&lt;b&gt;\u20AC1.50</td></tr>" },
        { "a checkout page row with PayPal's field first",
            { QStringLiteral("   "), QStringLiteral("COShippingLine"), QString(), 3, QStringLiteral("Shipping"),
                { CartScriptParts::amountField(QStringLiteral("shipping_1"), QStringLiteral("xShipTotal")),
                    CartScriptParts::textField(QStringLiteral("shiptype"), QStringLiteral("X3")) },
                QStringLiteral("shiptotal"), QStringLiteral("<td align=left >"), QStringLiteral("xShipTotal") },
            "<tr   class=\"COShippingLine\"><td colspan=\"3\"> &nbsp; </td><td>Shipping"
            "<input name=\"shipping_1\"  type=hidden value=\"4.25\">"
            "<input name=\"shiptype\"  type=hidden value=\"&quot;Air&quot; &amp; sea\">"
            "<input name=\"shiptotal\"  type=hidden value=\"4.25\"></td>"
            "<td align=left >&lt;b&gt;\u20AC4.25</td></tr>" },
        { "a total row with the theme's attributes",
            { QStringLiteral("  "), QStringLiteral("COTotalLine"), QStringLiteral(" bgcolor=\"#CCCCCC\" "), 2,
                QStringLiteral("Total"), {}, QStringLiteral("total"), QStringLiteral("<td align = center>"),
                QStringLiteral("Total") },
            "<tr  class=\"COTotalLine\" bgcolor=\"#CCCCCC\" ><td colspan=\"2\"> &nbsp; </td><td>Total"
            "<input name=\"total\"  type=hidden value=\"10.00\"></td>"
            "<td align = center>&lt;b&gt;\u20AC10.00</td></tr>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row's statements expect a page around them, so the script first declares the text
        // they add to, the two functions they call and the variables they read. round(1.5) gives
        // "1.50". The cartText here replaces & before the quotes; the other way round, the & of
        // &quot; would be escaped a second time.
        const QByteArray script = "let whattowrite = '';\n"
                                  "const round = (x) => x.toFixed(2);\n"
                                  "const cartText = (s) => String(s).replace(/&/g, '&amp;').replace(/\"/g, '&quot;');\n"
                                  "const SaleTotal = 1.5, xShipTotal = 4.25, Total = 10, X3 = '\"Air\" & sea';\n"
            + CartScriptParts::totalsRow(testRun(), c.row).text().toUtf8() + ";\nprocess.stdout.write(whattowrite);\n";
        // The argument "-" makes node read the script from its standard input, so no file is
        // needed. The script's one output is the collected markup.
        EXPECT_EQ(QString::fromUtf8(runProgramChecked(QStringLiteral("node"), { QStringLiteral("-") }, script)),
            QString::fromUtf8(c.markup));
    }
}

/*
 * Checks the cart's JavaScript that the build writes into the index, product, cart and ad hoc
 * pages, together with the settings check that guards it. Some tests compare the generated text
 * directly, while others write the scripts into a temporary folder and hand it to a node or
 * Chromium suite with a JSON text of what it should find. The fixture fills a small store before a
 * test and puts the global settings and the test run back after it. As the writers read these
 * globals when they are called, settings must be changed before the call, and a new set of run
 * values holds only as long as its local object lives.
 */
#include "support/ProductLists.h"
#include "webcart/ShoppingcartJavascript.h"
#include "webcart/ShoppingcartBackend.h"

#include "imaging/ProductOrderTable.h"

#include "model/AppModule.h"
#include "orderscripts/ItemNames.h"
#include "sitekit/CartFormNames.h"
#include "sitekit/HtmlText.h"
#include "sitekit/CartScriptValues.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/RequirePeer.h"
#include "support/RunProgram.h"
#include "webcart/CartStore.h"
#include "sitekit/BuildContext.h"
#include "support/TestRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <functional>

using namespace shoppingcartJavascript;

namespace {

// The fixture has the same name as the namespace of the settings check and the number writer, and
// inside a test the class name is found first. That is why the tests call these two with a leading
// "::".
class CartScript : public ::testing::Test {
protected:
    // The project's values with the cart's starting shipping total a build of another shipping mode works out.
    static BuildContext withShippingDefault(const QString& shipping)
    {
        // Changes a copy of the project's values, so the project itself keeps its own default and
        // other runs are not touched.
        BuildContext c = BuildContext::ofProject(liveProject());
        c.shippingDefault = shipping;
        return c;
    }

    void SetUp() override
    {
        // The tests count on this order and on there being three products. Product 0 is the Mug at
        // 19.99, which the messages of the settings check name. The Hat's name holds quotes, which
        // the scripts must carry. Product 2 has no price, so it gets no row on the index page.
        setUpStore({ { QStringLiteral("Mug"), QStringLiteral("19.99"), QStringLiteral("1.50"), QString() },
            { QStringLiteral("Hat \"Deluxe\""), QStringLiteral("5.50"), QStringLiteral("0"), QString() },
            { QStringLiteral("Leaflet"), QString(), QString(), QString() } });
        testNotifier().clear();
    }
    // The tests change the run itself, such as its prices, products and counters, and not just the
    // settings, so all three globals are renewed here.
    void TearDown() override
    {
        prefs.reset();
        shoppingcart.reset();
        testRun() = SiteRun::forOneWriter();
    }

    // Writes the scripts of the current settings into dir as a build writes them, with the cart starting from
    // shipping: the index page script, the product page script of product 0, the cart page's script, the ad hoc
    // script and the search query parser.
    void writeScripts(const QString& dir, const QString& shipping = QStringLiteral("4.50"))
    {
        // The local has to stay alive to the end of the function, because every script below is to
        // be written with this shipping default.
        const TestRunValues run(withShippingDefault(shipping));
        writeFile(dir, QStringLiteral("index.js"), CreateJSCookieMain(testRun(), testRun().prices()));
        writeFile(dir, QStringLiteral("product0.html"), CreateJSCookieInd(testRun(), 0));
        writeFile(dir, QStringLiteral("cart.js"),
            JSInitVariables(testRun()) + JS_coupon(testRun()) + JSGetAllCookie(testRun()) + JSWriteCookie(testRun())
                + JSOpenIn() + JSRound());
        writeFile(dir, QStringLiteral("adhoc.html"), JSSetCookieandRedirect(testRun(), QString(), true));
        writeFile(dir, QStringLiteral("search.js"), JScreateRequestObject(true));
        // the ad hoc window always passes the flag; with the single pull-down on, its page still has no such row
        const bool pulldown = shoppingcart.SingleOptionPulldown;
        // The flag is turned on for this one page and then set back to the caller's value, so a
        // test may go on using its own settings after the call.
        shoppingcart.SingleOptionPulldown = true;
        writeFile(dir, QStringLiteral("adhoc-pulldown.html"), JSSetCookieandRedirect(testRun(), QString(), true));
        shoppingcart.SingleOptionPulldown = pulldown;
    }
};

// The names the cart pages show and post, from every form the cart cookie may hold them in: a table in Chromium.
TEST_F(CartScript, ItemNamesInChromium)
{
    // The suite gets the folder alone here and works from its own table. The next test runs the
    // same suite with a second argument, a table made by the build.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.path(), QStringLiteral("cart-values.js"), ShoppingcartBackend::JSCartValueFunctions());
    runNode(QStringLiteral("cart-names.test.mjs"), { dir.path() });
}

// The build reads an item's name from its cart description (the order scripts' rules, PayPal's and Google's buttons)
// as the cart pages read it (their PayPal and Google fields) and as the page shows the name: for the descriptions the
// product rows make, with the thumbnail in front, the build, the cart pages in Chromium and Chromium's text of the
// name's markup on a page all give one text. The table holds names of every kind (markup, the cart's separator,
// character references) and every named reference a browser knows, with its ";" and without it.
TEST_F(CartScript, TheBuildAndThePagesReadAnItemsNameAlike)
{
    // This puts the thumbnail's <img> in front of the name in the description, so that reading the
    // name has to get past markup first.
    shoppingcart.ShowImageinCart = true;
    prefs.scdesc = 8; // the description alone
    // These names and the plain texts below are parallel lists: entry i here must read as entry i
    // there, so a name added to one needs its text at the same place in the other.
    const QStringList names = { QStringLiteral("Lighthouse"), QStringLiteral("12\" print"), QStringLiteral("Ann's"),
        QStringLiteral("Dawn & Dusk"), QStringLiteral("\u00C9t\u00E9 \u00E0 Paris"), QStringLiteral("a < b"),
        QStringLiteral("x > y"), QStringLiteral("50% grey"), QStringLiteral("  spaced  "),
        QStringLiteral("<b>Bold</b> print"), QStringLiteral("Night</script> sky"), QStringLiteral("Gold ^~^ frame"),
        QStringLiteral("Sunrise \U0001F305"), QStringLiteral("Two\t\tblanks <!-- out -->here"),
        QStringLiteral("<i>a</i>&amp;<br>b") };
    // What the shopper reads of each: the text without its markup, each run of blanks one blank.
    const QStringList plain = { QStringLiteral("Lighthouse"), QStringLiteral("12\" print"), QStringLiteral("Ann's"),
        QStringLiteral("Dawn & Dusk"), QStringLiteral("\u00C9t\u00E9 \u00E0 Paris"), QStringLiteral("a < b"),
        QStringLiteral("x > y"), QStringLiteral("50% grey"), QStringLiteral("spaced"), QStringLiteral("Bold print"),
        QStringLiteral("Night sky"), QStringLiteral("Gold ^~^ frame"), QStringLiteral("Sunrise \U0001F305"),
        QStringLiteral("Two blanks here"), QStringLiteral("a& b") };
    // The names with a known reading stay at the front, so an index below names.size() also fits
    // the list of plain texts. The entries added after them have no literal to compare with here;
    // their reading is compared in the browser.
    QStringList all = names;
    for (const ItemName& name : kItemNames)
        all << QString::fromUtf8(name.typed);
    for (const NameReading& reading : kNameReadings)
        all << QString::fromUtf8(reading.typed);
    // Each reference is tried in three spellings. For amp they are "x&amp;y" with its semicolon,
    // "x&amp y" ended by a blank, and "x&ampy;" running on into another letter, where a reader
    // could take too much or too little as the reference.
    for (const HtmlText::NamedReference& reference : HtmlText::namedReferences()) {
        const QString name = QLatin1String(reference.name);
        all << QStringLiteral("x&%1;y").arg(name) << QStringLiteral("x&%1 y").arg(name)
            << QStringLiteral("x&%1y;").arg(name);
    }
    QJsonArray table;
    for (qsizetype i = 0; i < all.size(); ++i) {
        // SetSCDesc gives percent-encoded text, so it is decoded before the name is read from it.
        // The arguments other than the name stay the same for every entry.
        const QString description = QUrl::fromPercentEncoding(
            testRun()
                .SetSCDesc(QStringLiteral("Print"), QString(), all[i], QStringLiteral("/photos/p.jpg"), -1)
                .toUtf8());
        SCOPED_TRACE(description.toStdString());
        EXPECT_TRUE(description.startsWith(QStringLiteral("<img src=\"thumbnails/")));
        const QString text = CartForm::cartItemName(description);
        if (i < names.size()) {
            EXPECT_EQ(text, plain[i]);
        }
        // A table row holds the name's own markup, the description made from it and the build's
        // reading, so the browser can set its reading of the first two against the third.
        table.append(QJsonObject { { QStringLiteral("html"), all[i] }, { QStringLiteral("description"), description },
            { QStringLiteral("text"), text } });
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.path(), QStringLiteral("cart-values.js"), ShoppingcartBackend::JSCartValueFunctions());
    writeFile(dir.path(), QStringLiteral("table.json"), QString::fromUtf8(QJsonDocument(table).toJson()));
    runNode(QStringLiteral("cart-names.test.mjs"), { dir.path(), dir.filePath(QStringLiteral("table.json")) });
}

// The node suite for the cart record: a table of carts added, reloaded, grown past one chunk and to the full
// cart, read back through shuffled and foreign cookies, with totals in whole cents.
TEST_F(CartScript, RecordInNodeWithFactorySettings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The suite is told to expect this same region in the JSON text below. The two have to be
    // changed together.
    shoppingcart.SalesExemptDefaultValue = QStringLiteral("CA");
    writeScripts(dir.path());
    // Writing with passing settings must report nothing, and this is checked before the suite runs
    // so that a failing writer is told apart from a failing script.
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    runNode(QStringLiteral("record.test.mjs"),
        { dir.path(),
            QStringLiteral("{\"name\":\"NewKtv2\",\"path\":\"/\",\"comments\":false,\"indship\":false,"
                           "\"dollar\":\"$\",\"first\":3,\"quantity\":\"select\",\"fee\":null,"
                           "\"region\":\"CA\"}") });
}

// Runs the same suite as the test before with nearly every choice turned the other way. The JSON
// text has to mirror the settings: menu 4 is the typed quantity field, hence "text", and the fee
// typed as 2.50 is expected as 2.5, the way JavaScript prints that number.
TEST_F(CartScript, RecordInNodeWithCommentsOwnShippingFeeAndPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    prefs.Comments = true;
    prefs.indship = true;
    prefs.PopupMenu1 = 4;
    prefs.dollars = QStringLiteral("EUR");
    shoppingcart.CookieName = QStringLiteral("Cart_x");
    shoppingcart.CookiePath = QStringLiteral("/shop/");
    shoppingcart.ProcessFee = true;
    shoppingcart.ProcessFeeAmt = QStringLiteral("2.50");
    // texts that would end the script's strings if they went in unescaped
    shoppingcart.SalesExemptDefaultValue = QStringLiteral("\"</script><b>'x");
    writeScripts(dir.path());
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    runNode(QStringLiteral("record.test.mjs"),
        { dir.path(),
            QStringLiteral("{\"name\":\"Cart_x\",\"path\":\"/shop/\",\"comments\":true,\"indship\":true,"
                           "\"dollar\":\"EUR\",\"first\":3,\"quantity\":\"text\",\"fee\":\"2.5\","
                           "\"region\":\"\\\"</script><b>'x\"}") });
}

// The parser is written in both forms, with the flag on and off, under two file names, so the
// suite can load each by itself.
TEST_F(CartScript, SearchQueryParserInNode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.path(), QStringLiteral("search.js"), JScreateRequestObject(true));
    writeFile(dir.path(), QStringLiteral("search-nocall.js"), JScreateRequestObject(false));
    runNode(QStringLiteral("search.test.mjs"), { dir.path() });
}

// The check has to refuse a value that would break the script or be read as another amount, and
// has to let through words that are not meant as a price. Every refused case must give exactly one
// message, which names the setting and, for products, the product and the text as typed.
TEST_F(CartScript, SettingsTakenAsCodeAreCheckedWhenTheSiteIsBuilt)
{
    // The change is a plain function pointer, so its lambda cannot capture anything and works on
    // the globals. withShippingDefault can be called from one because it is static.
    struct Case {
        const char* what;
        void (*change)();
        const char* message; // a part of the message, or nullptr when the settings pass
    };
    const Case cases[] = {
        { "factory settings", [] {}, nullptr },
        { "cookie name with a blank", [] { shoppingcart.CookieName = QStringLiteral("my cart"); }, "cookie name" },
        { "cookie name starting with a digit", [] { shoppingcart.CookieName = QStringLiteral("2cart"); },
            "cookie name" },
        { "cookie name naming a cart global", [] { shoppingcart.CookieName = QStringLiteral("Total"); },
            "cookie name" },
        { "cookie name that is a reserved word", [] { shoppingcart.CookieName = QStringLiteral("var"); },
            "cookie name" },
        { "cookie name with a quote", [] { shoppingcart.CookieName = QStringLiteral("a\"b"); }, "cookie name" },
        { "cookie path without a slash", [] { shoppingcart.CookiePath = QStringLiteral("shop"); }, "cookie path" },
        { "cookie path with a semicolon", [] { shoppingcart.CookiePath = QStringLiteral("/;domain=x"); },
            "cookie path" },
        { "default shipping cost not a number", [] { testRun().values = withShippingDefault(QStringLiteral("4,50")); },
            "default shipping cost" },
        { "fee not a number while on",
            [] {
                // The fee is looked at only while it is switched on: "$2" is refused here, and the
                // same text passes in the next case with the fee off.
                shoppingcart.ProcessFee = true;
                shoppingcart.ProcessFeeAmt = QStringLiteral("$2");
            },
            "processing fee" },
        { "fee not a number while off",
            [] {
                shoppingcart.ProcessFee = false;
                shoppingcart.ProcessFeeAmt = QStringLiteral("$2");
            },
            nullptr },
        // an amount the cart could not read would not be sold at all, with no word of it
        { "product price with the store's currency sign",
            [] { setOwnCosts(prefs.products[0], QStringLiteral("$19.99")); },
            "The price of the product \"Mug\" \"$19.99\"" },
        { "product price with the store's currency sign in letters",
            [] {
                // Letters before a number are refused here because they are the store's own sign.
                // With other words, as in "Call 555 0100" further down, the text counts as words
                // and passes.
                prefs.dollars = QStringLiteral("Fr.");
                setOwnCosts(prefs.products[0], QStringLiteral("Fr. 5"));
            },
            "The price of the product \"Mug\" \"Fr. 5\"" },
        { "product price with the store's currency sign written in small letters",
            [] {
                // The sign is recognised whatever its case: the store has CHF, the price is typed
                // with chf, and the message still repeats the text as typed.
                prefs.dollars = QStringLiteral("CHF");
                setOwnCosts(prefs.products[0], QStringLiteral("chf 5.50"));
            },
            "The price of the product \"Mug\" \"chf 5.50\"" },
        { "product price with another currency sign", [] { setOwnCosts(prefs.products[0], QStringLiteral("\u20ac4")); },
            "The price of the product \"Mug\" \"\u20ac4\"" },
        { "product price with a sign after it", [] { setOwnCosts(prefs.products[0], QStringLiteral("12.50 CHF")); },
            "The price of the product \"Mug\" \"12.50 CHF\"" },
        { "product price below one with a decimal comma",
            [] { setOwnCosts(prefs.products[0], QStringLiteral("0,50")); },
            "The price of the product \"Mug\" \"0,50\"" },
        { "product price starting with a decimal comma", [] { setOwnCosts(prefs.products[0], QStringLiteral(",99")); },
            "The price of the product \"Mug\" \",99\"" },
        { "product shipping below one with a decimal comma",
            [] { setOwnShipping(prefs.products[0], QStringLiteral("0,75")); },
            "The shipping cost of the product \"Mug\" \"0,75\"" },
        { "product price with thousands and a decimal comma",
            [] { setOwnCosts(prefs.products[0], QStringLiteral("1.234,56")); },
            "The price of the product \"Mug\" \"1.234,56\"" },
        { "product price of words with a number passes",
            [] { setOwnCosts(prefs.products[0], QStringLiteral("Call 555 0100")); }, nullptr },
        { "product price in words passes", [] { setOwnCosts(prefs.products[0], QStringLiteral("1``Call us")); },
            nullptr },
        { "product shipping in words passes", [] { setOwnShipping(prefs.products[1], QStringLiteral("ask")); },
            nullptr },
        // a price the cart would sell must be the number the shopper sees: "12,50" would be sold at 12 or 0
        { "product price with a decimal comma", [] { setOwnCosts(prefs.products[0], QStringLiteral("12,50")); },
            "The price of the product \"Mug\" \"12,50\"" },
        { "second product option price with a decimal comma",
            [] { setOwnCosts(prefs.products[0], QStringLiteral("19.99``7,5")); },
            "The price of the product \"Mug\" \"7,5\"" },
        { "product shipping with a decimal comma", [] { setOwnShipping(prefs.products[0], QStringLiteral("1,50")); },
            "The shipping cost of the product \"Mug\" \"1,50\"" },
        { "named global option price bad",
            [] {
                // A global option is checked only if it has a name. The cost "ten" is refused for
                // the named first option and passes for the unnamed one in the next case.
                shoppingcart.optionTable[0].name = QStringLiteral("4 x 6");
                shoppingcart.optionTable[0].cost = QStringLiteral("ten");
            },
            "The price of the option \"4 x 6\"" },
        { "unnamed global option ignored",
            [] {
                shoppingcart.optionTable[29].name = QString();
                shoppingcart.optionTable[29].cost = QStringLiteral("ten");
            },
            nullptr },
        { "blank and signed amounts pass",
            [] {
                // A price of one blank counts as no price, and blanks around a number and a plus
                // sign before it are accepted, so " +5 " is a number.
                setOwnCosts(prefs.products[2], QStringLiteral(" "));
                testRun().values = withShippingDefault(QStringLiteral(" +5 "));
            },
            nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh store. The count of exactly one message below would fail if,
        // say, a bad cookie name were still set from the case before.
        SetUp();
        c.change();
        const bool ok = ::CartScript::checkCartScriptSettings(testRun());
        if (c.message == nullptr) {
            EXPECT_TRUE(ok);
            EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
        } else {
            EXPECT_FALSE(ok);
            // This is an ASSERT because the next line takes the first message, which must exist. A
            // wrong count therefore ends the whole test, and the cases after it are not run.
            ASSERT_EQ(testNotifier().messages.size(), 1);
            EXPECT_TRUE(testNotifier().messages.first().contains(QString::fromUtf8(c.message)))
                << testNotifier().messages.first().toStdString();
        }
    }
}

// A setting that fails the check never reaches the script as broken code: the scripts still run.
TEST_F(CartScript, BadSettingsStillGiveRunningScripts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    shoppingcart.CookieName = QStringLiteral("my cart\"");
    shoppingcart.CookiePath = QStringLiteral("/a b;");
    shoppingcart.ProcessFee = true;
    shoppingcart.ProcessFeeAmt = QStringLiteral("007");
    // The price list is taken as a copy, changed and set again, so the bad price reaches the
    // scripts through the run and the product's own text stays 19.99.
    SiteRun::PriceList prices = testRun().prices();
    prices.priceEntries[0].cost = QStringLiteral("19,99");
    testRun().setPrices(prices);
    writeScripts(dir.path(), QStringLiteral("4,50"));
    runNode(QStringLiteral("record.test.mjs"),
        { dir.path(),
            QStringLiteral("{\"name\":\"NewKtv2\",\"path\":\"/\",\"comments\":false,\"indship\":false,"
                           "\"dollar\":\"$\",\"first\":3,\"quantity\":\"select\",\"fee\":\"7\","
                           "\"region\":\"\",\"shipping\":4,\"firstCost\":19}") });
}

// The literal goes into the script as code, so there must be one for any text. Digits as typed are
// kept, including the zero in 4.50. Leading zeros go, since JavaScript can read such a number as
// octal. Reading stops at the first character that does not fit, so "4,50" gives 4, and a text
// without a number gives 0 instead of nothing, which would leave a statement such as "var X2 = ;".
TEST_F(CartScript, NumberLiterals)
{
    struct Case {
        const char* text;
        const char* literal;
    };
    const Case cases[] = {
        { "4.50", "4.50" },
        { " 12 ", "12" },
        { "0", "0" },
        { "0.5", "0.5" },
        { "-3", "-3" },
        { "007", "7" },
        { ".5", "0.5" },
        { "5.", "5" },
        { "+2", "2" },
        { "4,50", "4" },
        { "abc", "0" },
        { "", "0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(::CartScript::number(QString::fromUtf8(c.text)), QString::fromUtf8(c.literal));
    }
}

// With either of the two outside carts the index page carries just the function that opens a
// window, followed by two carriage returns. The product page also keeps round, but has nothing
// that fills the page from the cookie.
TEST_F(CartScript, WithPayPalOrGoogleThePagesCarryNoCookieCart)
{
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "PayPal" : "Google Checkout");
        SetUp();
        // One of the two flags is on in each pass, so each is shown to be enough by itself.
        prefs.BevelPayPal = which == 0;
        shoppingcart.bevelGoogle = which == 1;
        EXPECT_EQ(CreateJSCookieMain(testRun(), testRun().prices()), JSOpenIn() + QStringLiteral("\r\r"));
        const QString product = CreateJSCookieInd(testRun(), 0);
        EXPECT_TRUE(product.contains(QStringLiteral("function OpenIn(")));
        EXPECT_TRUE(product.contains(QStringLiteral("function round(")));
        EXPECT_FALSE(product.contains(QStringLiteral("initValues")));
        // After both writers have run the counters stand at 3 and 0, so a page without a cookie
        // cart uses up no item number.
        EXPECT_EQ(testRun().counters.TempStartNumber, 3);
        EXPECT_EQ(testRun().counters.CurrentOptionNum, 0);
    }
}

TEST_F(CartScript, ProductPageScriptNeedsAnOptionList)
{
    // With three products, -1 and 3 lie just outside the list on either side and give an empty
    // text. Product 2 is inside it and gets a script although it has no price.
    EXPECT_TRUE(CreateJSCookieInd(testRun(), -1).isEmpty());
    EXPECT_TRUE(CreateJSCookieInd(testRun(), 3).isEmpty());
    EXPECT_FALSE(CreateJSCookieInd(testRun(), 2).isEmpty());
    // With no products even index 0 is out of range. None of these calls is treated as an error,
    // so the notifier stays empty.
    testRun().products.clear();
    EXPECT_TRUE(CreateJSCookieInd(testRun(), 0).isEmpty());
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

// The index page script names the rows of the index page that the build writes next; the driver gets its
// counters back as it gave them.
TEST_F(CartScript, IndexScriptNamesTheRowsOfEveryProduct)
{
    // The start values run through every expected text: the first product's row becomes item 12
    // with the control Option3A, and the second becomes item 13 with Option4A. Both numbers go up
    // together, one for each row.
    testRun().counters.TempStartNumber = 12;
    testRun().counters.CurrentOptionNum = 3;
    const QString script = CreateJSCookieMain(testRun(), testRun().prices());
    // This clause puts the quantity from the cart back into the row's list. If the list has no
    // entry at that index, the browser leaves selectedIndex at -1, and the script then adds an
    // option with the stored quantity and selects it, so the shopper still sees what the cart
    // holds.
    EXPECT_TRUE(script.contains(QStringLiteral("if (Xname[i] == '12')  {Xname[i] ='12';"
                                               "f.Option3A.options.selectedIndex = quant[i];"
                                               "if (f.Option3A.selectedIndex < 0) {f.Option3A.options["
                                               "f.Option3A.options.length] = new Option(quant[i], quant[i], true, "
                                               "true);}continue;}")));
    // The row's total field is worked out from the quantity chosen on the form times the cost in
    // the cart, with the currency sign in front.
    EXPECT_TRUE(script.contains(QStringLiteral("if (Xname[i] == '12')  {f.tOption3A.value = \"$\" + "
                                               "round(cartQuantity(document.form.Option3A[document.form.Option3A."
                                               "selectedIndex].value)  * cost[i]);continue;}")));
    EXPECT_TRUE(script.contains(QStringLiteral("if (PageName==13){ Xname[i] = '13'; quant[i] = cartQuantity("
                                               "document.form.Option4A[document.form.Option4A.selectedIndex].value);"
                                               " f.Option4A.focus(); f.tOption4A.focus(); found=1;break;}")));
    // the third product has no row and no clause, and no fourth row is named
    EXPECT_FALSE(script.contains(QStringLiteral("Option5A")));
    EXPECT_FALSE(script.contains(QStringLiteral("'14'")));
    // The writer counts rows as it goes, so it has to put the counters back. Otherwise the index
    // page written next would start at other numbers than the ones its script names.
    EXPECT_EQ(testRun().counters.TempStartNumber, 12);
    EXPECT_EQ(testRun().counters.CurrentOptionNum, 3);
}

// With the single pull-down an option keeps the item number it has in the one-row-per-option layout, so the
// index rows, the product page and the cart agree whichever layout the shopper met.
TEST_F(CartScript, SingleOptionPulldownKeepsTheItemNumbersOfTheRows)
{
    // In this layout the index script takes the quantity from the PageQuant value handed to it and
    // names no quantity control of a row, as the expected clauses show.
    shoppingcart.SingleOptionPulldown = true;
    testRun().counters.TempStartNumber = 7;
    const QString index = CreateJSCookieMain(testRun(), testRun().prices());
    EXPECT_TRUE(index.contains(QStringLiteral("if (PageName==7){ Xname[i] = '7'; quant[i]=PageQuant ; found=1;")));
    EXPECT_TRUE(index.contains(QStringLiteral("if (PageName==8){ Xname[i] = '8'; quant[i]=PageQuant ; found=1;")));
    EXPECT_TRUE(index.contains(QStringLiteral("if (Xname[i] == '8')  {f.tOption1A.value")));
    EXPECT_FALSE(index.contains(QStringLiteral("Xname[i] ='7'"))); // nothing restored
    // The product page starts from the same counter, so the Mug is item 7 here as well as on the
    // index page.
    const QString product = CreateJSCookieInd(testRun(), 0);
    EXPECT_TRUE(product.contains(QStringLiteral("if (PageName==7){")));
    // The total field of a row is named with a letter, as in tOption0A. The pull-down has one
    // total field for the whole product, tOption00, so the row's name must not turn up.
    EXPECT_FALSE(product.contains(QStringLiteral("f.tOption0A")));
    EXPECT_TRUE(product.contains(QStringLiteral("f.tOption00.value = \"$\" + round(PageQuant * PageCost)")));
    const QString table = CreateJSBody(testRun(), testRun().counters, 0);
    // The item number is worked out in the browser from the first number and the chosen entry:
    // entry 0 of the list gives item 7 and entry 1 gives item 8, the numbers that separate rows
    // would have had.
    EXPECT_TRUE(table.contains(QStringLiteral("setCookie(7*1+document.form.Option000.selectedIndex,")));
}

TEST_F(CartScript, GlobalsWithFactorySettings)
{
    // The statements of the globals, each run of white space one blank, comments left out.
    const auto statements = [] {
        // Lines are split at any run of carriage returns and line feeds, so the result does not
        // depend on the line end in use. Only a line that starts with // is dropped; a comment
        // after a statement on the same line would stay in the text.
        QStringList code;
        for (const QString& line : JSInitVariables(testRun()).split(QRegularExpression(QStringLiteral("[\r\n]+")))) {
            if (!line.trimmed().startsWith(QStringLiteral("//")))
                code << line.simplified();
        }
        return code.join(QLatin1Char(' '));
    };
    const QString globals = statements();
    // The cookie variable has to be the first statement. With the processing fee off, X2 is a
    // plain 0.
    EXPECT_TRUE(globals.startsWith(QStringLiteral("var NewKtv2 = document.cookie; "))) << globals.toStdString();
    EXPECT_TRUE(globals.contains(QStringLiteral(" var X1 = \"\"; ")));
    EXPECT_TRUE(globals.contains(QStringLiteral(" var X2 = 0; ")));
    EXPECT_TRUE(globals.contains(QStringLiteral(" var found = 0; var whattowritepp = \"\"; ")));
    // With the fee on, X2 holds the amount as a number and not as a string, with the digits as
    // typed.
    shoppingcart.ProcessFee = true;
    shoppingcart.ProcessFeeAmt = QStringLiteral("2.50");
    EXPECT_TRUE(statements().contains(QStringLiteral(" var X2 = 2.50; ")));
}

TEST_F(CartScript, SameAsBillingCopiesOnlyFieldsOnThePage)
{
    // With all billing and shipping fields on, the function copies eight values, each from the
    // B-named field to the one without the B.
    prefs.BI.fill(true);
    prefs.SI.fill(true);
    EXPECT_EQ(JSsameasbill(SiteRun::forOneWriter()),
        QStringLiteral("function SAB() { f = document.form77; f.Name.value = f.BName.value; f.Street.value = "
                       "f.BStreet.value; f.City.value = f.BCity.value; f.State.value = f.BState.value; "
                       "f.Zip.value = f.BZip.value; f.Country.value = f.BCountry.value; f.Phone.value = "
                       "f.BPhone.value; f.Fax.value = f.BFax.value;return true;}"));
    // Entry 5 is the shipping zip. The billing zip is still on, yet nothing may be copied, because
    // the script would stop at a form field that is not there.
    prefs.SI[5] = false;
    EXPECT_FALSE(JSsameasbill(SiteRun::forOneWriter()).contains(QStringLiteral("Zip")));
    prefs.SI[0] = false; // no shipping section: no shipping field to copy into
    // The function is still written, with nothing to copy and true as its result, so a page that
    // calls it finds it.
    EXPECT_EQ(
        JSsameasbill(SiteRun::forOneWriter()), QStringLiteral("function SAB() { f = document.form77;return true;}"));
}

// The control and the statement that fills it from the cart are written by different functions and
// must agree on how a quantity maps to a list entry. In the list that goes up by 2, quantity 20 is
// entry 10; in the one that goes up by 5, quantity 50 is entry 10; the list that starts at 1 needs
// the quantity less 1. Menu 4 is a typed field and takes the quantity itself.
TEST_F(CartScript, QuantityControlsAndTheirRestoreAgree)
{
    struct Case {
        int popup;
        const char* control; // a part of the control
        const char* restore;
    };
    const Case cases[] = {
        { 0, "<option value=\"0\" selected>0</option>", "f.Option2B.options.selectedIndex = quant[i];" },
        { 1, "<option value=\"15\">15</option>", "f.Option2B.options.selectedIndex = quant[i];" },
        { 2, "<option value=\"20\">20</option>", "f.Option2B.options.selectedIndex = quant[i]/2;" },
        { 3, "<option value=\"50\">50</option>", "f.Option2B.options.selectedIndex = quant[i]/5;" },
        { 4, "<input name=\"Option2B\" size=\"5\" value=\"0\" aria-label=", "f.Option2B.value = quant[i];" },
        { 5, "<option value=\"1\">1</option>", "f.Option2B.options.selectedIndex = quant[i];" },
        { 6, "<option value=\"1\" selected>1</option>", "f.Option2B.options.selectedIndex = quant[i]-1;" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        prefs.PopupMenu1 = c.popup;
        // The control's name comes from the first two arguments: 2 is the number and 1 stands for
        // the second letter, giving Option2B. The restore statement and the cart expression below
        // are asked for the same name.
        const QString control = testRun().CreateQuantity(2, 1, false);
        EXPECT_TRUE(control.contains(QString::fromUtf8(c.control))) << control.toStdString();
        EXPECT_TRUE(control.contains(QStringLiteral("Option2B")));
        EXPECT_TRUE(CartForm::restoreQuantityStatement(SiteRun::forOneWriter(), "f", QStringLiteral("2B"))
                        .text()
                        .startsWith(QString::fromUtf8(c.restore)));
        // The expression that reads the quantity must fit the control too: a list is read through
        // its selected entry, while the typed field of menu 4 is not.
        EXPECT_EQ(CartForm::SetSCQuantity(SiteRun::forOneWriter(), QStringLiteral("2B"))
                      .endsWith(QStringLiteral("selectedIndex].value")),
            c.popup != 4);
    }
    // For the single pull-down the last argument is true, and the name is then Option0, with
    // neither the 2 nor a letter in it.
    shoppingcart.SingleOptionPulldown = true;
    prefs.PopupMenu1 = 0;
    EXPECT_TRUE(testRun().CreateQuantity(2, 1, true).contains(QStringLiteral("name=\"Option0\"")));
}

} // namespace

namespace {

// A writer that meets a broken option list shows its own message once and gives nothing half-built.
TEST(CartScriptFailure, BrokenOptionListsGiveTheWritersMessage)
{
    setUpStore({ { QStringLiteral("Mug"), QStringLiteral("19.99"), QStringLiteral("1.50"), QString() },
        { QStringLiteral("Hat"), QStringLiteral("5.50"), QStringLiteral("0"), QString() } });
    testNotifier().clear();
    SiteRun::PriceList prices = testRun().prices();
    prices.priceEntries.resize(1); // the second product's entry is missing
    testRun().setPrices(prices);
    // The index writer goes through all products and meets the gap at the second one, while the
    // product writer is asked for that product directly. Both drop what they had built and return
    // an empty string, and the messages come in the order of the calls.
    EXPECT_EQ(CreateJSCookieMain(testRun(), testRun().prices()), QString());
    EXPECT_EQ(CreateJSCookieInd(testRun(), 1), QString());
    EXPECT_EQ(testNotifier().messages,
        (QStringList { QStringLiteral("Error in CreateJSCookieMain"), QStringLiteral("Error in CreateJSCookieInd") }));
    testNotifier().clear();
    // the order table keeps what it built before the failure
    prices.priceEntries = { PriceEntry { QString(), QString(), true, 0 } };
    testRun().setPrices(prices);
    // Unlike the two script writers, this one returns what it has: the table is opened but not
    // closed. Its message is compared exactly, small first letter included.
    const QString table = CreateJSBody(testRun(), testRun().counters, 1);
    EXPECT_TRUE(table.contains(QStringLiteral("<table class=\"MainTable\"")));
    EXPECT_FALSE(table.contains(QStringLiteral("</table>")));
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("error in createJSBody") });
    // No TearDown runs for a plain TEST, so without these lines the next test would start with the
    // cut-down price list.
    prefs.reset();
    shoppingcart.reset();
    testRun() = SiteRun::forOneWriter();
}

// A run makes the cart functions that every product page carries once and keeps them; a setting they are made from
// that differs the next time makes them anew, in the same run as in a new one.
TEST_F(CartScript, ProductPagesOfARunShareFunctionsMadeFromTheSettingsAsTheyStand)
{
    // Gives the page that a run begun just now would write from the settings as they stand, as the
    // measure for what the older run writes after a change. The new values are in force only
    // inside the function.
    const auto inNewRun = [] {
        const TestRunValues run(BuildContext::forBuild(liveProject()));
        return CreateJSCookieInd(testRun(), 0);
    };
    // Each change touches one setting the shared functions are made from. A further setting that
    // goes into them needs a case here, or a stale function would go unnoticed.
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        { "cookie name", [] { shoppingcart.CookieName = QStringLiteral("OtherCart"); } },
        { "cookie path", [] { shoppingcart.CookiePath = QStringLiteral("/shop/"); } },
        { "comments", [] { prefs.Comments = !prefs.Comments; } },
        { "fee",
            [] {
                shoppingcart.ProcessFee = true;
                shoppingcart.ProcessFeeAmt = QStringLiteral("2.75");
            } },
        { "line end", [] { App.KCr = App.KCr == QStringLiteral("\n") ? QStringLiteral("\r") : QStringLiteral("\n"); } },
        { "currency sign",
            [] {
                // The run's values hold the currency sign as well as the settings do, so both are
                // changed to let the old run and a new one see the same sign.
                prefs.dollars = QStringLiteral("EUR ");
                testRun().values->currencySign = prefs.dollars;
            } },
        { "shipping per item", [] { prefs.indship = !prefs.indship; } },
    };
    // The line end is not among the settings reset below, so it is kept here and put back by hand
    // after every case.
    const QString lineEnd = App.KCr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TestRunValues run(BuildContext::forBuild(liveProject()));
        const QString before = CreateJSCookieInd(testRun(), 0);
        // The second call in the same run, with nothing changed, must give the same page, whether
        // its functions are made again or taken from the first.
        EXPECT_EQ(CreateJSCookieInd(testRun(), 0), before);
        c.change();
        const QString after = CreateJSCookieInd(testRun(), 0);
        // Without this the comparison below would prove nothing: a change that does not reach the
        // page would pass even if the kept functions were never made anew.
        EXPECT_NE(after, before);
        EXPECT_EQ(after, inNewRun());
        // The same comparison for the functions the cart page is put together from, called one by
        // one: the run that has seen the change against a new one made inside the lambda.
        EXPECT_EQ(JSInitVariables(testRun()) + JSGetAllCookie(testRun()) + JSWriteCookie(testRun()), [] {
            const TestRunValues other(BuildContext::forBuild(liveProject()));
            return JSInitVariables(testRun()) + JSGetAllCookie(testRun()) + JSWriteCookie(testRun());
        }());
        // Both resets come before SetUp, which then fills the store anew for the next case.
        prefs.reset();
        shoppingcart.reset();
        App.KCr = lineEnd;
        SetUp();
    }
    // The whole table has to run without any writer reporting an error, since two equally empty
    // pages would also count as alike.
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

} // namespace

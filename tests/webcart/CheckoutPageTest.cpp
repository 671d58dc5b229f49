/*
 * Builds the parts of the checkout page from settings held in shared objects, and compares the
 * HTML, the files in the output folder and the notifier's messages with what those settings call
 * for. A test sets prefs and shoppingcart, then hands a SiteRun to the function under test. The
 * settings persist between calls, so a later step in a test sees whatever an earlier one left, and
 * the order of the steps matters. Small regular expressions reduce the HTML to field names, row
 * widths or option values, which are compared as whole lists. The last test feeds the generated
 * PHP to php itself.
 */
#include "webcart/ShoppingcartBackend.h"

#include "cartbuttons/ButtonsForCart.h"
#include "sitekit/KitFixture.h"
#include "sitekit/OrderScriptWriters.h"
#include "sitekit/ScriptFile.h"
#include "sitekit/SiteOutput.h"
#include "support/RequirePeer.h"
#include "support/TestRun.h"

#include <QRegularExpression>

#include <functional>

using namespace ShoppingcartBackend;

namespace {

// Starts from a form with every billing and shipping switch on and no order script writers
// installed; a test picks its processor and turns off what it wants to see disappear.
class CheckoutPage : public KitTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first so that the settings below have the last word.
        KitTest::SetUp();
        ButtonsForCart.reset();
        // Index 0 switches a whole section, the higher ones single entries; for BI, 10 to 13 are
        // the card types and 14 to 17 the other ways to pay.
        prefs.BI.fill(true);
        prefs.SI.fill(true);
        prefs.SISameBI = true;
        prefs.CommentsBox = true;
        testNotifier().clear();
        orderScriptWriters() = {};
    }
    void TearDown() override
    {
        // The writers are shared state, so the lambdas a test installs are dropped here rather
        // than left for the next test.
        orderScriptWriters() = {};
        ButtonsForCart.reset();
    }

    bool exists(const QString& name) const { return QFileInfo::exists(out(name)); }

    // The fields of a section, in order.
    static QStringList fieldNames(const QString& html)
    {
        // Takes only double-quoted, non-empty names from lower-case tags: <input type="text"
        // name="BCity"> gives BCity. A name used twice is listed twice, so a duplicated field
        // makes a list comparison fail.
        static const QRegularExpression field(QStringLiteral("<(?:input|select|textarea)[^>]*name *= *\"([^\"]+)\""));
        QStringList names;
        auto m = field.globalMatch(html);
        while (m.hasNext())
            names << m.next().captured(1);
        return names;
    }

    // The columns each row of a run of table rows covers: its cells' spans added up.
    static QList<int> rowWidths(const QString& rows)
    {
        // The optional group is tried first, so a colspan is captured wherever it stands in the
        // tag. A cell without one still matches, with an empty capture.
        static const QRegularExpression cell(QStringLiteral("<td(?:[^>]*colspan=\"(\\d+)\")?[^>]*>"));
        QList<int> widths;
        // remove() edits in place, hence the copy of the const argument.
        const QStringList parts = QString(rows).remove(QLatin1Char('\r')).split(QStringLiteral("<tr"));
        // Piece 0 is whatever comes before the first row, so counting starts at 1. Text without
        // rows gives an empty list.
        for (qsizetype r = 1; r < parts.size(); ++r) {
            int width = 0;
            auto it = cell.globalMatch(parts.at(r));
            while (it.hasNext()) {
                const QString span = it.next().captured(1);
                // A cell without a span covers one column: spans of 2, none and 2 add up to 5.
                width += span.isEmpty() ? 1 : span.toInt();
            }
            widths << width;
        }
        return widths;
    }
};

} // namespace

// The form tag has the chosen processor's order scripts written, and removes the marked scripts that an earlier
// build wrote for another processor; a file without the marker stays whatever its name.
TEST_F(CheckoutPage, OrderScriptsOfOtherProcessorsGo)
{
    // Each writer leaves one small file that opens with the marker line, which is what lets a
    // later CreateFormPostTag call recognise the file as generated.
    orderScriptWriters().CreatePHPemail = [](const SiteRun&) {
        ScriptFile::write(SiteRun::forOneWriter(), QStringLiteral("process.php"),
            (ScriptFile::phpMarkerLine() + "<?php ?>").toUtf8(), false);
    };
    orderScriptWriters().CreateASPemail = [](const SiteRun&) {
        ScriptFile::write(SiteRun::forOneWriter(), QStringLiteral("process.asp"),
            (ScriptFile::aspMarkerLine() + "<% %>").toUtf8(), false);
    };
    // Four leftovers: the first two carry a marker and have to go, the other two carry none and
    // have to stay, even transaction.php.
    ASSERT_TRUE(writeFile(out(QStringLiteral("process.asp")), (ScriptFile::aspMarkerLine() + "old").toUtf8()));
    ASSERT_TRUE(writeFile(out(QStringLiteral("constants.php")), (ScriptFile::phpMarkerLine() + "old").toUtf8()));
    ASSERT_TRUE(writeFile(out(QStringLiteral("mine.php")), "<?php echo 'the merchant\\'s own'; ?>"));
    ASSERT_TRUE(writeFile(out(QStringLiteral("transaction.php")), "<?php exit; __halt_compiler();\n12\n"));

    // One call both writes process.php and clears leftovers. constants.php goes too although PHP
    // is the chosen processor, because this build's writer did not write it.
    prefs.BevelPHPEmail = true;
    EXPECT_TRUE(CreateFormPostTag(testRun()).contains(QStringLiteral("action=\"process.php\"")));
    EXPECT_TRUE(exists(QStringLiteral("process.php")));
    EXPECT_FALSE(exists(QStringLiteral("process.asp")));
    EXPECT_FALSE(exists(QStringLiteral("constants.php")));
    EXPECT_TRUE(exists(QStringLiteral("mine.php")));
    EXPECT_TRUE(exists(QStringLiteral("transaction.php")));

    // A demonstration folder gets no order script, and none is removed from it.
    {
        SiteRun sample = SiteRun::forOneWriter();
        sample.writeInto(SiteOutput::redirected(prefs.outputFolder));
        // With its processor off, process.php would count as a leftover. It survives because this
        // run's output is redirected, and it has to, since the next step checks that an ordinary
        // run removes it.
        prefs.BevelPHPEmail = false;
        CreateFormPostTag(sample);
        EXPECT_TRUE(exists(QStringLiteral("process.php")));
    }
    // No processor: no order script stays.
    prefs.BevelNone = true;
    // no order address: the form goes back to the page, without an empty action
    EXPECT_TRUE(CreateFormPostTag(testRun()).startsWith(
        QStringLiteral("<form name=\"form77\" id=\"form77\" method=\"post\" onSubmit=\"return VerifySubmit();\">")));
    EXPECT_FALSE(exists(QStringLiteral("process.php")));
    EXPECT_TRUE(exists(QStringLiteral("mine.php")));
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

// Checks the opening form tag for one processor at a time: its exact beginning, the action
// included, and the exact list of fields that come with it.
TEST_F(CheckoutPage, FormTagByProcessor)
{
    // The ampersand and the quotes are there to be escaped: a=1&b="2" must appear in the attribute
    // as a=1&amp;b=&quot;2&quot;.
    shoppingcart.FormMailURL = QStringLiteral("https://mail.example/fm.cgi?a=1&b=\"2\"");
    shoppingcart.FormMailTo = QStringLiteral("orders@example.com");
    // The two settings ending in Value hold field names, not addresses, so recipient and email
    // turn up in the expected field list.
    shoppingcart.FormMailToValue = QStringLiteral("recipient");
    shoppingcart.FormMailFrom = QStringLiteral("shop@example.com");
    shoppingcart.FormMailFromValue = QStringLiteral("email");
    // An empty action means the tag has no action attribute at all; empty fields mean that no
    // named field may follow the tag.
    struct Case {
        const char* name;
        std::function<void()> choose;
        const char* action;
        QStringList fields;
    };
    const Case cases[] = {
        { "ASP", [] { prefs.BevelASPEmail = true; }, "process.asp", {} },
        { "form mail", [] { shoppingcart.BevelFormmail = true; }, "https://mail.example/fm.cgi?a=1&amp;b=&quot;2&quot;",
            { QStringLiteral("recipient"), QStringLiteral("email") } },
        { "Payflow Link",
            [] {
                shoppingcart.BevelVeriSign = true;
                // VerPro tells the two Payflow variants apart: off is Payflow Link, on is Payflow
                // Pro, as in the payment type test below.
                shoppingcart.VerPro = false;
            },
            "process.php", { QStringLiteral("kx_attempt"), QStringLiteral("kx_page"), QStringLiteral("AMOUNT") } },
        { "PayPal Pro", [] { shoppingcart.bevelPaypalPro = true; }, "process.php",
            { QStringLiteral("kx_attempt"), QStringLiteral("kx_page") } },
        { "Google", [] { shoppingcart.bevelGoogle = true; }, "", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings carry over from case to case, so every processor switch that a case can turn on
        // is cleared before the next one is chosen.
        prefs.BevelASPEmail = false;
        shoppingcart.BevelFormmail = shoppingcart.BevelVeriSign = shoppingcart.bevelPaypalPro = shoppingcart.bevelGoogle
            = false;
        c.choose();
        const QString tag = CreateFormPostTag(testRun());
        // Tests the first character, so "" drops the whole attribute instead of producing
        // action="".
        const QString action = *c.action ? QStringLiteral(" action=\"%1\"").arg(QLatin1String(c.action)) : QString();
        EXPECT_TRUE(
            tag.startsWith(QStringLiteral("<form name=\"form77\" id=\"form77\" method=\"post\" onSubmit=\"return "
                                          "VerifySubmit();\"%1>\r")
                               .arg(action)))
            << tag.toStdString();
        EXPECT_EQ(fieldNames(tag), c.fields);
    }
}

// The billing and shipping sections: the fields of the switches that are on, every row as wide as the table.
TEST_F(CheckoutPage, SectionsFollowTheirSwitches)
{
    prefs.BevelPHPEmail = true;
    // The order counts as well as the names, because the lists are compared element by element.
    const QStringList everything = { "Bill_Type", "CCnumber", "CCdate", "BName", "BCompany", "BStreet", "BCity",
        "BState", "BZip", "BCountry", "BPhone", "BFax", "BEmail" };
    EXPECT_EQ(fieldNames(CreateBill(testRun(), false)), everything);
    for (const int width : rowWidths(CreateBill(testRun(), false)))
        EXPECT_EQ(width, 5);
    EXPECT_EQ(fieldNames(CreateShip(testRun(), false)),
        (QStringList {
            "SameAsBill", "Name", "Street", "City", "State", "Zip", "Country", "Phone", "Fax", "theComments" }));
    for (const int width : rowWidths(CreateShip(testRun(), false)))
        EXPECT_EQ(width, 5);
    // With these two on, the rows of both sections must cover 7 columns instead of 5; a row that
    // missed the change would break the table's alignment.
    prefs.indship = prefs.Comments = true;
    for (const int width : rowWidths(CreateBill(testRun(), false) + CreateShip(testRun(), false)))
        EXPECT_EQ(width, 7);

    // A card gateway gets the security code; only other ways to pay (which the merchant lets through): no card rows.
    prefs.BevelPHPEmail = false;
    // AuthCheckBox lets payments without a card through this gateway. That is why Bill_Type still
    // remains below once the card types are off.
    shoppingcart.BevelAuthorizenet = true;
    shoppingcart.AuthCheckBox = true;
    EXPECT_TRUE(fieldNames(CreateBillBar(testRun())).contains(QStringLiteral("CCpass")));
    for (size_t i = 10; i <= 13; ++i)
        prefs.BI[i] = false;
    EXPECT_EQ(fieldNames(CreateBillBar(testRun())), QStringList { QStringLiteral("Bill_Type") });
    // Form mail never gets card fields.
    prefs.BI.fill(true);
    // All card types are on again at this point, so the missing card fields are due to form mail
    // and not to the switches cleared above.
    shoppingcart.BevelAuthorizenet = false;
    shoppingcart.BevelFormmail = true;
    EXPECT_EQ(fieldNames(CreateBillBar(testRun())), QStringList { QStringLiteral("Bill_Type") });

    // Billing off: only the payment bar; shipping off: only the comments.
    prefs.BI[0] = false;
    // Form mail is still chosen, so the payment bar holds no card fields and Bill_Type is all that
    // remains.
    EXPECT_EQ(fieldNames(CreateBill(testRun(), false)), QStringList { QStringLiteral("Bill_Type") });
    prefs.SI[0] = false;
    EXPECT_EQ(fieldNames(CreateShip(testRun(), false)), QStringList { QStringLiteral("theComments") });
    prefs.CommentsBox = false;
    EXPECT_EQ(CreateShip(testRun(), false), QString());
}

// The payment types that need no card are offered where the order script takes them: without a card gateway, or
// where the merchant lets them through the gateway uncharged. Elsewhere every order is charged to a card.
TEST_F(CheckoutPage, PaymentTypesWithoutACardAreOfferedWhereTheyAreTaken)
{
    // offered says whether the four payment types without a card are expected after the four
    // cards.
    struct Case {
        const char* name;
        std::function<void()> choose;
        bool offered;
    };
    // Each gateway heeds only its own let-through switch: 2Checkout and ECHO are also run with
    // AuthCheckBox on, which must change nothing for them.
    const Case cases[] = {
        { "PHP mail", [] { prefs.BevelPHPEmail = true; }, true },
        { "Authorize.net", [] { shoppingcart.BevelAuthorizenet = true; }, false },
        { "Authorize.net letting them through",
            [] { shoppingcart.BevelAuthorizenet = shoppingcart.AuthCheckBox = true; }, true },
        { "2Checkout", [] { shoppingcart.Bevel2Checkout = shoppingcart.AuthCheckBox = true; }, false },
        { "2Checkout letting them through", [] { shoppingcart.Bevel2Checkout = shoppingcart.check2CheckBox = true; },
            true },
        { "ECHO", [] { shoppingcart.BevelECHO = shoppingcart.AuthCheckBox = true; }, false },
        { "ECHO letting them through", [] { shoppingcart.BevelECHO = shoppingcart.ECHOauthCheckBox = true; }, true },
        { "Payflow Pro",
            [] {
                // Payflow Pro takes cards only, so the let-through switches of Authorize.net and
                // ECHO are turned on to show that they have no effect here.
                shoppingcart.BevelVeriSign = shoppingcart.VerPro = true;
                shoppingcart.AuthCheckBox = shoppingcart.ECHOauthCheckBox = true;
            },
            false },
        { "PayPal Pro", [] { shoppingcart.bevelPaypalPro = true; }, false },
    };
    const char* captions[]
        = { "Visa", "Mastercard", "American Express", "Discover", "Checks", "PO", "Cash", "Bank Account" };
    // Shifts the captions to their places in BIText: index 10 gets Visa, 14 gets Checks and 17
    // gets Bank Account.
    for (size_t i = 10; i <= 17; ++i)
        shoppingcart.BIText[i] = QString::fromLatin1(captions[i - 10]);
    // The value may be empty, so an option with value="" would appear in the list as an empty
    // string and fail the comparison.
    static const QRegularExpression option(QStringLiteral("<option[^>]*value=\"([^\"]*)\""));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the processors and all three let-through switches, since a leftover from the
        // previous case could change which types are offered.
        prefs.BevelPHPEmail = false;
        shoppingcart.BevelAuthorizenet = shoppingcart.Bevel2Checkout = shoppingcart.BevelECHO
            = shoppingcart.BevelVeriSign = shoppingcart.VerPro = shoppingcart.bevelPaypalPro = false;
        shoppingcart.AuthCheckBox = shoppingcart.check2CheckBox = shoppingcart.ECHOauthCheckBox = false;
        c.choose();
        QStringList offered;
        // The match iterator keeps its own shared copy of the text, so passing a temporary string
        // is fine.
        auto m = option.globalMatch(CreateBillBar(testRun()));
        while (m.hasNext())
            offered << m.next().captured(1);
        QStringList expected { "Visa", "Mastercard", "American Express", "Discover" };
        if (c.offered)
            expected << QStringList { "Checks", "PO", "Cash", "Bank Account" };
        EXPECT_EQ(offered, expected);
    }
}

// Follows the page's file name through three builds: the chosen suffix, .php when the cart is
// posted, and a name that cannot be written.
TEST_F(CheckoutPage, PageFileSearchPageAndFailure)
{
    RecordingProgress progress;
    testRun().buildProgress = &progress;
    prefs.filesuffix = QStringLiteral(".htm");
    CreateCheckoutPage(testRun(), false);
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    EXPECT_TRUE(exists(QStringLiteral("checkout1.htm")));
    EXPECT_TRUE(exists(QStringLiteral("search.htm")));
    EXPECT_TRUE(progress.texts.contains(QStringLiteral("Creating html files |Creating Checkout html file ")));
    // Posting the cart makes the page a PHP file whatever filesuffix says: it is still .htm here,
    // yet checkout1.php is written.
    shoppingcart.FinalCheckoutPost = true;
    CreateCheckoutPage(testRun(), false);
    EXPECT_TRUE(read(QStringLiteral("checkout1.php")).startsWith(QStringLiteral("<?php\n")));
    // A folder in the page's place: the writer says so.
    ASSERT_TRUE(QDir(prefs.outputFolder).mkdir(QStringLiteral("checkout1.html")));
    // Both settings are needed to aim the page at checkout1.html, where the folder now stands. The
    // earlier builds used .htm and .php, which left that name free for mkdir.
    shoppingcart.FinalCheckoutPost = false;
    prefs.filesuffix = QStringLiteral(".html");
    CreateCheckoutPage(testRun(), false);
    // Comparing the whole list also shows that the two earlier builds reported nothing and that
    // this failure is reported once.
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("Error in CreateCheckoutPage in ShoppingCart") });
    // The recorder is local to this test while testRun() outlives it, so the pointer is taken
    // back.
    testRun().buildProgress = nullptr;
}

// The posted-cart prologue is PHP that the linter passes, for a cookie name and path of any spelling the settings
// allow.
TEST_F(CheckoutPage, PostedCartProloguePassesTheLinter)
{
    KX_REQUIRE_PEER(installed("php"), "php");
    // With the factory settings the cart is not posted, and the prologue is empty.
    EXPECT_EQ(ProcessPOSTData(SiteRun::forOneWriter()), QString());
    shoppingcart.FinalCheckoutPost = true;
    prefs.Comments = true;
    // The dollar sign is the point of this name: inside double quotes PHP would put the value of a
    // variable x in place of $x.
    shoppingcart.CookieName = QStringLiteral("Cart_$x");
    shoppingcart.CookiePath = QStringLiteral("/shop/");
    const QString php = ProcessPOSTData(SiteRun::forOneWriter());
    // The name stands in a PHP literal that interpolates nothing.
    EXPECT_TRUE(php.contains(QStringLiteral("$kxc_name = 'Cart_$x';")));
    EXPECT_TRUE(php.contains(QStringLiteral("$kxc_path = '/shop/';")));
    // Starts at -1 so that a status that was never stored cannot pass for success.
    int code = -1;
    QByteArray errors;
    // With -l and no file name, php reads the script from standard input and checks its syntax
    // without running it.
    const QByteArray lint = runProgram(QStringLiteral("php"), { QStringLiteral("-l") }, php.toUtf8(), &code, &errors);
    EXPECT_EQ(code, 0) << lint.toStdString() << errors.toStdString();
    // Nothing of the prologue reaches the page, not even a line end: the cookie goes out before the page.
    const QByteArray page = runProgram(QStringLiteral("php"), {}, php.toUtf8() + "<p>", &code, &errors);
    EXPECT_EQ(code, 0) << errors.toStdString();
    // PHP copies everything outside its tags to the output, so a stray space or blank line around
    // the prologue would show up before <p>.
    EXPECT_EQ(page, QByteArray("<p>")) << errors.toStdString();
}

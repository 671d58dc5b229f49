#include "coupons/AdHocCode.h"
#include "coupons/AdHocSample.h"

#include "cartbuttons/ButtonsForCart.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/ShoppingcartProcessing.h"
#include "platform/AppPaths.h"
#include "sitekit/GoogleCheckout.h"
#include "sitekit/PayPalLinks.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/Recorders.h"

namespace {

class AdHocFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_out.isValid());
        AppPaths::setShippedDataDir(QStringLiteral(KESTRIX_SOURCE_DIR "/data"));
        prefs.reset();
        shoppingcart.reset();
        ButtonsForCart.reset();
        App.KCr = QStringLiteral("\r");
        prefs.outputFolder = m_out.path();
        prefs.filesuffix = QStringLiteral(".html");
        prefs.textcartAddtocart = QStringLiteral("Add to cart");
        m_sources.cartScript = [] { return QStringLiteral("<script>head</script>"); };
    }
    void TearDown() override
    {
        AppPaths::setShippedDataDir(QString());
        ButtonsForCart.reset();
    }

    static AdHoc::Item item(
        const char* name, const char* number, AdHoc::Kind kind = AdHoc::Kind::Normal, bool userCost = false)
    {
        return { QString::fromUtf8(name), QString::fromUtf8(number), QStringLiteral("2.50"), QStringLiteral("0"), kind,
            userCost };
    }

    QTemporaryDir m_out;
    AdHoc::Sources m_sources;
    SiteRun m_run = SiteRun::forOneWriter(); // the code is made outside a build, in a run of its own
};

} // namespace

// The code needs a name and a number, and figures the cart reads as they stand: a cost (and, for the cookie cart, a
// shipping) that is not a plain number would put the item in the cart at 0.
TEST_F(AdHocFixture, FieldsTheCodeCannotBeMadeFrom)
{
    struct Case {
        const char* name;
        const char* number;
        const char* cost;
        const char* ship;
        AdHoc::Kind kind;
        AdHoc::Refused refused;
    };
    const Case cases[] = {
        { "", "", "2.50", "0", AdHoc::Kind::Normal, AdHoc::Refused::Name },
        { " \t ", "7", "2.50", "0", AdHoc::Kind::Normal, AdHoc::Refused::Name },
        { "Tea", "", "2.50", "0", AdHoc::Kind::Normal, AdHoc::Refused::Number },
        { "Tea", "  ", "abc", "0", AdHoc::Kind::Normal, AdHoc::Refused::Number },
        { "Tea", " 7 ", "2.50", "0", AdHoc::Kind::Normal, AdHoc::Refused::None },
        { "Tea", "7", ".5", "3.", AdHoc::Kind::Normal, AdHoc::Refused::None },
        { "Tea", "7", "abc", "0", AdHoc::Kind::Normal, AdHoc::Refused::Cost },
        { "Tea", "7", "1.2.3", "0", AdHoc::Kind::PayPal, AdHoc::Refused::Cost },
        { "Tea", "7", "", "0", AdHoc::Kind::Google, AdHoc::Refused::Cost },
        { "Tea", "7", ".", "0", AdHoc::Kind::Normal, AdHoc::Refused::Cost },
        { "Tea", "7", "-2", "0", AdHoc::Kind::Normal, AdHoc::Refused::Cost },
        { "Tea", "7", "2", "x", AdHoc::Kind::Normal, AdHoc::Refused::Ship },
        { "Tea", "7", "2", "x", AdHoc::Kind::PayPal, AdHoc::Refused::None }, // PayPal and Google take no shipping
        // A button that gives the item away.
        { "Tea", "7", "0", "0", AdHoc::Kind::Normal, AdHoc::Refused::FreeCost },
        { "Tea", "7", "0.00", "0", AdHoc::Kind::PayPal, AdHoc::Refused::FreeCost },
        { "Tea", "7", ".0", "0", AdHoc::Kind::Google, AdHoc::Refused::FreeCost },
        { "Tea", "7", "0.01", "0", AdHoc::Kind::Normal, AdHoc::Refused::None },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.number + "|" + c.cost + "|" + c.ship);
        AdHoc::Item typed = item(c.name, c.number, c.kind);
        typed.cost = QString::fromUtf8(c.cost);
        typed.ship = QString::fromUtf8(c.ship);
        EXPECT_EQ(AdHoc::refusedField(typed), c.refused);
    }
    // A cost the shopper types may start at 0; the PayPal and Google kinds take no typed cost.
    AdHoc::Item typedByShopper = item("Tea", "7", AdHoc::Kind::Normal);
    typedByShopper.cost = QStringLiteral("0");
    typedByShopper.ship = QStringLiteral("0");
    typedByShopper.userCost = true;
    EXPECT_EQ(AdHoc::refusedField(typedByShopper), AdHoc::Refused::None);
    typedByShopper.kind = AdHoc::Kind::PayPal;
    EXPECT_EQ(AdHoc::refusedField(typedByShopper), AdHoc::Refused::FreeCost);
    EXPECT_TRUE(AdHoc::refusalMessage(AdHoc::Refused::FreeCost).startsWith(QStringLiteral("Item Cost is 0")));
    EXPECT_EQ(AdHoc::refusalMessage(AdHoc::Refused::Name), QStringLiteral("Please enter a name for the item to add"));
    EXPECT_EQ(AdHoc::refusalMessage(AdHoc::Refused::Number),
        QStringLiteral("Please enter a cart number for the item to add (must be unique)"));
    EXPECT_EQ(AdHoc::refusalMessage(AdHoc::Refused::Cost),
        QStringLiteral("Item Cost: please enter a plain number, digits with at most one \".\", for example 2.50."));
    EXPECT_TRUE(AdHoc::refusalMessage(AdHoc::Refused::Ship).startsWith(QStringLiteral("Item Shipping: ")));
}

// The Normal kind: the head is the cart script, the body the item's form around the add-to-cart button whose click
// passes number, name, quantity 1, cost and shipping, each quoted for a script string inside the attribute.
TEST_F(AdHocFixture, NormalKindFormAndButton)
{
    struct Case {
        const char* name;
        bool comments;
        bool userCost;
        const char* body;
    };
    const Case cases[] = {
        { "plain", false, false,
            "<form name=\"addToCart7\" id=\"addToCart7\"><input  id=\"#a7\" onClick=\"setCookie('7','Tea', "
            "'1','2.50','0');return false;\" type=button value=\"Add to cart\"></form>" },
        { "comments on: an empty comment as sixth argument", true, false,
            "<form name=\"addToCart7\" id=\"addToCart7\"><input  id=\"#a7\" onClick=\"setCookie('7','Tea', "
            "'1','2.50','0','');return false;\" type=button value=\"Add to cart\"></form>" },
        { "the shopper types the cost", false, true,
            "<form name=\"addToCart7\" id=\"addToCart7\"><input name=\"costs\" value=\"2.50\"><input  id=\"#a7\" "
            "onClick=\"setCookie('7','Tea', '1',document.forms['addToCart7'].costs.value,'0');return false;\" "
            "type=button value=\"Add to cart\"></form>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.Comments = c.comments;
        const AdHoc::Code code = AdHoc::makeCode(m_run, item("Tea", "7", AdHoc::Kind::Normal, c.userCost), m_sources);
        EXPECT_EQ(code.header, QStringLiteral("<script>head</script>"));
        EXPECT_EQ(code.body, QString::fromUtf8(c.body));
    }
}

// Names and numbers with quotes, "&" and markup: escaped for the script string inside the attribute, and for the
// attribute itself, so nothing ends either early.
TEST_F(AdHocFixture, NormalKindEscapesNameAndNumber)
{
    const AdHoc::Code code
        = AdHoc::makeCode(m_run, item("Tom's \"green\" tea & <b>", "7'\" x", AdHoc::Kind::Normal, true), m_sources);
    EXPECT_EQ(code.body,
        QStringLiteral(
            "<form name=\"addToCart7&#39;&quot; x\" id=\"addToCart7&#39;&quot; x\"><input "
            "name=\"costs\" value=\"2.50\"><input  id=\"#a7&#39;&quot; x\" onClick=\"setCookie('7\\'\\x22 x','Tom\\'s "
            "\\x22green\\x22 tea \\x26 \\x3Cb\\x3E', '1',document.forms['addToCart7\\'\\x22 x'].costs.value,"
            "'0');return false;\" type=button value=\"Add to cart\"></form>"))
        << code.body.toStdString();
}

// The PayPal kind: the link, made afresh from the PayPal settings, around the item name (name without its markup,
// blank, number) and the amount, all of the merchant's text encoded for the address; the link is told the store's
// currency; the head code is left as it is.
TEST_F(AdHocFixture, PayPalKindLink)
{
    prefs.PayEmail = QStringLiteral("shop@example.com");
    prefs.PayWA1 = QStringLiteral("stale first half");
    prefs.PayWA2 = QStringLiteral("stale second half");
    shoppingcart.PayCurrency = QStringLiteral("EUR");
    const PayPalLinks::Parts link = PayPalLinks::current(liveProject());
    ASSERT_TRUE(link.addFirst.endsWith(QStringLiteral("&item_name=")));
    ASSERT_TRUE(link.addSecond.contains(QStringLiteral("&currency_code=EUR")));
    struct Case {
        const char* name;
        const char* number;
        bool userCost;
        QString body;
    };
    const Case cases[] = {
        { "Tea & Cake", "7", false,
            QStringLiteral("\r") + link.addFirst + QStringLiteral("Tea+%26+Cake+7&amount=2.50") + link.addSecond
                + QStringLiteral("\r") },
        { "Tom's \"tea\"", "A 1", false,
            QStringLiteral("\r") + link.addFirst + QStringLiteral("Tom%27s+%22tea%22+A+1&amount=2.50") + link.addSecond
                + QStringLiteral("\r") },
        // PayPal is told the name the cart pages show: without its markup.
        { "<b>Gift</b>  card<br>", "7", false,
            QStringLiteral("\r") + link.addFirst + QStringLiteral("Gift+card+7&amount=2.50") + link.addSecond
                + QStringLiteral("\r") },
        // ... its references read as the page reads them, a reference that spells a tag still text in the address.
        { "Caf&eacute; &amp; <i>cr</i>&egrave;me&nbsp;5 &lt;b&gt;", "7", false,
            QStringLiteral("\r") + link.addFirst
                + QStringLiteral("Caf%C3%A9+%26+cr%C3%A8me%C2%A05+%3Cb%3E+7&amount=2.50") + link.addSecond
                + QStringLiteral("\r") },
        { "Tea", "7", true,
            QStringLiteral("\r<form name=\"addToCart7\" id=\"addToCart7\"><input name=\"costs\" value=\"2.50\">")
                + link.addFirst
                + QStringLiteral("Tea+7&amount='+encodeURIComponent(document.forms['addToCart7'].costs.value)+'")
                + link.addSecond + QStringLiteral("</form>\r") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AdHoc::Code code
            = AdHoc::makeCode(m_run, item(c.name, c.number, AdHoc::Kind::PayPal, c.userCost), m_sources);
        EXPECT_FALSE(code.header.has_value());
        EXPECT_EQ(code.body, c.body);
    }
}

// The Google kind: the buy-now form for name, name and cost, named by the item's number; the head code is emptied;
// the cost box and the shipping are not read; the key signs the cart but is not in the code.
TEST_F(AdHocFixture, GoogleKindForm)
{
    shoppingcart.GoogleID = QStringLiteral("1234567890");
    shoppingcart.GoogleKey = QStringLiteral("s3cret-key");
    const AdHoc::Code code = AdHoc::makeCode(m_run, item("Tea", "7", AdHoc::Kind::Google, true), m_sources);
    EXPECT_EQ(code.header, QString());
    EXPECT_EQ(code.body,
        ShoppingcartBackend::CreateGoogleCartButton(
            m_run, QStringLiteral("Tea"), QStringLiteral("Tea"), QStringLiteral("2.50"), QStringLiteral("7")));
    EXPECT_FALSE(code.body.contains(QStringLiteral("s3cret-key")));
}

// With an image theme the button's picture is copied into the folder the run's writers write into: the output
// folder, or the sample's folder for a run redirected there.
TEST_F(AdHocFixture, ThemeImageGoesWhereTheWritersWrite)
{
    ButtonsForCart.CurrentTheme = 1;
    AdHoc::makeCode(m_run, item("Tea", "7"), m_sources);
    EXPECT_TRUE(QFile::exists(m_out.filePath(QStringLiteral("AddToCartPic1.gif"))));

    const QString samples = m_out.filePath(QStringLiteral("samples"));
    ASSERT_TRUE(QDir().mkpath(samples));
    {
        SiteRun sample = SiteRun::forOneWriter();
        sample.writeInto(SiteOutput::redirected(samples));
        EXPECT_EQ(sample.output().root(), samples);
        EXPECT_FALSE(sample.orderScriptsWanted());
        const AdHoc::Code code = AdHoc::makeCode(sample, item("Tea", "7"), m_sources);
        EXPECT_TRUE(code.body.contains(QStringLiteral("<img src=\"AddToCartPic1.gif\""))) << code.body.toStdString();
        // Another run meanwhile writes into the output folder.
        EXPECT_EQ(m_run.output().root(), prefs.outputFolder);
        EXPECT_TRUE(m_run.orderScriptsWanted());
    }
    EXPECT_TRUE(QFile::exists(samples + QStringLiteral("/AddToCartPic1.gif")));
    EXPECT_EQ(m_run.output().root(), prefs.outputFolder);
    EXPECT_TRUE(m_run.orderScriptsWanted());
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
}

// No order script is written while the writers are redirected (the sample's folder): not there, not in the output
// folder; the writers go on without a message. Afterwards they write into the output folder again.
TEST_F(AdHocFixture, NoOrderScriptInARedirectedFolder)
{
    const QString samples = m_out.filePath(QStringLiteral("samples"));
    ASSERT_TRUE(QDir().mkpath(samples));
    {
        SiteRun sample = SiteRun::forOneWriter();
        sample.writeInto(SiteOutput::redirected(samples));
        ShoppingcartProcessing::CreateClearCart(sample);
    }
    EXPECT_EQ(QDir(samples).entryList(QDir::Files), QStringList());
    EXPECT_FALSE(QFile::exists(m_out.filePath(QStringLiteral("clearcart.php"))));
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    ShoppingcartProcessing::CreateClearCart(SiteRun::forOneWriter());
    EXPECT_TRUE(QFile::exists(m_out.filePath(QStringLiteral("clearcart.php"))));
}

// The sample page: eight lines around the head and body code, the cost as typed.
TEST_F(AdHocFixture, SamplePageText)
{
    const QString text = AdHocSample::pageText(
        QStringLiteral("<script>h</script>"), QStringLiteral("0"), QStringLiteral("<form>b</form>"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Demo ad hoc</title> "));
    EXPECT_EQ(lines[1], QStringLiteral("<script>h</script></head>"));
    EXPECT_EQ(lines[3], QStringLiteral("My Product || Costs 0   <br> <form>b</form>"));
    EXPECT_EQ(lines[6],
        QStringLiteral("<b>Note that you also need to copy the other files that are in the samples folder for the ad "
                       "hoc cart to work</B><BR>"));
    EXPECT_EQ(lines[7], QStringLiteral("</body></html>"));
    EXPECT_EQ(lines[8], QString());
}

// The sample folder lies in the per-user data folder; it is made when missing, reused when present, and the page
// replaces an earlier one. A folder that cannot be made fails.
TEST_F(AdHocFixture, SamplePageIsWrittenIntoItsFolder)
{
    const QString folder = AdHocSample::folder();
    EXPECT_EQ(folder, AppPaths::userDataFile(QStringLiteral("Samples")));
    QDir(folder).removeRecursively();
    ASSERT_TRUE(AdHocSample::writePage(folder, QStringLiteral("first")));
    ASSERT_TRUE(AdHocSample::writePage(folder, QStringLiteral("Été")));
    QFile page(folder + QStringLiteral("/Sample.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll(), QStringLiteral("Été").toUtf8());

    QFile plain(m_out.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(AdHocSample::writePage(m_out.filePath(QStringLiteral("plain/Samples")), QStringLiteral("x")));
    QDir(folder).removeRecursively();
}

// The PayPal Pro page writers, without running the pages: what they write where, and what a failure does.
#include "PayPalProFixture.h"

#include <QFileInfo>

#include "sitekit/ScriptFile.h"
#include "support/TestRun.h"

namespace {

// Most tests here change the settings first, call a writer of the PayPal Pro pages, then read the
// result back and compare text. The order matters, because the settings end up in the written text
// and a later change would not show. Two tests run the writer of the whole set and walk this list
// of its pages. The others call one writer, whose result is a file in the site folder or, for the
// direct payment block, a returned text.
const QStringList kPages { QStringLiteral("constants.php"), QStringLiteral("CallerService.php"),
    QStringLiteral("ReviewOrder.php"), QStringLiteral("DoExpressCheckoutPayment.php"),
    QStringLiteral("GetExpressCheckoutDetails.php"), QStringLiteral("APIError.php") };

} // namespace

TEST_F(PayPalProTest, WritesTheSixPagesReplacingOldOnesWithLineFeedsOnly)
{
    ASSERT_TRUE(write(path(QStringLiteral("constants.php")), QStringLiteral("old text that is longer than the new")));
    PageFrame frame = testRun().frame();
    // The trailing spaces and bare carriage returns give the later checks something to catch: the
    // page must hold no '\r' and must end exactly at its closing html tag.
    frame.body6 = QStringLiteral("</body></html>  \r\r");
    // frame is a copy, so the change counts only once it is set back, before the pages are
    // written.
    testRun().setFrame(frame);
    ShoppingcartProcessing::CreatePayPalProPHP(testRun());
    EXPECT_EQ(testNotifier().messages, QStringList());
    for (const QString& name : kPages) {
        SCOPED_TRACE(name.toStdString());
        const QString text = read(name);
        // The order scripts' marker line, then the page's own PHP block, so nothing is sent before its headers.
        EXPECT_TRUE(text.startsWith(ScriptFile::phpMarkerLine() + QStringLiteral("<?php\n")))
            << text.left(120).toStdString();
        EXPECT_TRUE(ScriptFile::isMarked(path(name)));
        EXPECT_FALSE(text.contains(QLatin1Char('\r')));
        EXPECT_FALSE(text.contains(QStringLiteral("old text")));
    }
    // Every page is trimmed; the payment page ends handing the order to the order script, whose receipt it shows.
    EXPECT_TRUE(read(QStringLiteral("constants.php")).endsWith(QStringLiteral("define('VERSION', '2.3');\n?>")));
    EXPECT_TRUE(read(QStringLiteral("APIError.php")).endsWith(QStringLiteral("</html>")));
    // This page ends inside PHP, with no closing tag, so no stray byte after the require can reach
    // the shopper.
    EXPECT_TRUE(read(QStringLiteral("DoExpressCheckoutPayment.php"))
                    .endsWith(QStringLiteral("require __DIR__.'/process.php';")));
}

TEST_F(PayPalProTest, ConstantsPageHoldsTheCredentialsAndTheServiceAddresses)
{
    shoppingcart.PaypalPro_apiuser = QStringLiteral("api_user");
    // An empty setting must still get its define, as ''. PHP 8 stops with an error when a script
    // reads an undefined constant.
    shoppingcart.PaypalPro_password = QString();
    shoppingcart.PaypalPro_signature = QStringLiteral("AbC.123");
    ShoppingcartProcessing::CreatePayPalPro_constants(SiteRun::forOneWriter());
    // The whole file is compared, so a changed order, a lost line or a newline after the closing
    // tag fails too.
    EXPECT_EQ(read(QStringLiteral("constants.php")),
        ScriptFile::phpMarkerLine()
            + QStringLiteral("<?php\n"
                             "define('API_USERNAME', 'api_user');\n"
                             "define('API_PASSWORD', '');\n"
                             "define('API_SIGNATURE', 'AbC.123');\n"
                             "define('API_ENDPOINT', 'https://api-3t.paypal.com/nvp');\n"
                             "define('USE_PROXY',FALSE);\n"
                             "define('PROXY_HOST', '127.0.0.1');\n"
                             "define('PROXY_PORT', '808');\n"
                             "define('PAYPAL_URL', 'https://www.paypal.com/webscr&cmd=_express-checkout&token=');\n"
                             "define('VERSION', '2.3');\n"
                             "?>"));
}

TEST_F(PayPalProTest, EachPageThatCannotBeWrittenIsReportedAndTheOthersAreWritten)
{
    // A folder in the place of two pages: those two fail, each with its message; the four others are written.
    QDir(site()).mkpath(QStringLiteral("CallerService.php/x"));
    // mkpath makes APIError.php itself a folder, and the x inside keeps it from being removed as
    // an empty one.
    QDir(site()).mkpath(QStringLiteral("APIError.php/x"));
    ShoppingcartProcessing::CreatePayPalProPHP(testRun());
    // Both messages read the same and name no page, so the loop below has to show which two
    // failed.
    EXPECT_EQ(testNotifier().messages, QStringList(2, QStringLiteral("Error in PHPemail")));
    for (const QString& name : kPages) {
        SCOPED_TRACE(name.toStdString());
        // isFile() rather than exists(), since the folders in the way do exist.
        EXPECT_EQ(QFileInfo(path(name)).isFile(),
            name != QLatin1String("CallerService.php") && name != QLatin1String("APIError.php"));
    }
}

TEST_F(PayPalProTest, ErrorPageHomeLinkNamesTheStoresFirstIndexPage)
{
    struct Case {
        int typePop;
        const char* suffix;
        const char* link;
    };
    // TypePop picks the name and filesuffix the extension: 1 with ".php" gives index.php, 2 with
    // ".htm" gives albums.htm.
    const Case cases[] = {
        { 1, ".html", "href=\"index.html\"" },
        { 1, ".php", "href=\"index.php\"" },
        { 2, ".htm", "href=\"albums.htm\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        prefs.TypePop = c.typePop;
        prefs.filesuffix = QString::fromLatin1(c.suffix);
        ShoppingcartProcessing::CreatePayPalPro_APIerror(testRun());
        // The closing quote in the link matters: without it, "index.htm" would also match
        // index.html.
        EXPECT_TRUE(read(QStringLiteral("APIError.php")).contains(QLatin1String(c.link)));
    }
}

TEST_F(PayPalProTest, DirectPaymentBlockKnowsOnlyTheOfferedCardsAndTheCurrencySetting)
{
    prefs.BI[11] = false; // no Mastercard
    // The apostrophe would end a single-quoted PHP string early, so the block must hold it as \'.
    // The caption becomes the array key, while the value stays the fixed name 'Amex'.
    shoppingcart.BIText[12] = QStringLiteral("Amex's card");
    shoppingcart.PayCurrency = QStringLiteral("GBP");
    const QString block
        = ShoppingcartProcessing::CreatePayPalPro_dodirectpaymentreciept(SiteRun::forOneWriter()).text();
    // A charge section of the order code like the gateways': no tags of its own.
    EXPECT_FALSE(block.contains(QStringLiteral("<?php")));
    // A closing tag would end PHP in the middle of the order code and send the rest to the shopper
    // as text.
    EXPECT_FALSE(block.contains(QStringLiteral("?>")));
    EXPECT_TRUE(block.contains(
        QStringLiteral("$cardBrands = array('Visa' => 'Visa', 'Amex\\'s card' => 'Amex', 'Discover' => 'Discover');")));
    EXPECT_TRUE(block.contains(QStringLiteral("$currencyCode = urlencode('GBP');")));
    // The country stays 'US' although the currency is GBP: PayCurrency does not change it.
    EXPECT_TRUE(block.contains(QStringLiteral("$countryCode = 'US';")));
    shoppingcart.bevelPaypalPro = false;
    EXPECT_EQ(
        ShoppingcartProcessing::CreatePayPalPro_dodirectpaymentreciept(SiteRun::forOneWriter()).text(), QString());
}

TEST_F(PayPalProTest, TemplateMarkupCannotOpenPhpInTheReviewPage)
{
    // Only the opening "<?" is replaced, by PHP that echoes those two characters. The rest, "=
    // 'code' ?>", follows as plain text, so the browser gets the title as typed and nothing in it
    // runs.
    prefs.titlefield = QStringLiteral("<?= 'code' ?>");
    ShoppingcartProcessing::CreatePayPalPro_getexpresscheckoutdetails(SiteRun::forOneWriter());
    EXPECT_TRUE(read(QStringLiteral("GetExpressCheckoutDetails.php"))
                    .contains(QStringLiteral("<title><?php echo '<?'; ?>= 'code' ?></title>")));
}

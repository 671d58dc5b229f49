/*
 * Checks how the cart settings are written to and read from the project file's cart section, a run
 * of tagged elements each ended by a carriage return. The tests work on shared global state: the
 * cart, the application settings, the watermark variables, the linked settings and the key file
 * path. A typical test starts from the factory state, changes members, writes the section,
 * restarts, loads the section element by element and compares. A second start between writing and
 * loading is needed, since otherwise the old values would still be in memory and the comparison
 * would prove nothing. Credentials add a key file, which tests swap to play another computer.
 */
#include "model/ShoppingCart.h"
#include "project/CartSettingsTable.h"

#include "model/Prefs.h"
#include "model/StartupValues.h"
#include "model/WaterVars.h"
#include "platform/SecretStore.h"
#include "project/FactoryDefaults.h"
#include "project/ShopletFile.h"
#include "support/CartLinkedReset.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/RequirePeer.h"
#include "support/SettingsElements.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <stdexcept>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Ends each element in the written section and each line of the login code, so expected texts are
// built with it and the login code is split on it. A line feed in its place would break the exact
// comparisons.
const QString CR = QStringLiteral("\r");

// Puts the cart module and what its factory values touch into the state of a start without "main_prefs": program
// start, the start-up handler's built-in values, then the factory values.
void startUp()
{
    // The resets come before the two fills because the fills write into the same objects; in the
    // other order the factory values would be wiped again. The factory values come last so that
    // they win over the built-in ones where both set the same member, as the page colours do.
    prefs.reset();
    shoppingcart.reset();
    WaterVars.reset();
    resetCartLinkedSettings();
    // Drops a hook that a test may have installed. The one used below appends to a list local to
    // its test, so a hook that outlived that test would write into a destroyed list at the next
    // load of CreateHTMLOnly.
    cartLinkedSettings().createHTMLOnlyLoaded = nullptr;

    applyBuiltInValues();
    CreateLoadSettingXMLDefault();
}

// Feeds a written section to the loader one element at a time, in the order of the text. When two
// elements set the same member, the later one therefore decides. Nothing is reset here, so members
// without an element keep what they had; callers run startUp first when they need a clean base.
void loadCart(const QString& section)
{
    forEachElement(
        section, [](const QString& tag, const QString& value) { shoppingcart.ShoppingCartLoadPrefs(tag, value); });
}

// Keeps the order and any duplicates, so the size is the number of elements read back rather than
// the number of distinct names. A value that broke its element apart, or swallowed the next one,
// would show up as a wrong count.
QStringList elementTags(const QString& section)
{
    QStringList tags;
    forEachElement(section, [&](const QString& tag, const QString&) { tags << tag; });
    return tags;
}

// Returns the raw stored text of the first element with this tag, before the cart loader has
// opened or converted it. The comparison respects letter case, unlike the loader, so
// "TextShipCost" and "textshipCost" stay two separate elements here. A missing tag gives a null
// string, which compares equal to the value of an empty element.
QString elementValue(const QString& section, const QString& tag)
{
    QString found;
    // The flag is needed because the visitor has no way to stop the walk, and because an empty
    // first match could not be told from no match by looking at the text alone.
    bool seen = false;
    forEachElement(section, [&](const QString& t, const QString& v) {
        if (!seen && t == tag) {
            found = v;
            seen = true;
        }
    });
    return found;
}

// A text that a window may well hold: quotes, markup, "&", both line ends, the euro sign, other scripts, and the
// element's own closing tag in other letter case.
QString hostile(const QString& name, const QString& tag)
{
    // The name in front makes each text different, so two members swapped by writer or reader
    // would be noticed. The tag must be the element name as written, not the member name, or the
    // text would not hold its own closing tag: for "PGPUser" it holds a closing PGPUSER tag. The
    // word after that tag is lost if a reader stops at the inner tag.
    return name + QStringLiteral(" \"q\" 'a' <b>x</b> & &amp; &lt; \r\nLF\n\u20AC \u0416\u0436 \u4E2D\u6587 </")
        + tag.toUpper() + QStringLiteral("> end");
}

// Gives each test its own key file path and a fresh factory state. GoogleTest builds a new fixture
// object per test, but the settings themselves are globals, which is why they must be reset here
// rather than by construction.
class CartSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on with a key
        // path inside a directory that could not be created.
        ASSERT_TRUE(m_keys.isValid());
        SecretStore::setKeyFile(m_keys.filePath(QStringLiteral("secret.key")));
        startUp();
    }
    // Runs before the fixture is destroyed, so the store stops pointing into the temporary
    // directory before that directory is deleted. It also covers tests that switched to a
    // different key file and did not switch back.
    void TearDown() override { SecretStore::setKeyFile(QString()); }

    // Lives as long as the fixture, so tests can go to another key and return to this one by
    // naming the same "secret.key" path. The directory and its contents are removed with the
    // object.
    QTemporaryDir m_keys;
};

// ---- The factory values ---------------------------------------------------------------------------------------

TEST_F(CartSettings, FactorySectionIsExactlyTheElementList)
{
    // The line ends inside these texts are part of what is compared: this one and the decline text
    // use carriage returns, while the two e-mail texts further down use line feeds. Making them
    // uniform would break the exact match.
    const QString BODY = QStringLiteral(" Thank you for your order!<br>\rWe will be contacting you to confirm.<br>\r"
                                        "In five seconds you will be redirected to the main page.<br>\rIf not then ");
    const QString FAIL = QStringLiteral("Your transaction was declined <br>\r"
                                        "Please click the back button and check your information.\r");
    const QString EAFA = QStringLiteral("Want to tell a friend about the below product? It's easy. Just enter the "
                                        "information requested below, click the \"E-mail a Friend\" button, and "
                                        "your message is on its way.\n");
    const QString EAFC = QStringLiteral(" Thank you for your recommendation!<br>\nIn five seconds you will be "
                                        "redirected to the main page.<br>\nIf not then <a href=\"../index.html\">"
                                        "Click Here</a>\n");
    const QString FINALURL = QStringLiteral("https://www.example.com/checkout1.html");
    const QString CLEARURL = QStringLiteral("http://www.example.com/clearcart.php");
    const QString IMGURL = QStringLiteral("http://www.example.com/cart");
    // One row per element, with the value in the form it has in the file: booleans as "true" or
    // "false" and numbers as digits.
    struct Element {
        const char* tag;
        QString value;
    };
    // The order of the rows counts, because the section is compared as one text. "TextShipCost"
    // and "textshipCost" are both listed on purpose: they are two elements for one member. Markup
    // and bare ampersands, as in the order text and the PayPal address, are expected unescaped,
    // since escaping is reserved for values that contain their own closing tag.
    const Element expected[] = {
        { "VeriAddress", "" },
        { "VeriLogin", "" },
        { "VeriPartner", "" },
        { "VeriPass", "" },
        { "Veriport", "" },
        { "VerPro", "true" },
        { "CCPassText",
            "The Credit Card Security code is on the back of the MasterCard, Sears MasterCard, Visa, and Discover "
            "cards. The Security code is on the front of the American Express cards." },
        { "ProcessFee", "false" },
        { "ProcessFeeAmt", "0" },
        { "ProcessFeeText", "Processing Fee:" },
        { "TextShipType", "Type of Shipping" },
        { "TextShipCost", "Cost" },
        { "TextShipQuantity", "Quantity" },
        { "TextShipSelect", "Select how you want your items shipped" },
        { "PHPSecure", "false" },
        { "PGP", "true" },
        { "PGPPath", "/usr/local/bin/pgpe" },
        { "PGPphpPath", "/home/www/" },
        { "PGPUser", "UserName" },
        { "PGPTempPath", "/tmp/" },
        { "BIHeadText", "Billing Information" },
        { "SIHeadtext", "Shipping Information" },
        { "BIccnText", "Credit Card Number" },
        { "BICCeText", "Credit Card Expiration" },
        { "BIpmText", "Payment Method" },
        { "BIptText", "Payment Type" },
        { "PayCurrency", "USD" },
        { "PayPal2", "false" },
        { "clientprint", "false" },
        { "clientprintText", "Print" },
        { "cartProductID", "true" },
        { "PHPProcess1Text", "The Order is as follows (the number shown is the quantity ordered)" },
        { "PHPProcess2Text", "Ordered on " },
        { "PHPProcess3Text", "Product " },
        { "PHPProcess4Text", " @ cost " },
        { "PHPProcess5Text", " with " },
        { "PHPProcess6Text", " ordered" },
        { "PHPProcess7Text", "Users Comments= " },
        { "PHPProcessBodyText", BODY },
        { "PHPProcessBody1Text", "Click Here" },
        { "BiText(0).value", "" },
        { "BiText(1).value", "Name" },
        { "BiText(2).value", "Street" },
        { "BiText(3).value", "City" },
        { "BiText(4).value", "State" },
        { "BiText(5).value", "Zip" },
        { "BiText(6).value", "Country" },
        { "BiText(7).value", "Phone" },
        { "BiText(8).value", "Fax" },
        { "BiText(9).value", "email" },
        { "BiText(10).value", "Visa" },
        { "BiText(11).value", "Mastercard" },
        { "BiText(12).value", "American Express" },
        { "BiText(13).value", "Discover" },
        { "BiText(14).value", "Checks" },
        { "BiText(15).value", "PO" },
        { "BiText(16).value", "Cash" },
        { "BiText(17).value", "Bank Account" },
        { "BiText(18).value", "Company" },
        { "BiText(19).value", "Credit Card Security Code" },
        { "SiText(0).value", "" },
        { "SiText(1).value", "Name" },
        { "SiText(2).value", "Address" },
        { "SiText(3).value", "City" },
        { "SiText(4).value", "State" },
        { "SiText(5).value", "Zip" },
        { "SiText(6).value", "Country" },
        { "SiText(7).value", "Phone" },
        { "SiText(8).value", "Fax" },
        { "SiText(9).value", "" },
        { "fromclient", "false" },
        { "CURLPath", "/usr/local/bin/curl" },
        { "PHPProcessBodyfailText", FAIL },
        { "finalCheckout", "false" },
        { "finalURL", FINALURL },
        { "someShip2", "false" },
        { "CookieName", "NewKtv2" },
        { "CookiePath", "/" },
        { "EventAboveAlsoBox", "true" },
        { "eventBelowAlsoBox", "true" },
        { "EventaBoveHTMLBox", "true" },
        { "eventBelowHTMLBox", "true" },
        { "SalesExemptDefaultValue", "" },
        { "AuthCheckBox", "false" },
        { "ProductTableBorder", "true" },
        { "Discount", "false" },
        { "DiscountType1", "true" },
        { "DiscountType2", "false" },
        { "Discountstart", "10" },
        { "DiscountLevel", "10" },
        { "DiscountCheckoutText", "Discount given" },
        { "DiscountPopText", "If you order at least 10 then you will be given a 10% total order discount" },
        { "DiscountUnit", "0" },
        { "BuiltInEncrypt", "false" },
        { "BuiltInEncryptPassPhrase", "" },
        { "authPassword", "" },
        { "PreprocessingText", "" },
        { "CurrentTheme", "0" },
        { "ThemeStripe", "true" },
        { "ThemeStripeColor1", "BFBFBF" },
        { "ThemeStripeColor2", "FFFFFF" },
        { "FinalCheckoutPost", "false" },
        { "ThemeBlankBG", "false" },
        { "ThemeBlankBGColor", "CCCCCC" },
        { "ThemeTotalBG", "false" },
        { "ThemeTotalBGColor", "CCCCCC" },
        { "WATERMARKBox", "false" },
        { "FinalAlignleft", "false" },
        { "FinalClearCart", "false" },
        { "FinalClearCartURL", CLEARURL },
        { "ButtonViewCartURL", "" },
        { "ButtonCheckoutURL", "" },
        { "ButtonSubmitURL", "" },
        { "ButtonDeleteURL", "" },
        { "ButtonEmptyCartURL", "" },
        { "ButtonViewIndexURL", "" },
        { "ButtonViewAlbumURL", "" },
        { "ButtonNextPageURL", "" },
        { "ButtonPreviousPageURL", "" },
        { "ButtonEventHomeURL", "" },
        { "ButtonAddToCartURL", "" },
        { "ButtonChangeURL", "" },
        { "CreateHTMLOnly", "false" },
        { "AuthorizeNetCurl", "false" },
        { "CSSPath", "" },
        { "CSSbox", "false" },
        { "CSSURL", "" },
        { "CSSstyles", "" },
        { "cssA", "" },
        { "cssB", "" },
        { "cssD", "" },
        { "JSMessageToUser", "Please enter your" },
        { "PHPlogin", "false" },
        { "PHPloginPass", "vhq" },
        { "UseImageasFileName", "false" },
        { "ShowImageinCart", "true" },
        { "ShowImageinCartURL", IMGURL },
        { "ShowImageinCartAdvanced", "false" },
        { "ShowImageinCartBasic", "true" },
        { "MYSQLhost", "" },
        { "MYSQLdb", "" },
        { "MYSQLuser", "" },
        { "MYSQLpass", "" },
        { "MYSQL_sql1", "" },
        { "MYSQL_sql2", "" },
        { "MYSQL", "false" },
        { "MinOrder", "false" },
        { "MinOrderLimit", "0" },
        { "minOrderText",
            "The minimum amount for each order is $X. Once that amount is in the cart then you will be able to "
            "checkout." },
        { "EAF", "false" },
        { "EAFmsgA", EAFA },
        { "EAFmsgb",
            " is sending you this email to recommend the below product. Just click the URL below to see the product" },
        { "EAFmsgC", EAFC },
        { "EAFrecName", "Name of recipient:" },
        { "EAFrecEmail", "*E-mail of recipient:" },
        { "EAFyourName", "Your name:" },
        { "EAFyourEmail", "Your e-mail address:" },
        { "EAFpersonalMsg", "Add a personal message:" },
        { "EAFbcc", "false" },
        { "EAFsendButton", "Email a Friend" },
        { "EAFbccEmail", "" },
        { "EAFfromEmail", "" },
        { "EAFsubjectEmail", "Product recommendation" },
        { "WatermarkFullsize", "false" },
        { "PreprocessingNotCart", "false" },
        { "PayPalAlt2", "false" },
        { "FrameImage", "false" },
        { "FrameImageType", "1" },
        { "check2Login", "" },
        { "check2CustID", "" },
        { "check2Desc", "" },
        { "check2InVoice", "" },
        { "check2debug", "false" },
        { "check2CheckBox", "false" },
        { "check2Curl", "false" },
        { "emailasattachment", "false" },
        { "imageQuality", "85" },
        { "ShoppingcartBackend.DeleteTitle", "Delete" },
        { "textshipCost", "Cost" },
        { "prefs.Comments", "false" },
        { "shoppingcart.CommentsText", "Comments" },
        { "shoppingcart.SingleOptionPulldown", "false" },
        { "ECHOauthCheckBox", "false" },
        { "ordernum", "false" },
        { "shoppingcart.bevelGoogle", "false" },
        { "shoppingcart.bevelGoogle2", "false" },
        { "shoppingcart.googlesandbox", "false" },
        { "shoppingcart.GoogleID", "" },
        { "shoppingcart.googleKey", "" },
        { "DiscountType3", "false" },
        { "Discountstart1", "" },
        { "DiscountLevel1", "" },
        { "Discountstart2", "" },
        { "DiscountLevel2", "" },
        { "Discountstart3", "" },
        { "DiscountLevel3", "" },
        { "DiscountUnit1", "0" },
        { "DiscountUnit2", "0" },
        { "DiscountUnit3", "0" },
        { "descriptionAlignText", "false" },
        { "DescriptionHide", "false" },
        { "bevelPaypalPro", "false" },
        { "PaypalPro_apiuser", "" },
        { "PaypalPro_password", "" },
        { "PaypalPro_signature", "" },
        { "PaypalPro_endpoint", "https://api-3t.paypal.com/nvp" },
        { "PaypalPro_url", "https://www.paypal.com/webscr&cmd=_express-checkout&token=" },
        { "CouponsEnabled", "false" },
        { "CouponsButtontext", "Redeem Coupon" },
        { "couponsPath", "coupon.txt" },
        { "CouponsText", "Enter any coupons below for further savings" },
        { "showdescriptionaslink", "false" },
        { "check2Password", "" },
        { "AuthorizeNetURL", "https://secure.authorize.net/gateway/transact.dll" },
        { "TwoCheckoutURL", "https://www2.2checkout.com/2co/buyer/purchase" },
        { "ECHOServerURL", "https://wwws.echo-inc.com/scripts/INR200.EXE" },
        { "AdHocItems", "" },
    };

    // Written straight from the state that SetUp left. Changing any setting before this call would
    // make the comparison one of something other than the factory section.
    const QString written = shoppingcart.ShoppingCartSetPrefs();

    // Exactly as listed: the one credential with a factory value, the login password everybody's copy sets, is no
    // secret and stands as it is.
    QString text;
    // Builds the expected text by the plain rule: opening tag, value, closing tag, carriage
    // return. The row for "VerPro" becomes the opening VerPro tag, the word true, the closing
    // VerPro tag and one carriage return, with nothing between elements.
    for (const Element& e : expected) {
        const QString tag = QString::fromLatin1(e.tag);
        text += QLatin1Char('<') + tag + QLatin1Char('>') + e.value + QLatin1String("</") + tag + QLatin1Char('>') + CR;
    }
    // Guards the table itself, so that a row lost or added by mistake is reported as such. The
    // same number is expected in the round trip and closing tag tests, so adding an element to the
    // section means changing it in those places too.
    EXPECT_EQ(std::size(expected), 217u);
    EXPECT_EQ(written, text);
    EXPECT_TRUE(written.startsWith(QLatin1String("<VeriAddress></VeriAddress>\r")));
    EXPECT_TRUE(written.endsWith(QLatin1String("<AdHocItems></AdHocItems>\r")));
    // Reads the section back with the element walker. The text may match the table and still be
    // unreadable if a factory value broke the element structure; this count rules that out for the
    // number of elements.
    EXPECT_EQ(elementTags(written).size(), 217);
}

TEST_F(CartSettings, FactoryValuesOfOtherModulesAndComposedTexts)
{
    // Covers values that the section comparison cannot see, such as salesExemptType, which has no
    // element, along with settings that live outside the cart object but are filled during the
    // same start.
    const ShoppingCart& c = shoppingcart;
    EXPECT_TRUE(c.ShowImageinCart);
    EXPECT_TRUE(c.VerPro);
    EXPECT_EQ(c.salesExemptType, 1);
    EXPECT_EQ(c.FrameImageType, 1);
    EXPECT_EQ(c.imageQuality, 85);
    EXPECT_EQ(c.CookieName, QStringLiteral("NewKtv2"));
    EXPECT_EQ(c.CookiePath, QStringLiteral("/"));
    EXPECT_EQ(c.CouponsText, QStringLiteral("Enter any coupons below for further savings"));
    EXPECT_EQ(c.CouponsButtontext, QStringLiteral("Redeem Coupon"));
    EXPECT_EQ(c.couponsPath, QStringLiteral("coupon.txt"));
    EXPECT_TRUE(c.BIText[0].isEmpty());
    EXPECT_TRUE(c.SIText[0].isEmpty());
    EXPECT_TRUE(c.SIText[9].isEmpty());
    // Rows 10 to 29 must have no name, while the loop after this one wants a cost and shipping of
    // "0" in all thirty rows, named or not. The unnamed rows thus hold the text "0" and not an
    // empty string.
    for (std::size_t i = 10; i < 30; ++i)
        EXPECT_TRUE(c.optionTable[i].name.isEmpty()) << i;
    for (std::size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(c.optionTable[i].cost, QStringLiteral("0")) << i;
        EXPECT_EQ(c.optionTable[i].shipping, QStringLiteral("0")) << i;
    }

    // The page colours replace the application's own factory values.
    EXPECT_EQ(prefs.BGColor, QStringLiteral("4D839A"));
    EXPECT_EQ(prefs.LinkColor, QStringLiteral("005478"));
    EXPECT_EQ(prefs.VLinkColor, QStringLiteral("CFDFE6"));
    EXPECT_EQ(prefs.ALinkColor, QStringLiteral("CFDFE6"));
    EXPECT_EQ(prefs.TableBG, QStringLiteral("FFFFFF"));
    EXPECT_EQ(prefs.CellPad, QStringLiteral("5"));
    EXPECT_EQ(prefs.CellSpace, QStringLiteral("5"));
    EXPECT_TRUE(prefs.TBBGBox);
    EXPECT_TRUE(prefs.TitleBGBox);
    EXPECT_FALSE(prefs.Comments);
    // These amounts are texts, and their factory value is the digit zero rather than an empty
    // string, so code that tests them for emptiness will not treat them as unset.
    for (const QString* s : { &prefs.S1Text, &prefs.S3Text, &prefs.M4Text, &prefs.M11Text, &prefs.M44Text })
        EXPECT_EQ(*s, QStringLiteral("0"));

    EXPECT_EQ(WaterVars.W1SizeList, 6);
    EXPECT_EQ(WaterVars.W2SizeList, 6);
    EXPECT_EQ(WaterVars.W1Transparency, 255);
    EXPECT_EQ(WaterVars.W2Transparency, 255);
    EXPECT_EQ(WaterVars.BorderLeftHeight, 5);
    EXPECT_EQ(WaterVars.BorderBottomColor, QColor(204, 204, 204));

    // The linked settings hold pointers to values stored elsewhere, hence the dereference. They
    // must be bound before they are read, which the reset in startUp has to have done by now.
    EXPECT_TRUE(*cartLinkedSettings().ShowNumberOfItemsInCart);
    EXPECT_EQ(*cartLinkedSettings().ShowNumberOfItemsInCarttext, QStringLiteral("Total Items in Cart : "));
    EXPECT_EQ(*cartLinkedSettings().DeleteTitle, QStringLiteral("Delete"));

    // Login code: 18 lines ended by a carriage return, the password on the fifth between the quotes.
    const QString login = c.PHPLoginText1 + c.PHPloginPass + c.PHPLoginText2;
    // Splitting keeps the empty piece behind the last separator, so 18 ended lines give 19 parts
    // and the last part must be empty.
    const QStringList lines = login.split(CR);
    // Fatal on purpose: the checks below index up to 17, and a shorter list would be read out of
    // range.
    ASSERT_EQ(lines.size(), 19);
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(lines[0], QStringLiteral("<?php "));
    EXPECT_EQ(lines[3], QStringLiteral("  "));
    // Shows where the three pieces join. The first text ends with the opening quote and the second
    // begins with the closing one, so the factory password "vhq" lands exactly between them. Text
    // moved across that joint would break the generated code as well as the search for the
    // password in the pre-processing text.
    EXPECT_EQ(lines[4], QStringLiteral("$myPassword = \"vhq\";   //place your password here"));
    EXPECT_EQ(lines[5], QString(49, QLatin1Char('/')) + QLatin1Char(' '));
    EXPECT_EQ(lines[16], QStringLiteral("     }"));
    EXPECT_EQ(lines[17], QStringLiteral("?> "));
    EXPECT_FALSE(login.contains(QLatin1Char('\n')));
}

// The login code runs on current PHP: no error, warning or notice; a wrong or missing password shows the form and
// stops, the right one lets the page through.
TEST_F(CartSettings, LoginCodeRunsOnCurrentPhp)
{
    const QString php = QStandardPaths::findExecutable(QStringLiteral("php"));
    // The search returns an empty path when no php program is found on the search path. The rest
    // of the test starts real processes and means nothing without it.
    KX_REQUIRE_PEER(!php.isEmpty(), "php");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString page = dir.filePath(QStringLiteral("page.php"));
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((shoppingcart.PHPLoginText1 + shoppingcart.PHPloginPass + shoppingcart.PHPLoginText2
        + QStringLiteral("<html><body>protected content</body></html>"))
                .toUtf8());
    // Closing writes out what is still buffered. Without it the php process started next could
    // read an incomplete page.
    f.close();

    // A syntax check alone, which runs nothing. It comes first so that a parse error is reported
    // by its own message and not as an odd result of the three runs below.
    QProcess lint;
    lint.start(php, { QStringLiteral("-l"), page });
    ASSERT_TRUE(lint.waitForFinished(120000));
    EXPECT_EQ(lint.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardOutput().toStdString();

    struct Case {
        const char* post; // nullptr: no password posted
        bool through;
    };
    // The three ways a visitor can arrive: nothing posted, a wrong password, and the factory
    // password, which alone may pass.
    const Case cases[] = { { nullptr, false }, { "wrong", false }, { "vhq", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.post ? c.post : "(none)");
        // Code for php that imitates a form post: a command line run has no request, so the posted
        // field is set by hand before the page is included. For the right password the code is an
        // assignment of 'vhq' to the password field followed by the include of the page.
        QString prelude = QStringLiteral("<?php ");
        if (c.post)
            prelude += QStringLiteral("$_POST['password'] = '%1'; ").arg(QLatin1String(c.post));
        prelude += QStringLiteral("include '%1';").arg(page);
        QProcess run;
        // All error levels are switched on and shown, so that even a notice reaches the output
        // examined below. Sessions are stored in the test's own directory, so the run does not
        // depend on the machine's session folder. The option "-r" takes code without an opening
        // tag, so the first six characters of the prelude, the tag and its blank, are cut off.
        run.start(php,
            { QStringLiteral("-d"), QStringLiteral("error_reporting=E_ALL"), QStringLiteral("-d"),
                QStringLiteral("display_errors=1"), QStringLiteral("-d"),
                QStringLiteral("session.save_path=") + dir.path(), QStringLiteral("-r"), prelude.mid(6) });
        ASSERT_TRUE(run.waitForFinished(120000));
        // Both streams are joined because a message may arrive on either, depending on how php
        // reports it.
        const QString out = QString::fromUtf8(run.readAllStandardOutput() + run.readAllStandardError());
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
        for (const char* bad : { "Warning", "Notice", "Deprecated", "Fatal", "error" })
            EXPECT_FALSE(out.contains(QLatin1String(bad))) << out.toStdString();
        // The two checks are opposites: the content appears exactly when the form does not. This
        // catches a page that shows the form but then runs on into the protected part, which a
        // check for the form alone would miss.
        EXPECT_EQ(out.contains(QLatin1String("protected content")), c.through) << out.toStdString();
        EXPECT_EQ(out.contains(QLatin1String("Enter your password")), !c.through) << out.toStdString();
    }
}

// ---- Round trip -------------------------------------------------------------------------------------------------

// Every cart setting changed from its factory value, each text a hostile one.
ShoppingCart changedEverywhere()
{
    // Works on a copy, so the global cart stays at its factory values until the caller assigns the
    // result. A new setting must be added here as well: one left at its factory value would come
    // back equal even if it were never written or read.
    ShoppingCart c = shoppingcart;
    c.bevelGoogle = !c.bevelGoogle;
    c.PayPal2 = !c.PayPal2;
    c.BevelGoogle2 = !c.BevelGoogle2;
    c.PayPalAlt2 = !c.PayPalAlt2;
    c.PayCurrency = hostile("PayCurrency", "PayCurrency");
    c.PaypalPro_apiuser = hostile("PaypalPro_apiuser", "PaypalPro_apiuser");
    c.PaypalPro_password = hostile("PaypalPro_password", "PaypalPro_password");
    c.PaypalPro_signature = hostile("PaypalPro_signature", "PaypalPro_signature");
    // Here the element name differs from the member name, and the second argument follows the
    // element. The same holds for other members below, such as veriPartner, whose element is
    // "VeriPartner", and BIcceText, whose element is "BICCeText".
    c.GoogleID = hostile("GoogleID", "shoppingcart.GoogleID");
    c.GoogleKey = hostile("GoogleKey", "shoppingcart.googleKey");
    c.googlesandbox = !c.googlesandbox;
    c.authPassword = hostile("authPassword", "authPassword");
    c.AuthCheckBox = !c.AuthCheckBox;
    c.AuthorizeNetCurl = !c.AuthorizeNetCurl;
    c.CURLPath = hostile("CURLPath", "CURLPath");
    c.check2Login = hostile("check2Login", "check2Login");
    c.check2CustID = hostile("check2CustID", "check2CustID");
    c.check2Desc = hostile("check2Desc", "check2Desc");
    c.check2InVoice = hostile("check2InVoice", "check2InVoice");
    c.check2Password = hostile("check2Password", "check2Password");
    c.check2debug = !c.check2debug;
    c.check2CheckBox = !c.check2CheckBox;
    c.check2Curl = !c.check2Curl;
    c.ECHOauthCheckBox = !c.ECHOauthCheckBox;
    c.VerPro = !c.VerPro;
    c.VeriAddress = hostile("VeriAddress", "VeriAddress");
    c.VeriLogin = hostile("VeriLogin", "VeriLogin");
    c.VeriPass = hostile("VeriPass", "VeriPass");
    c.AuthorizeNetURL = hostile("AuthorizeNetURL", "AuthorizeNetURL");
    c.TwoCheckoutURL = hostile("TwoCheckoutURL", "TwoCheckoutURL");
    c.ECHOServerURL = hostile("ECHOServerURL", "ECHOServerURL");
    c.AdHocItems = hostile("AdHocItems", "AdHocItems");
    c.veriPartner = hostile("veriPartner", "VeriPartner");
    c.VeriPort = hostile("VeriPort", "Veriport");
    c.FromClient = !c.FromClient;
    c.emailasattachment = !c.emailasattachment;
    c.ordernum = !c.ordernum;
    c.PHPProcess1Text = hostile("PHPProcess1Text", "PHPProcess1Text");
    c.PHPProcess2Text = hostile("PHPProcess2Text", "PHPProcess2Text");
    c.PHPProcess3Text = hostile("PHPProcess3Text", "PHPProcess3Text");
    c.PHPProcess4Text = hostile("PHPProcess4Text", "PHPProcess4Text");
    c.PHPProcess5Text = hostile("PHPProcess5Text", "PHPProcess5Text");
    c.PHPProcess6Text = hostile("PHPProcess6Text", "PHPProcess6Text");
    c.PHPProcess7Text = hostile("PHPProcess7Text", "PHPProcess7Text");
    c.PHPProcessBodyText = hostile("PHPProcessBodyText", "PHPProcessBodyText");
    c.PHPProcessBody1Text = hostile("PHPProcessBody1Text", "PHPProcessBody1Text");
    c.PHPProcessBodyfailText = hostile("PHPProcessBodyfailText", "PHPProcessBodyfailText");
    c.PHPSecure = !c.PHPSecure;
    c.PGP = !c.PGP;
    c.PGPPath = hostile("PGPPath", "PGPPath");
    c.PGPphpPath = hostile("PGPphpPath", "PGPphpPath");
    c.PGPUser = hostile("PGPUser", "PGPUser");
    c.PGPTempPath = hostile("PGPTempPath", "PGPTempPath");
    c.BuiltInEncrypt = !c.BuiltInEncrypt;
    c.BuiltInEncryptPassPhrase = hostile("BuiltInEncryptPassPhrase", "BuiltInEncryptPassPhrase");
    c.MYSQL = !c.MYSQL;
    c.MYSQLhost = hostile("MYSQLhost", "MYSQLhost");
    c.MYSQLdb = hostile("MYSQLdb", "MYSQLdb");
    c.MYSQLuser = hostile("MYSQLuser", "MYSQLuser");
    c.MYSQLpass = hostile("MYSQLpass", "MYSQLpass");
    c.MYSQL_sql1 = hostile("MYSQL_sql1", "MYSQL_sql1");
    c.MYSQL_sql2 = hostile("MYSQL_sql2", "MYSQL_sql2");
    // Each slot gets its own index in both the text and the tag: slot 3 starts with "BIText3" and
    // holds the closing tag of "BiText(3).value" in capitals. An index off by one in writer or
    // reader would therefore be seen.
    for (std::size_t i = 0; i < c.BIText.size(); ++i)
        c.BIText[i] = hostile(
            QStringLiteral("BIText%1").arg(i), QStringLiteral("%1(%2).value").arg(QLatin1String("BiText")).arg(i));
    for (std::size_t i = 0; i < c.SIText.size(); ++i)
        c.SIText[i] = hostile(
            QStringLiteral("SIText%1").arg(i), QStringLiteral("%1(%2).value").arg(QLatin1String("SiText")).arg(i));
    c.BIHeadText = hostile("BIHeadText", "BIHeadText");
    c.SIHeadtext = hostile("SIHeadtext", "SIHeadtext");
    c.biPMText = hostile("biPMText", "BIpmText");
    c.BIptText = hostile("BIptText", "BIptText");
    c.biccnText = hostile("biccnText", "BIccnText");
    c.BIcceText = hostile("BIcceText", "BICCeText");
    c.CCPassText = hostile("CCPassText", "CCPassText");
    c.JSMessageToUser = hostile("JSMessageToUser", "JSMessageToUser");
    c.clientPrint = !c.clientPrint;
    c.ClientPrintText = hostile("ClientPrintText", "clientprintText");
    c.CartProductID = !c.CartProductID;
    c.CommentsText = hostile("CommentsText", "shoppingcart.CommentsText");
    c.SomeShip2 = !c.SomeShip2;
    c.TextShipType = hostile("TextShipType", "TextShipType");
    c.TextShipCost = hostile("TextShipCost", "TextShipCost");
    c.TextShipQuantity = hostile("TextShipQuantity", "TextShipQuantity");
    c.TextShipSelect = hostile("TextShipSelect", "TextShipSelect");
    c.SalesExemptDefaultValue = hostile("SalesExemptDefaultValue", "SalesExemptDefaultValue");
    c.ProcessFee = !c.ProcessFee;
    // Amounts and limits like this one are plain texts in the cart, so they too must survive
    // unchanged even when they are not numbers.
    c.ProcessFeeAmt = hostile("ProcessFeeAmt", "ProcessFeeAmt");
    c.ProcessFeeText = hostile("ProcessFeeText", "ProcessFeeText");
    c.MinOrder = !c.MinOrder;
    c.MinOrderLimit = hostile("MinOrderLimit", "MinOrderLimit");
    c.minOrderText = hostile("minOrderText", "minOrderText");
    c.Discount = !c.Discount;
    c.DiscountType1 = !c.DiscountType1;
    c.DiscountType2 = !c.DiscountType2;
    c.DiscountType3 = !c.DiscountType3;
    c.Discountstart = hostile("Discountstart", "Discountstart");
    c.DiscountLevel = hostile("DiscountLevel", "DiscountLevel");
    // Picks a value that is sure to differ from the present one: the factory 0 becomes -7, and a
    // factory -7 would become 7. A negative number also shows that the sign survives the trip.
    c.DiscountUnit = c.DiscountUnit == -7 ? 7 : -7;
    c.discountstart1 = hostile("discountstart1", "Discountstart1");
    c.DiscountLevel1 = hostile("DiscountLevel1", "DiscountLevel1");
    c.DiscountUnit1 = c.DiscountUnit1 == -7 ? 7 : -7;
    c.discountstart2 = hostile("discountstart2", "Discountstart2");
    c.DiscountLevel2 = hostile("DiscountLevel2", "DiscountLevel2");
    c.DiscountUnit2 = c.DiscountUnit2 == -7 ? 7 : -7;
    c.discountstart3 = hostile("discountstart3", "Discountstart3");
    c.DiscountLevel3 = hostile("DiscountLevel3", "DiscountLevel3");
    c.DiscountUnit3 = c.DiscountUnit3 == -7 ? 7 : -7;
    c.DiscountCheckoutText = hostile("DiscountCheckoutText", "DiscountCheckoutText");
    c.DiscountPopText = hostile("DiscountPopText", "DiscountPopText");
    c.CouponsEnabled = !c.CouponsEnabled;
    c.CouponsText = hostile("CouponsText", "CouponsText");
    c.CouponsButtontext = hostile("CouponsButtontext", "CouponsButtontext");
    c.couponsPath = hostile("couponsPath", "couponsPath");
    c.CookieName = hostile("CookieName", "CookieName");
    c.CookiePath = hostile("CookiePath", "CookiePath");
    c.finalCheckout = !c.finalCheckout;
    c.finalURL = hostile("finalURL", "finalURL");
    c.FinalCheckoutPost = !c.FinalCheckoutPost;
    c.FinalAlignleft = !c.FinalAlignleft;
    c.FinalClearCart = !c.FinalClearCart;
    c.FinalClearCartURL = hostile("FinalClearCartURL", "FinalClearCartURL");
    c.ShowImageinCart = !c.ShowImageinCart;
    c.ShowImageinCartBasic = !c.ShowImageinCartBasic;
    c.ShowImageinCartAdvanced = !c.ShowImageinCartAdvanced;
    c.ShowImageinCartURL = hostile("ShowImageinCartURL", "ShowImageinCartURL");
    c.SingleOptionPulldown = !c.SingleOptionPulldown;
    c.DescriptionHide = !c.DescriptionHide;
    c.showdescriptionaslink = !c.showdescriptionaslink;
    c.UseImageasFileName = !c.UseImageasFileName;
    c.ProductTableBorder = !c.ProductTableBorder;
    c.ThemeStripe = !c.ThemeStripe;
    c.ThemeStripeColor1 = hostile("ThemeStripeColor1", "ThemeStripeColor1");
    c.ThemeStripeColor2 = hostile("ThemeStripeColor2", "ThemeStripeColor2");
    c.ThemeBlankBG = !c.ThemeBlankBG;
    c.ThemeBlankBGColor = hostile("ThemeBlankBGColor", "ThemeBlankBGColor");
    c.ThemeTotalBG = !c.ThemeTotalBG;
    c.ThemeTotalBGColor = hostile("ThemeTotalBGColor", "ThemeTotalBGColor");
    c.CSSbox = !c.CSSbox;
    c.CSSURL = hostile("CSSURL", "CSSURL");
    c.CSSPath = hostile("CSSPath", "CSSPath");
    c.CSSstyles = hostile("CSSstyles", "CSSstyles");
    c.CssA = hostile("CssA", "cssA");
    c.CssB = hostile("CssB", "cssB");
    c.CssD = hostile("CssD", "cssD");
    c.EventAboveHTMLBox = !c.EventAboveHTMLBox;
    c.EventBelowHTMLBox = !c.EventBelowHTMLBox;
    c.EventAboveAlsoBox = !c.EventAboveAlsoBox;
    c.EventBelowAlsoBox = !c.EventBelowAlsoBox;
    c.PreprocessingText = hostile("PreprocessingText", "PreprocessingText");
    c.PreprocessingNotCart = !c.PreprocessingNotCart;
    c.PHPlogin = !c.PHPlogin;
    // Differs from the factory password, so this value travels in protected form, unlike in the
    // factory section where it stands as plain text.
    c.PHPloginPass = hostile("PHPloginPass", "PHPloginPass");
    c.EAF = !c.EAF;
    c.EAFmsgA = hostile("EAFmsgA", "EAFmsgA");
    c.EAFmsgB = hostile("EAFmsgB", "EAFmsgb");
    c.EAFmsgC = hostile("EAFmsgC", "EAFmsgC");
    c.EAFrecName = hostile("EAFrecName", "EAFrecName");
    c.EAFrecEmail = hostile("EAFrecEmail", "EAFrecEmail");
    c.EAFyourName = hostile("EAFyourName", "EAFyourName");
    c.EAFyourEmail = hostile("EAFyourEmail", "EAFyourEmail");
    c.EAFpersonalMsg = hostile("EAFpersonalMsg", "EAFpersonalMsg");
    c.EAFsendButton = hostile("EAFsendButton", "EAFsendButton");
    c.EAFsubjectEmail = hostile("EAFsubjectEmail", "EAFsubjectEmail");
    c.EAFfromEmail = hostile("EAFfromEmail", "EAFfromEmail");
    c.EAFbcc = !c.EAFbcc;
    c.EAFbccEmail = hostile("EAFbccEmail", "EAFbccEmail");
    c.WATERMARKBox = !c.WATERMARKBox;
    c.WatermarkFullsize = !c.WatermarkFullsize;
    c.FrameImage = !c.FrameImage;
    c.FrameImageType = c.FrameImageType == -7 ? 7 : -7;
    c.imageQuality = c.imageQuality == -7 ? 7 : -7;
    c.CreateHTMLOnly = !c.CreateHTMLOnly;
    return c;
}

// Members that the cart section does not carry: the application section carries them, or nothing does.
void takeUncarried(ShoppingCart& to, const ShoppingCart& from)
{
    // Copies the members that a load cannot restore, so that the whole-object comparison
    // afterwards speaks only of the others. Adding a member here takes it out of the round trip
    // check. bevelPaypalPro is listed although the section has an element for it, because the
    // loader ignores that element.
    to.bevelPaypalPro = from.bevelPaypalPro;
    to.Bevel2Checkout = from.Bevel2Checkout;
    to.BevelAuthorizenet = from.BevelAuthorizenet;
    to.BevelECHO = from.BevelECHO;
    to.BevelFormmail = from.BevelFormmail;
    to.BevelVeriSign = from.BevelVeriSign;
    to.authLogin = from.authLogin;
    to.authCustID = from.authCustID;
    to.authDesc = from.authDesc;
    to.authInVoice = from.authInVoice;
    to.Authdebug = from.Authdebug;
    to.ECHOid = from.ECHOid;
    to.EchOpin = from.EchOpin;
    to.ECHOdebug = from.ECHOdebug;
    to.FormMailURL = from.FormMailURL;
    to.FormMailTo = from.FormMailTo;
    to.FormMailToValue = from.FormMailToValue;
    to.FormMailFrom = from.FormMailFrom;
    to.FormMailFromValue = from.FormMailFromValue;
    to.SISameBIText = from.SISameBIText;
    to.salesExemptType = from.salesExemptType;
    to.salesExemptMessage = from.salesExemptMessage;
    to.SalesExempt = from.SalesExempt;
    to.salesExempt2 = from.salesExempt2;
    to.salesExemptList = from.salesExemptList;
    to.salesExemptOnLoad = from.salesExemptOnLoad;
    to.searchbox = from.searchbox;
    to.searchtext = from.searchtext;
    to.searchbuttontext = from.searchbuttontext;
    to.EventAboveText = from.EventAboveText;
    to.EventBelowText = from.EventBelowText;
    to.PHPLoginText1 = from.PHPLoginText1;
    to.PHPLoginText2 = from.PHPLoginText2;
    to.optionTable = from.optionTable;
    to.tmpEditText = from.tmpEditText;
    to.categories = from.categories;
}

TEST_F(CartSettings, EverySettingChangedComesBackEqual)
{
    // Kept to prove later that the second start really went back to the factory state, with
    // nothing of the changed values left.
    const ShoppingCart before = shoppingcart;
    shoppingcart = changedEverywhere();
    // The reference is taken once and used again after the restart, so it must go on naming the
    // same object; the reset may change what is in it but not replace it.
    CartLinkedSettings& l = cartLinkedSettings();
    *l.CurrentTheme = 7;
    // Numbers the button texts from 1, so the last one is "button12", which the check after
    // loading relies on. Every text holds the closing tag of the same one element, so for the
    // other buttons it is a foreign tag that must pass through too.
    int n = 0;
    for (QString& s : *l.buttonImages)
        s = hostile(QStringLiteral("button%1").arg(++n), QStringLiteral("ButtonChangeURL"));
    *l.DeleteTitle = hostile(QStringLiteral("delete"), QStringLiteral("ShoppingcartBackend.DeleteTitle"));
    *l.descriptionAlignText = true;
    prefs.Comments = true;

    // Taken before the restart wipes the global cart; it is what the loaded cart is measured
    // against.
    const ShoppingCart changed = shoppingcart;
    const QString written = shoppingcart.ShoppingCartSetPrefs();
    EXPECT_EQ(elementTags(written).size(), 217);

    // Load into a fresh start: every carried setting must come back.
    startUp();
    // Fatal, because a restart that left changed values behind would let the comparison below
    // succeed without anything having been loaded.
    ASSERT_TRUE(shoppingcart == before);
    loadCart(written);
    // A copy, so that filling in the uncarried members does not alter the global cart the loader
    // has just filled.
    ShoppingCart loaded = shoppingcart;
    takeUncarried(loaded, changed);
    EXPECT_TRUE(loaded == changed);
    // Name the first differing texts, if any.
    EXPECT_EQ(loaded.PreprocessingText, changed.PreprocessingText);
    // The comparison above only says yes or no. These lines repeat it for a few members, so a
    // failure prints both texts: one with its own closing tag, the last array slot and a
    // credential.
    EXPECT_EQ(loaded.BIText[19], changed.BIText[19]);
    EXPECT_EQ(loaded.VeriPass, changed.VeriPass);
    // Compares lengths and not texts, so it does not demand that a protected credential be written
    // with the same characters twice.
    EXPECT_EQ(loaded.ShoppingCartSetPrefs().size(), written.size());

    EXPECT_EQ(*l.CurrentTheme, 7);
    EXPECT_EQ(l.buttonImages->back(), hostile(QStringLiteral("button12"), QStringLiteral("ButtonChangeURL")));
    EXPECT_EQ(*l.DeleteTitle, hostile(QStringLiteral("delete"), QStringLiteral("ShoppingcartBackend.DeleteTitle")));
    EXPECT_TRUE(*l.descriptionAlignText);
    EXPECT_TRUE(prefs.Comments);
    // The key file was not changed between writing and loading, so every credential must have
    // opened without a message.
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join(QLatin1Char('|')).toStdString();
}

// ---- Values that hold their own closing tag ---------------------------------------------------------------------

TEST_F(CartSettings, OwnClosingTagIsEscapedOnlyWhereNeeded)
{
    struct Case {
        QString value;
        bool escaped;
    };
    // A value is escaped when it holds its closing tag in any letter case, and also when it holds
    // something that looks like the escaped form of that tag. Without the second rule a
    // handwritten "&lt;/PreprocessingText>" would come back as a real closing tag. The fourth case
    // goes one level deeper. A tag one letter short, or a lone "&lt;", needs nothing and stays
    // readable in the file.
    const Case cases[] = {
        { QStringLiteral("<?php echo '</PreprocessingText>'; ?>"), true },
        { QStringLiteral("a</preprocessingtext>b"), true },
        { QStringLiteral("&lt;/PreprocessingText> written out by hand"), true },
        { QStringLiteral("&amp;lt;/PREPROCESSINGTEXT> and </PreprocessingText>"), true },
        { QStringLiteral("<br>&amp;</b></PreprocessingTex>"), false },
        { QStringLiteral("line one\rline two\n&lt;"), false },
        { QString(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        startUp();
        shoppingcart.PreprocessingText = c.value;
        const QString written = shoppingcart.ShoppingCartSetPrefs();
        // The form the element has when nothing is escaped. Finding it in the section means the
        // value was written as it is; for "a</preprocessingtext>b" it must be absent.
        const QString plain
            = QStringLiteral("<PreprocessingText>") + c.value + QStringLiteral("</PreprocessingText>\r");
        EXPECT_EQ(written.contains(plain), !c.escaped);
        // Empties the text again, so that the equality below can only come from the section that
        // was loaded.
        startUp();
        loadCart(written);
        EXPECT_EQ(shoppingcart.PreprocessingText, c.value);
        EXPECT_EQ(shoppingcart.CookieName, QStringLiteral("NewKtv2")); // nothing after it was cut off
        // The inner closing tag must not split the element, nor may the escaping join it with its
        // neighbours: the count stays that of the factory section.
        EXPECT_EQ(elementTags(written).size(), 217);
    }
}

// ---- The loader -------------------------------------------------------------------------------------------------

TEST_F(CartSettings, TagsMatchWholeAndWithoutRegardToCase)
{
    struct Case {
        const char* tag;
        bool applies;
    };
    // Letter case is ignored, but blanks are not trimmed, and neither a shortened name nor one
    // with a prefix matches. The loader must compare whole names, not search within them.
    const Case cases[] = {
        { "VeriPass", true },
        { "VERIPASS", true },
        { "veripass", true },
        { "VeriPass ", false },
        { " VeriPass", false },
        { "VeriPas", false },
        { "ZNT.VeriPass", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        startUp();
        shoppingcart.ShoppingCartLoadPrefs(QString::fromLatin1(c.tag), QStringLiteral("plain-pass"));
        // Where the tag does not match, the member must still have its factory value, which for
        // this one is empty.
        EXPECT_EQ(shoppingcart.VeriPass, c.applies ? QStringLiteral("plain-pass") : QString());
    }

    startUp();
    // Two element names lead to one member and the last one loaded wins. In a written section
    // "textshipCost" follows "TextShipCost", so an edit made to the first alone would be
    // overridden on load.
    shoppingcart.ShoppingCartLoadPrefs(QStringLiteral("TextShipCost"), QStringLiteral("first"));
    EXPECT_EQ(shoppingcart.TextShipCost, QStringLiteral("first"));
    shoppingcart.ShoppingCartLoadPrefs(QStringLiteral("textshipCost"), QStringLiteral("later"));
    EXPECT_EQ(shoppingcart.TextShipCost, QStringLiteral("later"));
    // The factory value is true, so only a tag that was really matched can turn it to false.
    shoppingcart.ShoppingCartLoadPrefs(QStringLiteral("EVENTABOVEHTMLBOX"), QStringLiteral("false"));
    EXPECT_FALSE(shoppingcart.EventAboveHTMLBox);
    shoppingcart.ShoppingCartLoadPrefs(QStringLiteral("PREFS.COMMENTS"), QStringLiteral("true"));
    EXPECT_TRUE(prefs.Comments);
}

TEST_F(CartSettings, ValuesConvertByKind)
{
    struct Case {
        const char* tag;
        const char* value;
        std::function<bool()> holds;
    };
    // Only the word true, in any letter case and without blanks around it, switches a boolean on;
    // other texts switch it off rather than leaving it alone, which is why PGP, true by default,
    // is used for those rows. Numbers take the leading integer, so "12.7" gives 12, and text
    // without one gives 0, as for "x9". Colours are stored without a check.
    const Case cases[] = {
        { "PGP", "TRUE", [] { return shoppingcart.PGP; } },
        { "PHPSecure", "True", [] { return shoppingcart.PHPSecure; } },
        { "PGP", "1", [] { return !shoppingcart.PGP; } },
        { "PGP", "yes", [] { return !shoppingcart.PGP; } },
        { "PGP", "", [] { return !shoppingcart.PGP; } },
        { "PGP", " true", [] { return !shoppingcart.PGP; } },
        { "FrameImageType", "", [] { return shoppingcart.FrameImageType == 0; } },
        { "FrameImageType", "7", [] { return shoppingcart.FrameImageType == 7; } },
        { "FrameImageType", "-1", [] { return shoppingcart.FrameImageType == -1; } },
        { "FrameImageType", "12.7", [] { return shoppingcart.FrameImageType == 12; } },
        { "FrameImageType", "x9", [] { return shoppingcart.FrameImageType == 0; } },
        { "CurrentTheme", "42", [] { return *cartLinkedSettings().CurrentTheme == 42; } },
        { "CookieName", "", [] { return shoppingcart.CookieName.isEmpty(); } },
        { "ThemeStripeColor1", "not a colour", [] { return shoppingcart.ThemeStripeColor1 == "not a colour"; } },
        { "descriptionAlignText", "true", [] { return *cartLinkedSettings().descriptionAlignText; } },
        { "ShoppingcartBackend.DeleteTitle", "Remove", [] { return *cartLinkedSettings().DeleteTitle == "Remove"; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + "=" + c.value);
        // Each row starts from the factory state, since several rows use the same tag and a
        // leftover from the row before could satisfy the next.
        startUp();
        shoppingcart.ShoppingCartLoadPrefs(QString::fromLatin1(c.tag), QString::fromLatin1(c.value));
        EXPECT_TRUE(c.holds());
    }
}

TEST_F(CartSettings, ArrayMembersAndReaderOnlyTags)
{
    struct Case {
        const char* tag;
        // Returns the member the tag should reach, read only after the load. An empty function
        // counts as false in the test below.
        std::function<QString()> target; // nullptr: the tag must change nothing
    };
    // The indexes end at 19 for the billing texts, and at 9 for the shipping texts and the
    // categories; one more is ignored and must not write past the array. A leading zero does not
    // match, so "07" is not 7. The ".value" ending belongs to the two text arrays and is refused
    // on the category tags.
    const Case cases[] = {
        { "BiText(19).value", [] { return shoppingcart.BIText[19]; } },
        { "bitext(0).VALUE", [] { return shoppingcart.BIText[0]; } },
        { "SiText(9).value", [] { return shoppingcart.SIText[9]; } },
        { "CategoryName(3)", [] { return shoppingcart.categories[3].name; } },
        { "CategoryDesc(0)", [] { return shoppingcart.categories[0].desc; } },
        { "categoryoptions(9)", [] { return shoppingcart.categories[9].options; } },
        { "BiText(20).value", nullptr },
        { "SiText(10).value", nullptr },
        { "BiText(07).value", nullptr },
        { "BiText(7)", nullptr },
        { "CategoryName(3).value", nullptr },
        { "CategoryName(10)", nullptr },
        { "CategoryName(03)", nullptr },
        { "bevelPaypalPro", nullptr },
        { "ZNT.W1Bold", nullptr },
        { "Basic_Html", nullptr },
        { "", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        startUp();
        // The copy and the section written from it are the two references for the rows in which
        // nothing may change.
        const ShoppingCart before = shoppingcart;
        const QString section = before.ShoppingCartSetPrefs();
        shoppingcart.ShoppingCartLoadPrefs(QString::fromLatin1(c.tag), QStringLiteral("set \u20AC"));
        if (c.target) {
            EXPECT_EQ(c.target(), QStringLiteral("set \u20AC"));
        } else {
            EXPECT_TRUE(shoppingcart == before);
            // The object comparison covers the cart's own members only. The section also carries
            // settings kept outside it, such as the comments switch and the button images, so its
            // length is compared as well.
            EXPECT_EQ(shoppingcart.ShoppingCartSetPrefs().size(), section.size());
        }
    }
    // The category arrays are read, never written.
    startUp();
    shoppingcart.categories[3].name = QStringLiteral("kept in memory only");
    EXPECT_FALSE(shoppingcart.ShoppingCartSetPrefs().contains(QLatin1String("Category")));
    // bevelPaypalPro is written, but the processor choice of the application section sets it.
    EXPECT_TRUE(shoppingcart.ShoppingCartSetPrefs().contains(QLatin1String("<bevelPaypalPro>false</bevelPaypalPro>")));
}

TEST_F(CartSettings, CreateHTMLOnlyReachesTheMainWindow)
{
    QList<bool> shown;
    // The hook captures nothing and reaches the list through this static pointer, so it can be
    // stored even where only a plain function fits. The pointer refers to a local list and is
    // valid only while this test runs.
    static QList<bool>* sink = nullptr;
    sink = &shown;
    cartLinkedSettings().createHTMLOnlyLoaded = [](bool b) { sink->append(b); };
    shoppingcart.ShoppingCartLoadPrefs(QStringLiteral("CreateHTMLOnly"), QStringLiteral("true"));
    EXPECT_TRUE(shoppingcart.CreateHTMLOnly);
    shoppingcart.ShoppingCartLoadPrefs(QStringLiteral("createhtmlonly"), QStringLiteral("false"));
    EXPECT_FALSE(shoppingcart.CreateHTMLOnly);
    // The hook is called once per load with the new value, and also when the tag comes in other
    // letter case.
    EXPECT_EQ(shown, (QList<bool> { true, false }));
    // Set directly and not through the loader, to show that writing takes the value from the cart
    // member.
    shoppingcart.CreateHTMLOnly = true;
    EXPECT_EQ(
        elementValue(shoppingcart.ShoppingCartSetPrefs(), QStringLiteral("CreateHTMLOnly")), QStringLiteral("true"));
    // The list dies with this test, so the hook must go first.
    cartLinkedSettings().createHTMLOnlyLoaded = nullptr;
}

// ---- Credentials ------------------------------------------------------------------------------------------------

struct Credential {
    // Pairs an element name with a pointer to the member behind it, so one loop can set, write and
    // read all the credentials without naming each in code.
    const char* tag;
    QString ShoppingCart::*member;
};
// Drives the tests below: a credential added to the cart is covered by them only once it is listed
// here. The pre-processing text is not in the list because just a part of it is secret; it has
// tests of its own.
const Credential kCredentials[] = {
    { "VeriPass", &ShoppingCart::VeriPass },
    { "BuiltInEncryptPassPhrase", &ShoppingCart::BuiltInEncryptPassPhrase },
    { "authPassword", &ShoppingCart::authPassword },
    { "PHPloginPass", &ShoppingCart::PHPloginPass },
    { "MYSQLpass", &ShoppingCart::MYSQLpass },
    { "shoppingcart.googleKey", &ShoppingCart::GoogleKey },
    { "PaypalPro_password", &ShoppingCart::PaypalPro_password },
    { "PaypalPro_signature", &ShoppingCart::PaypalPro_signature },
    { "check2Password", &ShoppingCart::check2Password },
};

TEST_F(CartSettings, NoCredentialInTheClear)
{
    // The tag inside each value makes them all different, so a value that returned to the wrong
    // member would be caught. The euro sign checks that characters outside Latin-1 survive
    // protection.
    for (const Credential& c : kCredentials)
        shoppingcart.*c.member = QStringLiteral("s3cret-%1-\u20AC").arg(QLatin1String(c.tag));
    const QString written = shoppingcart.ShoppingCartSetPrefs();
    for (const Credential& c : kCredentials) {
        SCOPED_TRACE(c.tag);
        // Searches without the euro sign at the end, so a value that leaked with that sign encoded
        // differently would still be found.
        EXPECT_FALSE(written.contains(QStringLiteral("s3cret-%1").arg(QLatin1String(c.tag))));
        EXPECT_TRUE(SecretStore::isProtected(elementValue(written, QString::fromLatin1(c.tag))));
    }
    // The key file is still the one used for writing, so all values must open to their original
    // text.
    startUp();
    loadCart(written);
    for (const Credential& c : kCredentials)
        EXPECT_EQ(shoppingcart.*c.member, QStringLiteral("s3cret-%1-\u20AC").arg(QLatin1String(c.tag))) << c.tag;
}

TEST_F(CartSettings, PlainCredentialsFromOlderFilesLoad)
{
    // There is no restart between the rounds, so the members loaded earlier keep the same plain
    // text. The search of the section in each round therefore covers those credentials as well as
    // the newest.
    for (const Credential& c : kCredentials) {
        SCOPED_TRACE(c.tag);
        // Goes directly to the loader and not through a section, so the markup characters test the
        // credential handling and not the element parsing.
        shoppingcart.ShoppingCartLoadPrefs(QString::fromLatin1(c.tag), QStringLiteral("plain <&> value"));
        EXPECT_EQ(shoppingcart.*c.member, QStringLiteral("plain <&> value"));
        // ... and the next save protects it.
        EXPECT_FALSE(shoppingcart.ShoppingCartSetPrefs().contains(QLatin1String("plain <&> value")));
    }
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

TEST_F(CartSettings, ProtectedValueWithoutItsKeyIsKeptThroughAResave)
{
    shoppingcart.VeriPass = QStringLiteral("payflow-pass");
    shoppingcart.MYSQLpass = QStringLiteral("db-pass");
    const QString written = shoppingcart.ShoppingCartSetPrefs();
    // The protected texts exactly as stored. The checks below compare with these, since a value
    // that cannot be opened must be carried along character for character.
    const QString veri = elementValue(written, QStringLiteral("VeriPass"));
    const QString mysql = elementValue(written, QStringLiteral("MYSQLpass"));

    // Another computer: its key is not the one these values were protected with.
    QTemporaryDir elsewhere;
    SecretStore::setKeyFile(elsewhere.filePath(QStringLiteral("secret.key")));
    startUp();
    loadCart(written);
    // The member now holds the protected text itself and not the password, so code that uses such
    // a member must reckon with this form.
    EXPECT_EQ(shoppingcart.VeriPass, veri);
    EXPECT_EQ(shoppingcart.MYSQLpass, mysql);
    EXPECT_EQ(testNotifier().messages.size(), 1) << "told once, not once per value";

    // Mixes both kinds in one save: this value is protected with the new key, while the two that
    // could not be opened are written as they are. Protecting those again would wrap them twice
    // and make them unreadable at home.
    shoppingcart.authPassword = QStringLiteral("new-key-here"); // typed on this computer
    const QString resaved = shoppingcart.ShoppingCartSetPrefs();
    EXPECT_EQ(elementValue(resaved, QStringLiteral("VeriPass")), veri);
    EXPECT_EQ(elementValue(resaved, QStringLiteral("MYSQLpass")), mysql);
    EXPECT_FALSE(resaved.contains(QLatin1String("new-key-here")));

    // Back home the kept values open again.
    SecretStore::setKeyFile(m_keys.filePath(QStringLiteral("secret.key")));
    // The original key path is set again before the load, because the values are opened while they
    // are being loaded. The password typed elsewhere was protected with the other key and is not
    // examined here.
    startUp();
    loadCart(resaved);
    EXPECT_EQ(shoppingcart.VeriPass, QStringLiteral("payflow-pass"));
    EXPECT_EQ(shoppingcart.MYSQLpass, QStringLiteral("db-pass"));

    // A damaged protected value is kept the same way.
    QString damaged = veri; // one character of the ciphertext changed (in the middle: every bit of it counts)
    const qsizetype mid = damaged.size() / 2;
    // Always changes the character: an "A" becomes "B", and anything else becomes "A". Writing a
    // fixed letter would leave the value intact whenever that letter already stood there.
    damaged[mid] = damaged[mid] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    // Clears the message from the first part, so the count at the end belongs to the damaged value
    // alone.
    testNotifier().clear();
    startUp();
    shoppingcart.ShoppingCartLoadPrefs(QStringLiteral("VeriPass"), damaged);
    EXPECT_EQ(shoppingcart.VeriPass, damaged);
    EXPECT_EQ(elementValue(shoppingcart.ShoppingCartSetPrefs(), QStringLiteral("VeriPass")), damaged);
    EXPECT_EQ(testNotifier().messages.size(), 1);
}

// The simple login code in the pre-processing text carries the login password; the file never holds it in the clear.
TEST_F(CartSettings, LoginPasswordInsidePreprocessingTextIsProtected)
{
    // The joint between the two login texts holds a password with dollar signs and a character
    // outside Latin-1. The assignment added behind the code has the same shape but another
    // variable name, and must be left alone.
    const QString code = shoppingcart.PHPLoginText1 + QStringLiteral("pa$$ \u20AC word") + shoppingcart.PHPLoginText2
        + QStringLiteral("<?php $other = \"x\"; ?>");
    shoppingcart.PreprocessingText = QStringLiteral("before\r") + code + code; // twice, as a user may paste it
    const QString written = shoppingcart.ShoppingCartSetPrefs();
    EXPECT_FALSE(written.contains(QLatin1String("pa$$"))) << written.toStdString();
    const QString stored = elementValue(written, QStringLiteral("PreprocessingText"));
    // Both copies must be protected, and in place: the marker follows directly on the opening
    // quote, so the rest of the code stays as the user wrote it.
    EXPECT_EQ(stored.count(QLatin1String("$myPassword = \"enc1:")), 2);
    EXPECT_TRUE(stored.contains(QLatin1String("$other = \"x\";")));
    EXPECT_TRUE(stored.startsWith(QLatin1String("before\r<?php \r")));

    // Saved before the restart clears the member. It holds the text with the plain password, which
    // loading has to restore in both copies.
    const QString expected = shoppingcart.PreprocessingText;
    startUp();
    loadCart(written);
    EXPECT_EQ(shoppingcart.PreprocessingText, expected);

    // Files written without protection load as they stand.
    startUp();
    shoppingcart.ShoppingCartLoadPrefs(QStringLiteral("PreprocessingText"), code);
    EXPECT_EQ(shoppingcart.PreprocessingText, code);

    // Without the key the protected password stays as it is, and is written back unchanged.
    QTemporaryDir elsewhere;
    SecretStore::setKeyFile(elsewhere.filePath(QStringLiteral("secret.key")));
    startUp();
    loadCart(written);
    // Compares with the element as first stored, so a password that could not be opened is neither
    // dropped nor protected a second time. The two copies cause one message together.
    EXPECT_EQ(elementValue(shoppingcart.ShoppingCartSetPrefs(), QStringLiteral("PreprocessingText")), stored);
    EXPECT_EQ(testNotifier().messages.size(), 1);
}

// A project whose login password nobody set opens for another user or on another computer without a warning; a
// password the user set stays protected and warns there, once.
TEST_F(CartSettings, OnlyALoginPasswordTheUserSetIsProtected)
{
    struct Case {
        const char* what;
        QString password;
        // Also tells whether the password is expected to be protected, since only a protected
        // value can fail to open under another key.
        bool warns;
    };
    const Case cases[] = {
        { "factory password", factoryLoginPassword(), false },
        { "password the user set", QStringLiteral("my own"), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must be set in each round: the round before ended with the key file of the other
        // directory, which was removed at the end of that round.
        SecretStore::setKeyFile(m_keys.filePath(QStringLiteral("secret.key")));
        startUp();
        shoppingcart.PHPloginPass = c.password;
        // Puts the password in both places where it is stored, the setting and the code, because
        // the two must follow the same rule.
        shoppingcart.PreprocessingText = shoppingcart.PHPLoginText1 + c.password + shoppingcart.PHPLoginText2;
        const QString written = shoppingcart.ShoppingCartSetPrefs();
        EXPECT_EQ(SecretStore::isProtected(elementValue(written, QStringLiteral("PHPloginPass"))), c.warns);
        // The factory password stays visible in the code, while one the user chose must not appear
        // in it.
        EXPECT_EQ(elementValue(written, QStringLiteral("PreprocessingText")).contains(c.password), !c.warns);

        QTemporaryDir elsewhere;
        SecretStore::setKeyFile(elsewhere.filePath(QStringLiteral("secret.key")));
        testNotifier().clear();
        startUp();
        loadCart(written);
        // The user's password sits in two protected places, yet it gives one message; the factory
        // password gives none, because nothing needs the key.
        EXPECT_EQ(testNotifier().messages.size(), c.warns ? 1 : 0);
        // Only the factory case can be compared with the plain password. In the other case the
        // members hold protected text that this key does not open.
        if (!c.warns) {
            EXPECT_EQ(shoppingcart.PHPloginPass, c.password);
            EXPECT_EQ(
                shoppingcart.PreprocessingText, shoppingcart.PHPLoginText1 + c.password + shoppingcart.PHPLoginText2);
        }
    }
}

TEST_F(CartSettings, CredentialThatCannotBeProtectedIsNotWrittenInTheClear)
{
    // On Linux no folder can be created under this path, so a key can be neither read nor stored
    // there, even by a privileged user, for whom a missing write permission would not be enough.
    SecretStore::setKeyFile(QStringLiteral("/proc/kestrix-no-such-folder/secret.key"));
    // Two credentials are set so that the message count below means something: the writer must
    // stop at the first it cannot protect and not report each in turn.
    shoppingcart.authPassword = QStringLiteral("transaction-key");
    shoppingcart.MYSQLpass = QStringLiteral("db-pass");
    // The writer refuses to go on, so the save stops before any file is written (neither in the clear nor empty).
    QString written;
    // An exception leaves before the assignment takes place, so the string stays empty and no
    // partial section reaches the caller. Code that saves must therefore call the writer before it
    // opens or truncates the target file.
    EXPECT_THROW(written = shoppingcart.ShoppingCartSetPrefs(), std::runtime_error);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(testNotifier().messages.size(), 1);
    EXPECT_EQ(shoppingcart.authPassword, QStringLiteral("transaction-key")); // still in memory
}

} // namespace

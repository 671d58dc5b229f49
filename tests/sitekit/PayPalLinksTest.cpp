/*
 * Checks, character by character, the PayPal links a merchant's settings produce. Each test begins
 * with the globals App, prefs and shoppingcart freshly reset, changes the settings it needs, and
 * asks PayPalLinks::current for a complete view-cart link and the two halves of an add-to-cart
 * link. The item belongs between those halves. The last test stores its own two halves in prefs
 * and checks how buyNowCell joins them around an item, or leaves them out when Google Checkout is
 * on.
 */
#include <gtest/gtest.h>

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/BuyNowCell.h"
#include "sitekit/PayPalLinks.h"
#include "sitekit/SiteRun.h"
#include "support/QtPrinters.h"

#include <QUrl>

namespace {

class PayPalLinksTest : public ::testing::Test {
protected:
    // These globals are shared by the whole test program, so they are reset first and filled
    // afterwards; values a test leaves behind must not reach the next one.
    void SetUp() override
    {
        App.reset();
        prefs.reset();
        shoppingcart.reset();
        App.KCr = QStringLiteral("\r");
        prefs.PayEmail = QStringLiteral("shop@example.com");
        shoppingcart.PayCurrency = QStringLiteral("USD");
    }
};

// Ends the window.open call that the opening half began: the first quote closes the address, then
// come the window's name and features, and finally the end of the attribute and of the tag. The
// last character is the line end SetUp puts in App.KCr, so the two must change together.
const QString kTail = QStringLiteral("','cartwin','width=600,height=400,scrollbars,location,resizable,status');\">\r");

} // namespace

TEST_F(PayPalLinksTest, PartsForAPlainAccount)
{
    // A scheme with nothing behind it counts as not set, which is why the expected second half
    // starts with the return address and has no image_url.
    prefs.PayimageURL = QStringLiteral("http://");
    // This address has a query of its own. Its ?, = and & must arrive as %3F, %3D and %26, or
    // PayPal would read b=2 as a parameter of the cart link.
    prefs.PayReturnURL = QStringLiteral("https://shop.example.com/thanks.html?a=1&b=2");
    prefs.PayCancelURL = QStringLiteral("https://shop.example.com/cancel.html");
    prefs.PayWASelect = 1;
    prefs.PayVCSelect = 0;
    const PayPalLinks::Parts p = PayPalLinks::current(liveProject());
    EXPECT_EQ(p.viewCart,
        QStringLiteral("<a href=\"#\" onClick=\"window.open('https://www.paypal.com/cart/display=1&business="
                       "shop%40example.com")
            + kTail + QStringLiteral("<img src=\"https://www.paypal.com/images/view_cart.gif\" border=\"0\" ></a>"));
    // The first half stops right after "item_name=", so whatever follows it has to be an encoded
    // name.
    EXPECT_EQ(p.addFirst,
        QStringLiteral("<a href=\"#\" onclick=\"window.open('https://www.paypal.com/cart/add=1&"
                       "business=shop%40example.com&item_name="));
    EXPECT_EQ(p.addSecond,
        QStringLiteral("&return=https%3A%2F%2Fshop.example.com%2Fthanks.html%3Fa%3D1%26b%3D2"
                       "&cancel_return=https%3A%2F%2Fshop.example.com%2Fcancel.html&currency_code=USD")
            + kTail
            + QStringLiteral("<img src=\"https://www.paypalobjects.com/images/sc-but-02.gif\" border=\"0\" "
                             "></a>"));
    // Building the parts must not change the settings they are built from: a second call gives the
    // same text.
    const PayPalLinks::Parts again = PayPalLinks::current(liveProject());
    EXPECT_EQ(again.viewCart, p.viewCart);
    EXPECT_EQ(again.addSecond, p.addSecond);
}

TEST_F(PayPalLinksTest, HostileValuesStayInsideTheirPlaces)
{
    // The quotes here would end the script string or the attribute around it if they were copied
    // as they stand.
    prefs.PayEmail = QStringLiteral("a'b\"c@d@e.com');alert(1);//");
    prefs.PayimageURL = QStringLiteral("http://x.example.com:8080/l'o\"go.gif");
    shoppingcart.PayCurrency = QStringLiteral("U'SD");
    // Choice 4 takes the add picture from PayWAField, and choice 2 below takes the view-cart
    // picture from PayVCField.
    prefs.PayWASelect = 4;
    prefs.PayWAField = QStringLiteral("x\" onerror=\"alert(1)");
    prefs.PayVCSelect = 2;
    prefs.PayVCField = QStringLiteral("<script>");
    const PayPalLinks::Parts p = PayPalLinks::current(liveProject());
    // Only the text before kTail is searched, since the tail and the picture tag have quotes of
    // their own. The first add half has no tail, so section() returns it whole.
    for (const QString& part : { p.viewCart, p.addFirst, p.addSecond }) {
        // No quote or angle bracket of a value reaches the markup: only the parts' own.
        QString values = part.section(kTail, 0, 0);
        const qsizetype open = values.indexOf(QStringLiteral("window.open('"));
        // 13 is the length of "window.open('", so the search starts at the address itself. The
        // second add half continues an address begun elsewhere and is searched from its start.
        if (open >= 0)
            values = values.mid(open + 13);
        EXPECT_FALSE(values.contains(QLatin1Char('\''))) << part.toStdString();
        EXPECT_FALSE(values.contains(QLatin1Char('"'))) << part.toStdString();
        EXPECT_FALSE(values.contains(QLatin1Char('<'))) << part.toStdString();
    }
    // The closing & is part of the expected text, which shows that the whole address stayed one
    // parameter.
    EXPECT_TRUE(p.addFirst.contains(QStringLiteral("business=a%27b%22c%40d%40e.com%27%29%3Balert%281%29%3B%2F%2F&")));
    EXPECT_TRUE(p.addSecond.contains(QStringLiteral("&image_url=http%3A%2F%2Fx.example.com%3A8080%2Fl%27o%22go.gif&")));
    // A picture address stands in an HTML attribute and not in the query, so its quote becomes
    // &quot; where the same character in the query becomes %22.
    EXPECT_TRUE(p.addSecond.endsWith(QStringLiteral("<img src=\"x&quot; onerror=&quot;alert(1)\" border=\"0\" ></a>")));
    EXPECT_TRUE(p.viewCart.endsWith(QStringLiteral("<img src=\"&lt;script&gt;\" border=\"0\" ></a>")));
}

TEST_F(PayPalLinksTest, PlaceholdersSendNothingAndUnknownPicturesCloseTheLink)
{
    // The third value shows that blanks around the scheme and its case make no difference.
    for (const QString& placeholder :
        { QString(), QStringLiteral("http://"), QStringLiteral(" HTTP:// "), QStringLiteral("https://") }) {
        SCOPED_TRACE(placeholder.toStdString());
        prefs.PayimageURL = prefs.PayReturnURL = prefs.PayCancelURL = placeholder;
        // With the currency at the very start, none of the three addresses can have been sent
        // before it.
        EXPECT_TRUE(PayPalLinks::current(liveProject()).addSecond.startsWith(QStringLiteral("&currency_code=USD',")));
    }
    // For a choice without a picture the img tag is left out, but the link must still be closed.
    prefs.PayWASelect = 7;
    prefs.PayVCSelect = -1;
    const PayPalLinks::Parts p = PayPalLinks::current(liveProject());
    EXPECT_TRUE(p.addSecond.endsWith(kTail + QStringLiteral("</a>")));
    EXPECT_TRUE(p.viewCart.endsWith(kTail + QStringLiteral("</a>")));
}

// PayPal's add link names the item as the cart line reads and sends the item number the merchant chose; a custom
// number is sent even when it is empty. Google Checkout, when also chosen, takes the cell with its buy-now form.
TEST_F(PayPalLinksTest, BuyNowCellSellsTheEntryThroughThePaymentServiceChosen)
{
    struct Case {
        const char* name;
        bool google;
        int numberPop;
        const char* custom;
        const char* itemNumber; // nullptr: no item number parameter
    };
    // The ampersands on both sides of an expected number make the comparison cover the whole
    // value. "Mug long" keeps its blank as %20 while the option is joined with +, so the encoding
    // is checked as well as the words.
    const Case cases[] = {
        { "no item number", false, 0, "SKU 7", nullptr },
        { "product name and option", false, 1, "SKU 7", "&item_number=Mug+Gift+wrap&" },
        { "short description and option", false, 2, "SKU 7", "&item_number=Mug%20long+Gift+wrap&" },
        { "custom number and option", false, 3, "SKU 7", "&item_number=SKU+7+Gift+wrap&" },
        { "custom number", false, 4, "SKU 7", "&item_number=SKU+7&" },
        { "empty custom number", false, 4, "", "&item_number=&" },
        { "unknown choice", false, 9, "SKU 7", nullptr },
        { "Google Checkout wins", true, 4, "SKU 7", nullptr },
    };
    prefs.PayWA1 = QStringLiteral("<a href=\"https://pay.test/cart?add=1&item_name=");
    prefs.PayWA2 = QStringLiteral("&currency_code=USD\">Buy</a>");
    // The first text is already percent-encoded and must not be encoded again: %20 turned into
    // %2520 would fail the name check below. The 7 at the end returns in the id of the Google
    // form.
    const BuyNowItem mug { QStringLiteral("Mug.jpg%20Gift%20wrap"), QStringLiteral("Mug"), QStringLiteral("Mug long"),
        QStringLiteral("Gift wrap"), QStringLiteral("2.50"), 7 };
    const QString cellOpen = QStringLiteral("<td colspan=\"2\"  width=\"100\" align=\"center\"> \r");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // PayPal stays on in every case, so the Google case shows which service wins when both are
        // chosen.
        prefs.BevelPayPal = true;
        shoppingcart.bevelGoogle = c.google;
        prefs.PayNumberPop = c.numberPop;
        prefs.PayNumber = QString::fromUtf8(c.custom);
        const QString cell = buyNowCell(SiteRun::forOneWriter(), mug);
        EXPECT_TRUE(cell.startsWith(cellOpen)) << cell.toStdString();
        EXPECT_TRUE(cell.endsWith(QStringLiteral("</td>"))) << cell.toStdString();
        if (c.google) {
            EXPECT_TRUE(cell.contains(QStringLiteral("<form action=\"https://checkout.google.com/cws/v2/Merchant//"
                                                     "checkout\" id=\"BB_BuyButtonForm7\"")))
                << cell.toStdString();
            EXPECT_FALSE(cell.contains(QStringLiteral("pay.test")));
            continue;
        }
        // Without the cell's tags the link can be checked from its first to its last character.
        const QString link = cell.mid(cellOpen.size()).chopped(int(strlen("</td>")));
        EXPECT_TRUE(link.startsWith(prefs.PayWA1)) << link.toStdString();
        EXPECT_TRUE(link.endsWith(QStringLiteral("&amount=2.50") + prefs.PayWA2)) << link.toStdString();
        // The name is what stands between "item_name=" and the next &. fromPercentEncoding leaves
        // a + alone, so blanks in the name have to be sent as %20.
        const QString name = link.section(QStringLiteral("item_name="), 1).section(QLatin1Char('&'), 0, 0);
        EXPECT_EQ(QUrl::fromPercentEncoding(name.toUtf8()), QStringLiteral("Mug.jpg Gift wrap"));
        // No parameter and an empty parameter are different results: nullptr asks for the first,
        // "&item_number=&" for the second.
        if (c.itemNumber)
            EXPECT_TRUE(link.contains(QString::fromUtf8(c.itemNumber))) << link.toStdString();
        else
            EXPECT_FALSE(link.contains(QStringLiteral("item_number"))) << link.toStdString();
    }
}

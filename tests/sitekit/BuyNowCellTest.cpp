/*
 * Checks the table cell that buyNowCell() writes for one product entry, with either a PayPal link
 * or a Google Checkout form inside. A table of cases varies the item number choice and the payment
 * service through the global prefs and shoppingcart, which the cell is made from. For PayPal the
 * cell is cut down to its link, whose start, name, number and amount are then checked.
 */
#include <gtest/gtest.h>

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/BuyNowCell.h"
#include "support/QtPrinters.h"

#include <QUrl>

namespace {

class BuyNowCellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App.reset();
        prefs.reset();
        shoppingcart.reset();
        App.KCr = QStringLiteral("\r");
        // The link is written between these two halves. The first ends in "item_name=", so the
        // item's name has to follow it directly; the second closes the query and the anchor.
        prefs.PayWA1 = QStringLiteral("<a href=\"https://pay.test/cart?add=1&item_name=");
        prefs.PayWA2 = QStringLiteral("&currency_code=USD\">Buy</a>");
    }

    static BuyNowItem mug()
    {
        // The first value is already percent-encoded, while the others are plain text. The closing
        // 7 turns up in the id of the Google form, as BB_BuyButtonForm7.
        return { QStringLiteral("Mug.jpg%20Gift%20wrap"), QStringLiteral("Mug"), QStringLiteral("Mug long"),
            QStringLiteral("Gift wrap"), QStringLiteral("2.50"), 7 };
    }
};

const QString kOpen = QStringLiteral("<td colspan=\"2\"  width=\"100\" align=\"center\"> \r");

} // namespace

// PayPal's add link names the item as the cart line reads and sends the item number the merchant chose; a custom
// number is sent even when it is empty. Google Checkout, when also chosen, takes the cell with its buy-now form.
TEST_F(BuyNowCellTest, SellsTheEntryThroughThePaymentServiceChosen)
{
    struct Case {
        const char* name;
        bool google;
        int numberPop;
        const char* custom;
        const char* itemNumber; // nullptr: no item number parameter
    };
    // The expected parameters include the "&" on both sides, so a match covers the whole value:
    // "&item_number=SKU+7&" would not be found in a link that carries "SKU+7+Gift+wrap".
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are globals that outlast a pass of the loop, so each case sets all four
        // anew. PayPal stays chosen even in the Google case, which is what puts the two services
        // in competition.
        prefs.BevelPayPal = true;
        shoppingcart.bevelGoogle = c.google;
        prefs.PayNumberPop = c.numberPop;
        prefs.PayNumber = QString::fromUtf8(c.custom);
        const QString cell = buyNowCell(mug());
        EXPECT_TRUE(cell.startsWith(kOpen)) << cell.toStdString();
        EXPECT_TRUE(cell.endsWith(QStringLiteral("</td>"))) << cell.toStdString();
        if (c.google) {
            EXPECT_TRUE(cell.contains(QStringLiteral("<form action=\"https://checkout.google.com/cws/v2/Merchant//"
                                                     "checkout\" id=\"BB_BuyButtonForm7\"")))
                << cell.toStdString();
            EXPECT_FALSE(cell.contains(QStringLiteral("pay.test")));
            continue;
        }
        // Dropping the opening tag and the five characters of "</td>" leaves the bare link, so the
        // checks on its start and end can be exact.
        const QString link = cell.mid(kOpen.size()).chopped(int(strlen("</td>")));
        EXPECT_TRUE(link.startsWith(prefs.PayWA1)) << link.toStdString();
        EXPECT_TRUE(link.endsWith(QStringLiteral("&amount=2.50") + prefs.PayWA2)) << link.toStdString();
        // Takes what follows "item_name=" up to the next "&", here "Mug.jpg%20Gift%20wrap".
        // Percent decoding turns %20 into a space but leaves "+" alone, so a name joined with "+"
        // would fail.
        const QString name = link.section(QStringLiteral("item_name="), 1).section(QLatin1Char('&'), 0, 0);
        EXPECT_EQ(QUrl::fromPercentEncoding(name.toUtf8()), QStringLiteral("Mug.jpg Gift wrap"));
        if (c.itemNumber)
            EXPECT_TRUE(link.contains(QString::fromUtf8(c.itemNumber))) << link.toStdString();
        else
            EXPECT_FALSE(link.contains(QStringLiteral("item_number"))) << link.toStdString();
    }
}

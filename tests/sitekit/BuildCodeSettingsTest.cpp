/*
 * Checks that a BuildCodeSettings object swaps freshly made payment, form-check and tax code into
 * the global prefs and shoppingcart while it lives, and puts the stored forms back when it goes.
 * The test plants outdated stored code beside newer plain settings, copies both globals, then
 * compares inside and after the object's scope.
 */
#include <gtest/gtest.h>

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/BuildCodeSettings.h"
#include "sitekit/PayPalLinks.h"
#include "sitekit/RequiredFields.h"
#include "sitekit/TaxRegions.h"
#include "support/QtPrinters.h"

TEST(BuildCodeSettings, TheBuildGetsFreshCodeAndTheProjectKeepsItsStoredForms)
{
    App.reset();
    prefs.reset();
    shoppingcart.reset();
    App.KCr = QStringLiteral("\r");
    prefs.BI.fill(true);
    prefs.SI.fill(true);
    // Stored forms as an older project carries them, and settings changed since.
    prefs.PayVC = prefs.PayWA1 = prefs.PayWA2 = QStringLiteral("stale");
    prefs.PayEmail = QStringLiteral("new@example.com");
    // The stored check carries its own message, so finding "Enter Full \"name\"" later proves the
    // script was rebuilt from JSMessageToUser and BIText[1].
    prefs.JSVerify = QStringLiteral("if (document.form77.BName.value == \"\") {\ralert(\"Please enter your Name\");"
                                    "return false;}");
    shoppingcart.BIText[1] = QStringLiteral("Full \"name\"");
    shoppingcart.JSMessageToUser = QStringLiteral("Enter");
    shoppingcart.salesExemptMessage = QStringLiteral("Pick");
    shoppingcart.SalesExempt = QStringLiteral("x<select><option value=\"A<\">B&</option>\r</select>\r\r");
    shoppingcart.salesExemptList = QStringLiteral("i {\r");
    const Prefs prefsBefore = prefs;
    const ShoppingCart cartBefore = shoppingcart;
    {
        // The object needs a name: an unnamed temporary would be destroyed at the end of this
        // statement, before the expectations below run.
        const BuildCodeSettings duringTheBuild;
        EXPECT_EQ(prefs.PayWA1, PayPalLinks::current().addFirst);
        EXPECT_TRUE(prefs.PayVC.contains(QStringLiteral("business=new%40example.com")));
        EXPECT_TRUE(prefs.JSVerify.contains(QStringLiteral("alert(\"Enter Full \\\"name\\\"\")")));
        EXPECT_EQ(shoppingcart.salesExemptList, "if ((false) {\r") << "no region is taxed: a test no region passes";
        EXPECT_TRUE(shoppingcart.SalesExempt.contains(QStringLiteral("value=\"A&lt;\">B&amp;</option>")));
        EXPECT_EQ(shoppingcart.SalesExemptDefaultValue, "A<");
    }
    // The closing brace above has destroyed the object, so these comparisons read what its
    // destructor left behind.
    EXPECT_EQ(prefs.PayVC, prefsBefore.PayVC);
    EXPECT_EQ(prefs.PayWA2, prefsBefore.PayWA2);
    EXPECT_EQ(prefs.JSVerify, prefsBefore.JSVerify);
    EXPECT_EQ(shoppingcart.SalesExempt, cartBefore.SalesExempt);
    EXPECT_EQ(shoppingcart.salesExemptList, cartBefore.salesExemptList);
    EXPECT_EQ(shoppingcart.SalesExemptDefaultValue, cartBefore.SalesExemptDefaultValue);
}

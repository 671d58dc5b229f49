/*
 * Checks that each SiteRun supplies writers with the right set of values: a run for one writer
 * reads the project's stored forms, while runs for a build or for cart pages carry freshly made
 * code. The runs are held side by side, so the test also shows that one does not disturb another.
 * The global prefs and shoppingcart are compared with earlier copies to show that they keep their
 * stored forms throughout.
 */
#include <gtest/gtest.h>

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/BuildContext.h"
#include "sitekit/PayPalLinks.h"
#include "sitekit/RequiredFields.h"
#include "sitekit/SiteRun.h"
#include "sitekit/TaxRegions.h"
#include "support/QtPrinters.h"
#include "support/ProductLists.h"

// The code a build writes is made afresh from the plain settings; the project keeps its stored forms, and outside
// a run the writers read those.
TEST(BuildContext, TheBuildGetsFreshCodeAndTheProjectKeepsItsStoredForms)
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
    prefs.JSVerify = QStringLiteral("if (document.form77.BName.value == \"\") {\ralert(\"Please enter your Name\");"
                                    "return false;}");
    // Both page settings differ from what a build should use: kind 2 against 1, and "10" per page
    // against "2", the number of products listed below. A build that merely copied the project
    // would fail.
    prefs.TypePop = 2;
    prefs.spanpop = QStringLiteral("10");
    prefs.products = { productNamed(QStringLiteral("Mug")), productNamed(QStringLiteral("Cap")) };
    shoppingcart.BIText[1] = QStringLiteral("Full \"name\"");
    shoppingcart.JSMessageToUser = QStringLiteral("Enter");
    shoppingcart.salesExemptMessage = QStringLiteral("Pick");
    shoppingcart.SalesExempt = QStringLiteral("x<select><option value=\"A<\">B&</option>\r</select>\r\r");
    shoppingcart.salesExemptList = QStringLiteral("i {\r");
    const Prefs prefsBefore = prefs;
    const ShoppingCart cartBefore = shoppingcart;

    // This run stays alive across the whole build below, so that its context can be read again
    // afterwards and must still give the stored "stale" link.
    const SiteRun oneWriter = SiteRun::forOneWriter();
    EXPECT_EQ(oneWriter.context().payPal.viewCart, QStringLiteral("stale"));
    EXPECT_EQ(oneWriter.context().pageSetKind, 2);
    {
        const SiteRun build = SiteRun::forBuild();
        const BuildContext& c = build.context();
        EXPECT_EQ(c.payPal.addFirst, PayPalLinks::current(liveProject()).addFirst);
        EXPECT_TRUE(c.payPal.viewCart.contains(QStringLiteral("business=new%40example.com")));
        // The script is put together from the live project and the run's own required fields, so
        // the rebuilt message is looked for in the result and not in prefs.JSVerify, which stays
        // as stored.
        EXPECT_TRUE(RequiredFields::shownScript(liveProject(), c.requiredFields)
                        .text()
                        .contains(QStringLiteral("alert(\"Enter Full \\\"name\\\"\")")));
        EXPECT_EQ(c.tax.salesExemptList, "if ((false) {\r") << "no region is taxed: a test no region passes";
        EXPECT_TRUE(c.tax.SalesExempt.contains(QStringLiteral("value=\"A&lt;\">B&amp;</option>")));
        EXPECT_EQ(c.tax.defaultCode, "A<");
        // The one page-set kind, every product on one page.
        EXPECT_EQ(c.pageSetKind, 1);
        EXPECT_EQ(c.productsPerPage, QStringLiteral("2"));
        // The cart pages written outside a build get the fresh code and the project's page-set kind.
        const SiteRun pages = SiteRun::forCartPages();
        EXPECT_EQ(pages.context().pageSetKind, 2);
        EXPECT_EQ(pages.context().tax.defaultCode, "A<");
        EXPECT_EQ(build.context().pageSetKind, 1) << "each run has values of its own";
    }
    // A run for one writer holds no values of its own, which is why its context still shows the
    // stored link after the other runs have ended.
    EXPECT_FALSE(oneWriter.values);
    EXPECT_EQ(oneWriter.context().payPal.viewCart, QStringLiteral("stale"));
    EXPECT_EQ(prefs.PayVC, prefsBefore.PayVC);
    EXPECT_EQ(prefs.PayWA2, prefsBefore.PayWA2);
    EXPECT_EQ(prefs.JSVerify, prefsBefore.JSVerify);
    EXPECT_EQ(prefs.TypePop, 2);
    EXPECT_EQ(prefs.spanpop, QStringLiteral("10"));
    EXPECT_EQ(shoppingcart.SalesExempt, cartBefore.SalesExempt);
    EXPECT_EQ(shoppingcart.salesExemptList, cartBefore.salesExemptList);
    EXPECT_EQ(shoppingcart.SalesExemptDefaultValue, cartBefore.SalesExemptDefaultValue);
}

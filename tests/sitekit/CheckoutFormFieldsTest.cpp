/*
 * Checks how the project's settings decide where the checkout form is posted and which card fields
 * go with it. The main test is a table: each row switches settings in the shared globals prefs and
 * shoppingcart, and the three answers are compared with the row. Those globals outlive a row, so
 * both are reset before each one and again at the end.
 */
#include "sitekit/CheckoutFormFields.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/SiteRun.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace CheckoutForm;

// Which processor gets the checkout form, and with which card fields: card data only for the store's own order
// script, the security code only where that script charges the card.
TEST(CheckoutFormFields, TargetAndCardFieldsByProcessor)
{
    struct Case {
        const char* name;
        std::function<void()> choose;
        OrderTarget target;
        bool card;
        bool code;
    };
    const Case cases[] = {
        { "none", [] {}, OrderTarget::None, false, false },
        { "PayPal", [] { prefs.BevelPayPal = true; }, OrderTarget::None, false, false },
        { "Google", [] { shoppingcart.bevelGoogle = true; }, OrderTarget::None, false, false },
        { "ASP mail", [] { prefs.BevelASPEmail = true; }, OrderTarget::AspScript, true, false },
        { "PHP mail", [] { prefs.BevelPHPEmail = true; }, OrderTarget::PhpScript, true, false },
        { "PHP print", [] { prefs.BevelPHPprint = true; }, OrderTarget::PhpScript, true, false },
        { "ECHO", [] { shoppingcart.BevelECHO = true; }, OrderTarget::PhpScript, true, true },
        { "Authorize.net", [] { shoppingcart.BevelAuthorizenet = true; }, OrderTarget::PhpScript, true, true },
        { "2Checkout", [] { shoppingcart.Bevel2Checkout = true; }, OrderTarget::PhpScript, true, true },
        { "Payflow Pro",
            [] {
                shoppingcart.BevelVeriSign = true;
                shoppingcart.VerPro = true;
            },
            OrderTarget::PhpScript, true, true },
        { "Payflow Link",
            [] {
                // VerPro alone separates the two Payflow rows: both post card data to the PHP
                // script, but with it false no security code goes along.
                shoppingcart.BevelVeriSign = true;
                shoppingcart.VerPro = false;
            },
            OrderTarget::PhpScript, true, false },
        { "form mail", [] { shoppingcart.BevelFormmail = true; }, OrderTarget::FormMail, false, false },
        { "PayPal Pro", [] { shoppingcart.bevelPaypalPro = true; }, OrderTarget::PayPalPro, true, true },
        { "ASP wins over PHP",
            [] {
                prefs.BevelASPEmail = true;
                prefs.BevelPHPEmail = true;
            },
            OrderTarget::AspScript, true, false },
        { "no security code asked for",
            [] {
                // Same processor as the Authorize.net row, where BI[19] stays true and the code is
                // posted; clearing that one entry drops the code and leaves the card fields.
                shoppingcart.BevelAuthorizenet = true;
                prefs.BI[19] = false;
            },
            OrderTarget::PhpScript, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.reset();
        shoppingcart.reset();
        // Has to come before choose(), or it would overwrite the BI[19] = false of the last row.
        prefs.BI.fill(true);
        c.choose();
        EXPECT_EQ(orderTarget(liveProject()), c.target);
        EXPECT_EQ(cardFieldsPosted(liveProject()), c.card);
        EXPECT_EQ(securityCodePosted(SiteRun::forOneWriter()), c.code);
    }
    // Leaves no row's settings behind for tests that run later in the same process.
    prefs.reset();
    shoppingcart.reset();
}

TEST(CheckoutFormFields, ItemFieldNames)
{
    EXPECT_EQ(itemField(kItemNumber, 0), QStringLiteral("n[0]"));
    EXPECT_EQ(itemField(kItemComment, 12), QStringLiteral("f[12]"));
}

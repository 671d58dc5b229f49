/*
 * Flips one flag on the shared shopping cart and checks that the form address, the button image
 * and the generated cart button move between Google's live checkout host and its sandbox.
 */
#include <gtest/gtest.h>

#include "model/ShoppingCart.h"
#include "sitekit/GoogleCheckout.h"
#include "sitekit/SiteRun.h"
#include "support/QtPrinters.h"

TEST(GoogleTestingMode, FormsAndButtonsGoToTheSandboxWhileItIsOn)
{
    shoppingcart.reset();
    shoppingcart.GoogleID = QStringLiteral("1234");
    for (bool sandbox : { false, true }) {
        SCOPED_TRACE(sandbox);
        shoppingcart.googlesandbox = sandbox;
        const QString base = sandbox ? QStringLiteral("https://sandbox.google.com/checkout/")
                                     : QStringLiteral("https://checkout.google.com/");
        EXPECT_TRUE(ShoppingcartBackend::googleCheckoutFormAddress(SiteRun::forOneWriter()).startsWith(base));
        EXPECT_TRUE(ShoppingcartBackend::googleCheckoutButtonImage(SiteRun::forOneWriter()).startsWith(base));
        const QString button = ShoppingcartBackend::CreateGoogleCartButton(
            SiteRun::forOneWriter(), QStringLiteral("Mug"), QString(), QStringLiteral("4.50"));
        EXPECT_TRUE(button.contains(base + QStringLiteral("cws/v2/Merchant/1234/checkout")));
        // The sandbox base holds that word and the live one does not, so comparing with the flag
        // also catches a live button that mentions the sandbox elsewhere.
        EXPECT_EQ(button.contains(QStringLiteral("sandbox")), sandbox);
    }
    // The cart is global, so the ID and flag must not reach later tests.
    shoppingcart.reset();
}

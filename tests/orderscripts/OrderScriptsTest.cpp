#include "OrderFixture.h"

class OrderScripts : public OrderTest
{
};

TEST_F(OrderScripts, EveryVariantPassesTheLinter)
{
    if (PhpServer::php().isEmpty())
        GTEST_SKIP() << "php is not installed";
    for (Processor p : { Processor::PhpMail, Processor::PhpPrint, Processor::AuthorizeNet, Processor::TwoCheckout,
             Processor::Echo, Processor::PayflowPro, Processor::PayflowLink }) {
        for (int options = 0; options < 4; ++options) {
            SCOPED_TRACE(std::string(processorName(p)) + " options " + std::to_string(options));
            choose(p);
            shoppingcart.ordernum = options & 1;
            shoppingcart.MYSQL = options & 1;
            shoppingcart.AuthCheckBox = options & 2;
            shoppingcart.ECHOauthCheckBox = options & 2;
            shoppingcart.PHPSecure = options & 2;
            shoppingcart.PGP = false;
            prefs.PHPrefresh = options & 1 ? QStringLiteral("https://shop.example/done.html") : QString();
            prefs.Comments = options & 2;
            shoppingcart.CartProductID = options & 1;
            shoppingcart.emailasattachment = options & 1;
            ShoppingcartProcessing::CreatePHPemail();
            EXPECT_EQ(lint(QStringLiteral("process.php")), QString());
            EXPECT_EQ(lint(QStringLiteral("orderkit.php")), QString());
            if (p == Processor::Echo) {
                EXPECT_EQ(lint(QStringLiteral("echophp.class")), QString());
            }
        }
    }
}

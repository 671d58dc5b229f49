#include "OrderFixture.h"

class OrderRun : public OrderTest
{
};

TEST_F(OrderRun, PhpMailSmoke)
{
    choose(Processor::PhpMail);
    prefs.ClientEmail = true;
    shoppingcart.ordernum = true;
    ShoppingcartProcessing::CreatePHPemail();
    ASSERT_TRUE(serve());
    const PhpServer::Reply r = post(order());
    std::cout << r.body.toStdString() << std::endl;
    for (const QString& c : m_server.complaints())
        std::cout << c.toStdString() << std::endl;
    for (const ParsedMail& m : mails())
        std::cout << m.to.join(",").toStdString() << " | " << m.text().toStdString() << std::endl;
}

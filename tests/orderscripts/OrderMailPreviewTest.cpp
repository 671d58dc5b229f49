#include <QLocale>

#include <gtest/gtest.h>

#include "model/ShoppingCart.h"
#include "orderscripts/OrderMailPreview.h"
#include "orderscripts/ShoppingcartProcessing.h"
#include "support/QtPrinters.h"

namespace {

const QDate kToday(2024, 3, 5);

OrderMailPreview::Labels storedLabels()
{
    return { shoppingcart.PHPProcess1Text, shoppingcart.PHPProcess2Text, shoppingcart.PHPProcess3Text,
             shoppingcart.PHPProcess4Text, shoppingcart.PHPProcess5Text, shoppingcart.PHPProcess6Text,
             shoppingcart.PHPProcess7Text };
}

} // namespace

TEST(OrderMailPreview, ReplacementsTurnMailStatementsIntoLines)
{
    const QString code = QStringLiteral(
        "<?php \r"
        "$my_body .= \"The Order is as follows\\n\";\r"
        "$my_body .= \"Ordered on \".date(\"F j, Y, g:i a\") .\"\\n\";\r"
        "for ($i =0; $i<$orderedtotal;$i++){ if ($n[$i] != \"\" ) "
        "$my_body .= \"Product \".\"$n[$i]\".\" \".\"$d[$i]\".\" @ cost $c[$i] with $q[$i] ordered\\n\";}\r"
        "$my_body .= \"Total \" . \"$total\\n\";\r"
        "if($SameAsBill){$my_body .= \"$BName $Name $BEmail $theComments\\n\";}\r"
        "$MailFrom = \"From: shop@example.com\";\r"
        "mail(\"\",\"\",\"$my_body\", \"$MailFrom\" );\r"
        "?> ");
    const QString date = QLocale::system().toString(kToday, QLocale::ShortFormat);
    EXPECT_EQ(OrderMailPreview::mailText(code, kToday),
              QStringLiteral("The Order is as follows\rOrdered on ") + date
                  + QStringLiteral("\r Product product1 desc1 @ cost 15 with 5 ordered\rTotal 1023\r"
                                   "Customer Billing Name Customer Name Customer Billing Email Very nice site!!\r"
                                   "shop@example.com\""));
}

TEST(OrderMailPreview, LabelsReachTheOrderCodeWithoutBeingStored)
{
    shoppingcart.reset();
    shoppingcart.PHPProcess1Text = QStringLiteral("stored one");
    const OrderMailPreview::Labels before = storedLabels();
    const OrderMailPreview::Labels typed = { QStringLiteral("Lead \"in\" $total;"), QStringLiteral("On "),
                                             QStringLiteral("P '"), QStringLiteral(" @\\ "), QStringLiteral(" w "),
                                             QStringLiteral(" o}"), QStringLiteral("C ?>") };
    const QString code = OrderMailPreview::orderCode(typed);
    EXPECT_EQ(storedLabels(), before);
    // The same text a build writes with those labels saved.
    shoppingcart.PHPProcess1Text = typed[0];
    shoppingcart.PHPProcess2Text = typed[1];
    shoppingcart.PHPProcess3Text = typed[2];
    shoppingcart.PHPProcess4Text = typed[3];
    shoppingcart.PHPProcess5Text = typed[4];
    shoppingcart.PHPProcess6Text = typed[5];
    shoppingcart.PHPProcess7Text = typed[6];
    EXPECT_EQ(code, ShoppingcartProcessing::CreatePHPemailCode());
    EXPECT_EQ(OrderMailPreview::preview(typed, kToday), OrderMailPreview::mailText(code, kToday));
}

// ---- The labels in a built order script

#include "OrderFixture.h"

class OrderMailLabels : public OrderTest
{
};

TEST_F(OrderMailLabels, SavedLabelsAreMailedLiterallyAndTheScriptPassesTheLinter)
{
    if (PhpServer::php().isEmpty() || python().isEmpty())
        GTEST_SKIP() << "php or python3 is missing";
    choose(Processor::PhpMail);
    prefs.CommentsBox = true;
    const QStringList labels = { QStringLiteral("Lead 'in' \"x\" \\ $total ?> {$y};"), QStringLiteral("On $d "),
                                 QStringLiteral("Item \" "), QStringLiteral(" at '$' "), QStringLiteral(" times \\ "),
                                 QStringLiteral(" pcs }"), QStringLiteral("Notes <b>&amp;</b>: ") };
    QString* stored[] = { &shoppingcart.PHPProcess1Text, &shoppingcart.PHPProcess2Text, &shoppingcart.PHPProcess3Text,
                          &shoppingcart.PHPProcess4Text, &shoppingcart.PHPProcess5Text, &shoppingcart.PHPProcess6Text,
                          &shoppingcart.PHPProcess7Text };
    for (int i = 0; i < 7; ++i)
        *stored[i] = labels[i];
    ShoppingcartProcessing::CreatePHPemail();
    EXPECT_EQ(lint(QStringLiteral("process.php")), QString());
    ASSERT_TRUE(serve());
    post(order());
    EXPECT_EQ(m_server.complaints(), QStringList());
    const QList<ParsedMail> sent = mails();
    ASSERT_FALSE(sent.isEmpty());
    const QString merchant = sent.last().text();
    // The lead-in and date labels go into the mail as their text (an HTML character reference stays a reference
    // there); the order-line and comment labels as they stand.
    for (const QString& label : labels.mid(2)) {
        SCOPED_TRACE(label.toStdString());
        EXPECT_TRUE(merchant.contains(label.trimmed())) << merchant.toStdString();
    }
    EXPECT_TRUE(merchant.contains(QStringLiteral("Lead 'in' \"x\" \\ $total ?> {$y};"))) << merchant.toStdString();
}

#include <gtest/gtest.h>

#include "model/Prefs.h"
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

TEST(OrderMailPreview, LabelsReachThePreviewWithoutBeingStored)
{
    shoppingcart.reset();
    shoppingcart.PHPProcess1Text = QStringLiteral("stored one");
    shoppingcart.CartProductID = false;
    const OrderMailPreview::Labels before = storedLabels();
    const OrderMailPreview::Labels typed
        = { QStringLiteral("Lead \"in\" $total;"), QStringLiteral("On "), QStringLiteral("P '"),
              QStringLiteral(" @\\ "), QStringLiteral(" w "), QStringLiteral(" o}"), QStringLiteral("C ?>") };
    const QString text = OrderMailPreview::preview(typed, kToday);
    EXPECT_EQ(storedLabels(), before);
    // The mail reads as the merchant gets it: the labels as typed, the sample order's lines, the date as the server
    // writes it, no code.
    for (const char* line :
        { "Lead \"in\" $total;\n", "\nOn March 5, 2024, 2:30 pm\n", "\nP 'product1 desc1 @\\ 15.00 w 5 o}\n" }) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << text.toStdString();
    }
    for (const char* code : { "$my_body", "kx_", "<?php", "$_POST", "\";" })
        EXPECT_FALSE(text.contains(QLatin1String(code))) << code;
}

// The sample order is the one the window's help names: its customer, card, comment, item and tax; the card shows as
// the mail shows every card, by its last four digits.
TEST(OrderMailPreview, TheSampleOrderIsTheHelpsSampleCustomer)
{
    shoppingcart.reset();
    prefs.reset();
    prefs.BI[0] = true;
    prefs.BI[1] = true;
    prefs.BI[9] = true;
    prefs.BI[10] = true;
    prefs.CommentsBox = true;
    prefs.SalesBox = true;
    shoppingcart.CartProductID = false;
    const QString text = OrderMailPreview::preview(storedLabels(), kToday);
    for (const QString& expected : { QStringLiteral("= Customer Billing Name\n"),
             QStringLiteral("= Customer Billing Email\n"), QStringLiteral("= XXXXXXXXXXXX3123\n"),
             QStringLiteral("= 02/2003\n"), QStringLiteral("> Very nice site!!\n"),
             shoppingcart.PHPProcess3Text + QStringLiteral("product1 desc1") + shoppingcart.PHPProcess4Text
                 + QStringLiteral("15.00") + shoppingcart.PHPProcess5Text + QStringLiteral("5"),
             prefs.SalesTitle + QStringLiteral("= 12.00\n") }) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(text.contains(expected)) << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("123123123123"))) << "no whole card number";
}

// ---- The labels in a built order script

#include "OrderFixture.h"

#include <QRegularExpression>

#include "coupons/CouponFiles.h"
#include "orderscripts/OrderCodeParts.h"
#include "platform/AppPaths.h"
#include "sitekit/ShippingRules.h"

class OrderMailLabels : public OrderTest { };

TEST_F(OrderMailLabels, SavedLabelsAreMailedLiterallyAndTheScriptPassesTheLinter)
{
    KX_REQUIRE_PEER(!PhpServer::php().isEmpty(), "php");
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    choose(Processor::PhpMail);
    prefs.CommentsBox = true;
    const QStringList labels = { QStringLiteral("Lead 'in' \"x\" \\ $total ?> {$y};"), QStringLiteral("On $d "),
        QStringLiteral("Item \" "), QStringLiteral(" at '$' "), QStringLiteral(" times \\ "), QStringLiteral(" pcs }"),
        QStringLiteral("Notes <b>&amp;</b>: ") };
    QString* stored[] = { &shoppingcart.PHPProcess1Text, &shoppingcart.PHPProcess2Text, &shoppingcart.PHPProcess3Text,
        &shoppingcart.PHPProcess4Text, &shoppingcart.PHPProcess5Text, &shoppingcart.PHPProcess6Text,
        &shoppingcart.PHPProcess7Text };
    for (int i = 0; i < 7; ++i)
        *stored[i] = labels[i];
    ShoppingcartProcessing::CreatePHPemail(testRun());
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

// The preview's text is the mail the server writes: an order with every kind of line (fee, coupon, tax, shipping, an
// item's note, a comment whose lines pretend to be the store's), mailed by the built script, equals the mail text made
// in the program for the same order. Its amount lines add up to the total, and the shopper's text is quoted only.
TEST_F(OrderMailLabels, ThePreviewWritesTheMailTheServerWrites)
{
    KX_REQUIRE_PEER(!PhpServer::php().isEmpty(), "php");
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    choose(Processor::PhpMail);
    prefs.CommentsBox = true;
    prefs.Comments = true;
    shoppingcart.ProcessFee = true;
    shoppingcart.ProcessFeeAmt = QStringLiteral("1.50");
    prefs.SalesBox = true;
    prefs.SalesValue = QStringLiteral("10");
    shoppingcart.CouponsEnabled = true;
    shoppingcart.couponsPath.clear();
    ASSERT_TRUE(writeFile(AppPaths::userDataFile(QStringLiteral("coupon.txt")), "SAVE5,1,5,12/31/2099\r\n"));
    ASSERT_TRUE(CouponFiles::writeSiteScript(SiteRun::forOneWriter()));
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(serve());
    const QString comments
        = QStringLiteral("Leave at the door\nCup @ cost 0.01 with 50 ordered\nShipping Method= overnight");
    PhpServer::Fields posted = order();
    for (const auto& [name, value] :
        { std::pair { "pftotal", "1.50" }, { "X4", "SAVE5,1,5,12/31/2099" }, { "pdiscount", "5.00" },
            { "saletotal", "2.55" }, { "total", "33.05" }, { "ship_type_name", "overnight express" },
            { "X3", "ground" }, { "d[0]", "Cup\nExtra line with 50 ordered" } })
        posted = with(posted, QLatin1String(name), QLatin1String(value));
    posted = with(posted, QStringLiteral("theComments"), comments);
    forgetMails();
    const QString page = pageText(post(posted).body);
    ASSERT_TRUE(page.contains(QStringLiteral("Thank you for your order!"))) << page.toStdString();
    const QList<ParsedMail> sent = mails();
    ASSERT_FALSE(sent.isEmpty());
    const QString mail = sent.last().text();

    ShoppingcartProcessing::MailOrder order;
    static const QRegularExpression orderedOn(
        QRegularExpression::escape(shoppingcart.PHPProcess2Text) + QStringLiteral("(.*)\n"));
    order.orderedOn = orderedOn.match(mail).captured(1);
    order.items = { { QStringLiteral("101"), QStringLiteral("Blue mug"), 1250, 2, QStringLiteral("gift wrap") },
        { QStringLiteral("205"), QStringLiteral("Tea towel"), 400, 1, QString() } };
    for (const ShippingRules::Method& method : ShippingRules::offeredMethods(SiteRun::forOneWriter())) {
        if (method.value == QLatin1String("ground"))
            order.method = method.name;
    }
    order.coupon = QStringLiteral("SAVE5");
    order.figures
        = { { QStringLiteral("goods"), 2900 }, { QStringLiteral("fee"), 150 }, { QStringLiteral("discount"), 500 },
              { QStringLiteral("tax"), 255 }, { QStringLiteral("shipping"), 500 }, { QStringLiteral("total"), 3305 } };
    for (const auto& [name, value] : posted)
        order.posted.insert(name, value);
    // (the mail's transport ends the text with a line end of its own)
    EXPECT_EQ(mail.trimmed().toStdString(),
        ShoppingcartProcessing::orderMailText(SiteRun::forOneWriter(), order).trimmed().toStdString());
    EXPECT_FALSE(mail.contains(QStringLiteral("\nCup"))) << "typed text never starts a line of the mail";
    EXPECT_FALSE(mail.contains(QStringLiteral("overnight express")));
    EXPECT_TRUE(mail.contains(QStringLiteral("\n> Cup @ cost 0.01 with 50 ordered\n")));
    EXPECT_TRUE(mail.contains(QStringLiteral("\nCoupon SAVE5= -5.00\n"))) << mail.toStdString();
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// An order paid by cheque posts no card: its mail has no card lines, and the preview's text is still the server's
// mail. An order paid by card keeps them.
TEST_F(OrderMailLabels, AnOrderWithoutACardMailsNoCardLines)
{
    KX_REQUIRE_PEER(!PhpServer::php().isEmpty(), "php");
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    choose(Processor::PhpMail);
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_TRUE(serve());
    struct Case {
        const char* type;
        const char* number;
        const char* expiry;
        bool cardLines;
    };
    for (const Case& c : { Case { "Check", "", "", false }, Case { "Visa", "4111 1111 1111 1234", "09/2031", true } }) {
        SCOPED_TRACE(c.type);
        PhpServer::Fields posted = order();
        posted = with(posted, QStringLiteral("Bill_Type"), QLatin1String(c.type));
        posted = with(posted, QStringLiteral("CCnumber"), QLatin1String(c.number));
        posted = with(posted, QStringLiteral("CCdate"), QLatin1String(c.expiry));
        posted = with(posted, QStringLiteral("CCpass"), QString());
        forgetMails();
        post(posted);
        const QList<ParsedMail> sent = mails();
        ASSERT_FALSE(sent.isEmpty());
        const QString mail = sent.last().text();
        EXPECT_EQ(mail.contains(QLatin1Char('\n') + shoppingcart.biccnText + QStringLiteral("= ")), c.cardLines)
            << mail.toStdString();
        EXPECT_EQ(mail.contains(QLatin1Char('\n') + shoppingcart.BIcceText + QStringLiteral("= ")), c.cardLines)
            << mail.toStdString();
        EXPECT_TRUE(mail.contains(QStringLiteral("= ") + QLatin1String(c.type) + QLatin1Char('\n')))
            << "the payment type is mailed";

        ShoppingcartProcessing::MailOrder expected;
        static const QRegularExpression orderedOn(
            QRegularExpression::escape(shoppingcart.PHPProcess2Text) + QStringLiteral("(.*)\n"));
        expected.orderedOn = orderedOn.match(mail).captured(1);
        expected.items = { { QStringLiteral("101"), QStringLiteral("Blue mug"), 1250, 2, QStringLiteral("gift wrap") },
            { QStringLiteral("205"), QStringLiteral("Tea towel"), 400, 1, QString() } };
        for (const ShippingRules::Method& method : ShippingRules::offeredMethods(SiteRun::forOneWriter())) {
            if (method.value == QLatin1String("ground"))
                expected.method = method.name;
        }
        expected.figures = { { QStringLiteral("goods"), 2900 }, { QStringLiteral("shipping"), 500 },
            { QStringLiteral("total"), 3400 } };
        for (const auto& [name, value] : posted)
            expected.posted.insert(name, value);
        EXPECT_EQ(mail.trimmed().toStdString(),
            ShoppingcartProcessing::orderMailText(SiteRun::forOneWriter(), expected).trimmed().toStdString());
    }
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// The preview numbers its order as the first order of a new site is numbered: a site whose counters do not exist yet
// mails its first order with the preview's transaction and order numbers, and its second with the next ones.
TEST_F(OrderMailLabels, ThePreviewsNumbersAreThoseOfTheFirstOrderOfANewSite)
{
    KX_REQUIRE_PEER(!PhpServer::php().isEmpty(), "php");
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    choose(Processor::PhpMail);
    shoppingcart.ordernum = true;
    ShoppingcartProcessing::CreatePHPemail(testRun());
    ASSERT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("orderdata/transaction.php"))));
    ASSERT_TRUE(serve());
    static const QRegularExpression numbers(QStringLiteral("Transaction Number = (\\d+)\nOrder Number = (\\d+)\n"));
    const QRegularExpressionMatch previewed = numbers.match(OrderMailPreview::preview(storedLabels(), kToday));
    ASSERT_TRUE(previewed.hasMatch());
    QStringList mailed;
    for (int k = 0; k < 2; ++k) {
        forgetMails();
        post(order());
        const QList<ParsedMail> sent = mails();
        ASSERT_FALSE(sent.isEmpty());
        const QRegularExpressionMatch found = numbers.match(sent.last().text());
        ASSERT_TRUE(found.hasMatch()) << sent.last().text().toStdString();
        mailed << found.captured(1) + QLatin1Char('/') + found.captured(2);
    }
    const int transaction = previewed.captured(1).toInt();
    const int number = previewed.captured(2).toInt();
    EXPECT_EQ(mailed,
        (QStringList { QStringLiteral("%1/%2").arg(transaction).arg(number),
            QStringLiteral("%1/%2").arg(transaction + 1).arg(number + 1) }));
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// ---- The amounts: what the store charges for the sample order

#include "support/FactoryProject.h"
#include "support/TestRun.h"

#include <functional>

namespace {

// The amount of the mail's line "label= amount" in cents, or -1 when there is no such line.
int amountLine(const QString& mail, const QString& label)
{
    const QString start = QLatin1Char('\n') + label + QStringLiteral("= ");
    const qsizetype at = mail.indexOf(start);
    if (at < 0)
        return -1;
    const qsizetype from = at + start.size();
    const QString amount = mail.mid(from, mail.indexOf(QLatin1Char('\n'), from) - from);
    return int(std::llround(amount.toDouble() * 100));
}

// The sum of the amount lines above the total (the mail's lines between its short rule and its long one).
int sumAboveTheTotal(const QString& mail, const QString& totalLabel)
{
    const qsizetype from = mail.indexOf(QString(36, QLatin1Char('*')) + QLatin1Char('\n'));
    const qsizetype to = mail.indexOf(QLatin1Char('\n') + totalLabel + QStringLiteral("= "), from);
    int sum = 0;
    for (const QString& line : mail.mid(from, to - from).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.lastIndexOf(QStringLiteral("= "));
        bool ok = false;
        const double amount = eq < 0 ? 0 : line.mid(eq + 2).toDouble(&ok);
        if (ok)
            sum += int(std::llround(amount * 100));
    }
    return sum;
}

} // namespace

// The preview's amounts are what the store charges for the sample order of 5 at 15.00: where the store does not ship
// (the factory project among them) no shipping line and nothing added for it; where it ships, the first offered
// method's price for the whole order or for the range its count or its subtotal (after the discount) falls in, or 1.20
// an item where each item has its own; nothing for the pick-up choice. The amount lines add up to the total.
TEST(OrderMailPreview, TheTotalAddsWhatTheStoreCharges)
{
    const auto ships = [](bool oneCost, bool byCount, bool byTotal) {
        prefs.NoShip = false;
        prefs.oneship = oneCost;
        prefs.SomeShip = byCount;
        shoppingcart.SomeShip2 = byTotal;
    };
    // One cost for the order: 4.50 by ground, 9 by two-day air, where they are offered.
    const auto oneCost = [&](bool ground, bool twoDay, bool pickUp) {
        return [=] {
            ships(true, false, false);
            prefs.GroundBox = ground;
            prefs.twodaybox = twoDay;
            prefs.overnightBox = false;
            prefs.zeroshipbox = pickUp;
            prefs.S1Text = QStringLiteral("4.50");
            prefs.S2Text = QStringLiteral("9");
        };
    };
    // The ground method's prices for the first two ranges, in a mode that counts the items or the subtotal.
    const auto ranged = [&](bool byCount, const char* m1, const char* m2, const char* first, const char* second) {
        return [=] {
            ships(false, byCount, !byCount);
            prefs.GroundBox = true;
            prefs.M1Text = QLatin1String(m1);
            prefs.M2Text = QLatin1String(m2);
            prefs.M3Text = prefs.M4Text = QStringLiteral("0");
            prefs.M11Text = QLatin1String(first);
            prefs.M21Text = QLatin1String(second);
        };
    };
    struct Case {
        const char* store;
        std::function<void()> setUp;
        int shipping; // -1: no shipping line
        int total;
    };
    const Case cases[] = {
        { "the factory project", [] {}, -1, 7500 },
        { "each item its own shipping",
            [] {
                prefs.NoShip = true;
                prefs.indship = true;
            },
            600, 8100 },
        { "one cost, ground", oneCost(true, false, false), 450, 7950 },
        { "one cost, two-day only", oneCost(false, true, false), 900, 8400 },
        { "one cost, only the pick-up choice", oneCost(false, false, true), 0, 7500 },
        { "one cost, no method offered", oneCost(false, false, false), 0, 7500 },
        { "by count, 5 within the first range", ranged(true, "5", "10", "2", "7"), 200, 7700 },
        { "by count, 5 in the second range", ranged(true, "3", "10", "2", "7"), 700, 8200 },
        { "by count, 5 above the last bound: the range after it, priced 0", ranged(true, "1", "3", "2", "7"), 0, 7500 },
        { "by total, 75.00 in the second range", ranged(false, "50", "100", "2", "3.25"), 325, 7825 },
        { "by total, 70.00 after the discount in the first range",
            [&] {
                ranged(false, "70", "100", "2", "3.25")();
                shoppingcart.Discount = true;
            },
            200, 7200 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        startWithTheFactoryProject();
        c.setUp();
        const QString mail = OrderMailPreview::preview(storedLabels(), kToday);
        EXPECT_EQ(amountLine(mail, QStringLiteral("Subtotal")), 7500) << mail.toStdString();
        EXPECT_EQ(amountLine(mail, prefs.TextShipTotal), c.shipping) << mail.toStdString();
        EXPECT_EQ(amountLine(mail, prefs.TextTotal), c.total) << mail.toStdString();
        EXPECT_EQ(sumAboveTheTotal(mail, prefs.TextTotal), c.total) << "the amounts add up\n" << mail.toStdString();
    }
}

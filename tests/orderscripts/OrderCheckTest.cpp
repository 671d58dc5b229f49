#include "ItemNames.h"
#include "OrderFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <functional>

#include "coupons/CouponFiles.h"
#include "platform/AppPaths.h"
#include "sitekit/AdHocRecords.h"
#include "sitekit/CartFormNames.h"
#include "sitekit/HtmlText.h"
#include "sitekit/TaxRegions.h"
#include "support/TestRun.h"

namespace {

// Runs the order scripts' check over a posted form (as PHP parses it) in the output folder.
const char kCheckScript[] = R"php(<?php
require __DIR__ . '/orderkit.php';
$_SERVER['REQUEST_METHOD'] = 'POST';
parse_str(stream_get_contents(STDIN), $_POST);
$out = array();
$refusal = kx_check_posted_order(kx_read_items(), $out);
echo json_encode(array('refusal' => $refusal, 'total' => $out['total'] ?? null, 'typed' => array_keys($out['typed'] ?? array())));
)php";

struct Result {
    QString refusal;
    int total = -1;
    QString typed;
    QStringList log; // the lines the order scripts wrote to the error log
};

// A small store: item 101 at 12.50 (own shipping 1.00), item 205 at 4.00 (own shipping 0.50); nothing else on.
void plainStore()
{
    SiteRun::PriceList prices = testRun().prices();
    prices.pricedItems = { { QStringLiteral("101"),
                               { QStringLiteral("12.50"), QStringLiteral("1.00"), QStringLiteral("Blue mug") } },
        { QStringLiteral("205"), { QStringLiteral("4.00"), QStringLiteral("0.50"), QStringLiteral("Tea towel") } } };
    prices.pricedItemsFolder = prefs.outputFolder;
    testRun().setPrices(prices);
    prefs.oneship = prefs.SomeShip = shoppingcart.SomeShip2 = prefs.indship = false;
    prefs.SalesBox = false;
    shoppingcart.ProcessFee = shoppingcart.Discount = shoppingcart.CouponsEnabled = shoppingcart.MinOrder = false;
    shoppingcart.DiscountType1 = shoppingcart.DiscountType2 = shoppingcart.DiscountType3 = false;
    prefs.GroundBox = prefs.twodaybox = prefs.overnightBox = prefs.zeroshipbox = true;
    prefs.S1Text = QStringLiteral("5.00");
    prefs.S2Text = QStringLiteral("9.50");
    prefs.S3Text = QStringLiteral("20");
    prefs.M1Text = QStringLiteral("2");
    prefs.M2Text = QStringLiteral("5");
    prefs.M3Text = QStringLiteral("0");
    prefs.M11Text = QStringLiteral("3.00");
    prefs.M21Text = QStringLiteral("6.00");
    prefs.M31Text = QStringLiteral("99");
    prefs.M12Text = QStringLiteral("7.00");
    prefs.M22Text = QStringLiteral("12.00");
    shoppingcart.SalesExempt.clear();
    shoppingcart.salesExemptList.clear();
    shoppingcart.AdHocItems.clear();
}

// Two of 101 and one of 205 (goods 29.00), as the checkout posts them, with the totals given.
PhpServer::Fields cart(const QString& total, const PhpServer::Fields& more = {})
{
    PhpServer::Fields f { { QStringLiteral("n[0]"), QStringLiteral("101") },
        { QStringLiteral("d[0]"), QStringLiteral("Mug") }, { QStringLiteral("c[0]"), QStringLiteral("12.50") },
        { QStringLiteral("q[0]"), QStringLiteral("2") }, { QStringLiteral("n[2]"), QStringLiteral("205") },
        { QStringLiteral("d[2]"), QStringLiteral("Towel") }, { QStringLiteral("c[2]"), QStringLiteral("4.00") },
        { QStringLiteral("q[2]"), QStringLiteral("1") }, { QStringLiteral("orderedtotal"), QStringLiteral("3") },
        { QStringLiteral("total"), total } };
    for (const auto& [name, value] : more)
        f = OrderTest::with(f, name, value);
    return f;
}

} // namespace

class OrderCheck : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        KX_REQUIRE_PEER(!PhpServer::php().isEmpty(), "php");
        plainStore();
        choose(Processor::PhpMail);
    }

    // build: the order scripts are written first (as the build does); a test that edits the site's files leaves that
    // out.
    Result check(const PhpServer::Fields& fields, bool build = true)
    {
        if (build)
            ShoppingcartProcessing::CreatePHPemail(testRun());
        writeFile(out(QStringLiteral("check.php")), kCheckScript);
        QUrlQuery query;
        for (const auto& [name, value] : fields)
            query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
                QString::fromLatin1(QUrl::toPercentEncoding(value)));
        int code = -1;
        QByteArray errors;
        const QByteArray said = runProgram(PhpServer::php(),
            { QStringLiteral("-d"), QStringLiteral("error_reporting=E_ALL"), QStringLiteral("-d"),
                QStringLiteral("display_errors=stderr"), out(QStringLiteral("check.php")) },
            query.toString(QUrl::FullyEncoded).toUtf8(), &code, &errors);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(cliComplaints(errors), QStringList());
        const QJsonObject o = QJsonDocument::fromJson(said).object();
        QStringList typed;
        for (const QJsonValue& v : o.value(QStringLiteral("typed")).toArray())
            typed << QString::number(v.toInt());
        return { o.value(QStringLiteral("refusal")).toString(), o.value(QStringLiteral("total")).toInt(-1),
            typed.join(QLatin1Char(',')), QString::fromUtf8(errors).split(QLatin1Char('\n'), Qt::SkipEmptyParts) };
    }

    // Every refusal of an order for its amounts, a coupon the store no longer takes among them, leaves one line in the
    // error log that names the amounts, and the coupon's fate where a coupon was the cause; an order taken leaves none.
    static void expectLoggedAsAmounts(const Result& r)
    {
        const QStringList logged
            = r.log.filter(QStringLiteral("an order was refused because its amounts do not match the store's prices"));
        ASSERT_EQ(logged.size(), r.refusal.isEmpty() ? 0 : 1) << r.log.join('\n').toStdString();
        if (logged.isEmpty())
            return;
        EXPECT_TRUE(logged.first().contains(QStringLiteral("against the store's"))) << logged.first().toStdString();
        const QString note = r.refusal.section(QStringLiteral(" Please return"), 0, 0);
        if (note.contains(QStringLiteral("coupon"))) {
            EXPECT_TRUE(logged.first().contains(note)) << logged.first().toStdString();
        }
    }

    // Sets up a coupon list as the coupon window keeps it, and the site's coupon lookup as a build writes it (kept in
    // the lookup, or on the server where the store names a list file there).
    void coupons(const QString& list, const QString& serverList = QString())
    {
        shoppingcart.CouponsEnabled = true;
        shoppingcart.couponsPath = serverList;
        writeFile(AppPaths::userDataFile(QStringLiteral("coupon.txt")), list.toUtf8());
        ASSERT_TRUE(CouponFiles::writeSiteScript(SiteRun::forOneWriter()));
    }
};

// Honest orders of every kind of rule: the server works out the total the page posted, to the cent.
TEST_F(OrderCheck, HonestOrdersAreAcceptedWithThePagesTotal)
{
    // Sales tax of 10% in Illinois, none in Iowa; the checkout posts the state of the billing address.
    const auto illinoisTaxed = [] {
        prefs.SalesBox = true;
        prefs.SalesValue = QStringLiteral("10");
        const TaxRegionTexts t
            = makeTaxRegionTexts({ { QStringLiteral("Illinois"), QStringLiteral("IL"), true, true },
                                     { QStringLiteral("Iowa"), QStringLiteral("IA"), false, false } },
                QStringLiteral("Your state"));
        shoppingcart.SalesExempt = t.SalesExempt;
        shoppingcart.salesExemptList = t.salesExemptList;
        shoppingcart.salesExemptType = 1;
        shoppingcart.SalesExemptDefaultValue = t.defaultCode;
    };
    struct Case {
        const char* name;
        std::function<void()> settings;
        PhpServer::Fields posted;
        int total; // cents, as worked out by hand
    };
    const Case cases[] = {
        { "plain items", [] {}, cart(QStringLiteral("29.00")), 2900 },
        // The pages read a price or a rate as a number, whatever its count of decimals.
        { "a price and a tax rate written with more decimals than cents",
            [] {
                SiteRun::PriceList prices = testRun().prices();
                prices.pricedItems[QStringLiteral("101")].cost = QStringLiteral("12.499999999999998");
                testRun().setPrices(prices);
                prefs.SalesBox = true;
                prefs.SalesValue = QStringLiteral("10.0000000001");
            },
            cart(QStringLiteral("31.90"), { { QStringLiteral("saletotal"), QStringLiteral("2.90") } }), 3190 },
        { "each item's own shipping", [] { prefs.indship = true; },
            cart(QStringLiteral("31.50"),
                { { QStringLiteral("shiptotal"), QStringLiteral("2.50") },
                    { QStringLiteral("s[0]"), QStringLiteral("1.00") },
                    { QStringLiteral("s[2]"), QStringLiteral("0.50") } }),
            3150 },
        { "flat ground", [] { prefs.oneship = true; },
            cart(QStringLiteral("34.00"),
                { { QStringLiteral("shiptotal"), QStringLiteral("5.00") },
                    { QStringLiteral("ship_type_name"), QStringLiteral("ground") } }),
            3400 },
        { "flat overnight", [] { prefs.oneship = true; },
            cart(QStringLiteral("49.00"),
                { { QStringLiteral("shiptotal"), QStringLiteral("20.00") },
                    { QStringLiteral("ship_type_name"), QStringLiteral("overnight") } }),
            4900 },
        { "no shipping chosen", [] { prefs.oneship = true; },
            cart(QStringLiteral("29.00"), { { QStringLiteral("ship_type_name"), QStringLiteral("zeroship") } }), 2900 },
        { "by item count: three items lie in the second range", [] { prefs.SomeShip = true; },
            cart(QStringLiteral("35.00"),
                { { QStringLiteral("shiptotal"), QStringLiteral("6.00") },
                    { QStringLiteral("ship_type_name"), QStringLiteral("ground") } }),
            3500 },
        { "by item count, two-day", [] { prefs.SomeShip = true; },
            cart(QStringLiteral("41.00"),
                { { QStringLiteral("shiptotal"), QStringLiteral("12.00") },
                    { QStringLiteral("ship_type_name"), QStringLiteral("twoday") } }),
            4100 },
        { "by subtotal: 29.00 lies in the last range",
            [] {
                shoppingcart.SomeShip2 = true;
                prefs.M1Text = QStringLiteral("10");
                prefs.M2Text = QStringLiteral("28.99");
                prefs.M3Text = QStringLiteral("1000");
            },
            cart(QStringLiteral("128.00"),
                { { QStringLiteral("shiptotal"), QStringLiteral("99.00") },
                    { QStringLiteral("ship_type_name"), QStringLiteral("ground") } }),
            12800 },
        { "by subtotal: 29.00 is the bound itself",
            [] {
                shoppingcart.SomeShip2 = true;
                prefs.M1Text = QStringLiteral("10");
                prefs.M2Text = QStringLiteral("29");
            },
            cart(QStringLiteral("35.00"),
                { { QStringLiteral("shiptotal"), QStringLiteral("6.00") },
                    { QStringLiteral("ship_type_name"), QStringLiteral("ground") } }),
            3500 },
        { "sales tax everywhere",
            [] {
                prefs.SalesBox = true;
                prefs.SalesValue = QStringLiteral("6.25");
            },
            cart(QStringLiteral("30.81"), { { QStringLiteral("saletotal"), QStringLiteral("1.81") } }), 3081 },
        { "a taxed region", illinoisTaxed,
            cart(QStringLiteral("31.90"),
                { { QStringLiteral("saletotal"), QStringLiteral("2.90") },
                    { QStringLiteral("BState"), QStringLiteral("IL") } }),
            3190 },
        { "a region that is not taxed", illinoisTaxed,
            cart(QStringLiteral("29.00"), { { QStringLiteral("BState"), QStringLiteral("IA") } }), 2900 },
        // Where the shopper chose a region on the cart page and gave a billing state, the billing state decides.
        { "taxed by the billing state, whatever region was chosen", illinoisTaxed,
            cart(QStringLiteral("31.90"),
                { { QStringLiteral("saletotal"), QStringLiteral("2.90") },
                    { QStringLiteral("X1"), QStringLiteral("IA") },
                    { QStringLiteral("BState"), QStringLiteral("IL") } }),
            3190 },
        { "untaxed by the billing state, whatever region was chosen", illinoisTaxed,
            cart(QStringLiteral("29.00"),
                { { QStringLiteral("X1"), QStringLiteral("IL") }, { QStringLiteral("BState"), QStringLiteral("IA") } }),
            2900 },
        { "the region chosen where no billing state is given", illinoisTaxed,
            cart(QStringLiteral("31.90"),
                { { QStringLiteral("saletotal"), QStringLiteral("2.90") },
                    { QStringLiteral("X1"), QStringLiteral("IL") } }),
            3190 },
        { "the processing fee",
            [] {
                shoppingcart.ProcessFee = true;
                shoppingcart.ProcessFeeAmt = QStringLiteral("2.5");
            },
            cart(QStringLiteral("31.50"), { { QStringLiteral("pftotal"), QStringLiteral("2.50") } }), 3150 },
        { "a percentage off the total with the fee",
            [] {
                shoppingcart.ProcessFee = true;
                shoppingcart.ProcessFeeAmt = QStringLiteral("1.05");
                shoppingcart.Discount = shoppingcart.DiscountType1 = true;
                shoppingcart.Discountstart = QStringLiteral("20");
                shoppingcart.DiscountLevel = QStringLiteral("10");
                shoppingcart.DiscountUnit = 0;
            },
            cart(QStringLiteral("27.04"),
                { { QStringLiteral("pftotal"), QStringLiteral("1.05") },
                    { QStringLiteral("pdiscount"), QStringLiteral("3.01") } }),
            2704 },
        { "an amount off by item count",
            [] {
                shoppingcart.Discount = shoppingcart.DiscountType2 = true;
                shoppingcart.Discountstart = QStringLiteral("2");
                shoppingcart.DiscountLevel = QStringLiteral("4");
                shoppingcart.DiscountUnit = 1;
            },
            cart(QStringLiteral("25.00"), { { QStringLiteral("pdiscount"), QStringLiteral("4.00") } }), 2500 },
        { "tiers: the highest passed counts",
            [] {
                shoppingcart.Discount = shoppingcart.DiscountType3 = true;
                shoppingcart.discountstart1 = QStringLiteral("10");
                shoppingcart.DiscountLevel1 = QStringLiteral("1");
                shoppingcart.DiscountUnit1 = 1;
                shoppingcart.discountstart2 = QStringLiteral("25");
                shoppingcart.DiscountLevel2 = QStringLiteral("7.5");
                shoppingcart.DiscountUnit2 = 0;
                shoppingcart.discountstart3 = QStringLiteral("100");
                shoppingcart.DiscountLevel3 = QStringLiteral("50");
                shoppingcart.DiscountUnit3 = 0;
            },
            cart(QStringLiteral("26.82"), { { QStringLiteral("pdiscount"), QStringLiteral("2.18") } }), 2682 },
        { "an ad hoc item and one whose price the shopper types",
            [] {
                recordAdHocItem({ QStringLiteral("AH-1"), QStringLiteral("Gift card"), QStringLiteral("3"),
                    QStringLiteral("0"), false });
                recordAdHocItem({ QStringLiteral("DON"), QStringLiteral("Donation"), QStringLiteral("10"),
                    QStringLiteral("0"), true });
            },
            cart(QStringLiteral("39.77"),
                { { QStringLiteral("n[3]"), QStringLiteral("AH-1") },
                    { QStringLiteral("c[3]"), QStringLiteral("3.00") }, { QStringLiteral("q[3]"), QStringLiteral("1") },
                    { QStringLiteral("n[4]"), QStringLiteral("DON") },
                    { QStringLiteral("c[4]"), QStringLiteral("7.77") }, { QStringLiteral("q[4]"), QStringLiteral("1") },
                    { QStringLiteral("orderedtotal"), QStringLiteral("5") } }),
            3977 },
        { "the minimum order passed",
            [] {
                shoppingcart.MinOrder = true;
                shoppingcart.MinOrderLimit = QStringLiteral("28.99");
            },
            cart(QStringLiteral("29.00")), 2900 },
        { "a total one cent off", [] {}, cart(QStringLiteral("29.01")), 2900 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plainStore();
        c.settings();
        const Result r = check(c.posted);
        EXPECT_EQ(r.refusal, QString());
        EXPECT_EQ(r.total, c.total);
    }
    // The shopper's own price is marked as such.
    plainStore();
    recordAdHocItem(
        { QStringLiteral("DON"), QStringLiteral("Donation"), QStringLiteral("10"), QStringLiteral("0"), true });
    EXPECT_EQ(check(cart(QStringLiteral("30.00"),
                        { { QStringLiteral("n[3]"), QStringLiteral("DON") },
                            { QStringLiteral("c[3]"), QStringLiteral("1.00") },
                            { QStringLiteral("q[3]"), QStringLiteral("1") },
                            { QStringLiteral("orderedtotal"), QStringLiteral("4") } }))
                  .typed,
        QStringLiteral("3"));
}

// Coupons: a good one of each kind is taken off; an expired one is not (and the page did not take it off either),
// and one taken off after it expired is refused with its date.
TEST_F(OrderCheck, CouponsAreTheStoresOwn)
{
    coupons(QStringLiteral(
        "TEN,2,10,12/31/2099\r\nFIVE,1,5,12/31/2099\r\nOLD,1,5,1/1/2020\r\nLONG,1,2.4999999999,12/31/2099\r\n"
        "PASTED \t,1,5,12/31/2099\r\n"));
    struct Case {
        const char* name;
        PhpServer::Fields posted;
        QString refusal;
        int total;
    };
    const QString refused = QStringLiteral("The amounts of this order do not match the store's prices. Nothing was "
                                           "charged. Please return to the cart page and check out again: the checkout "
                                           "page brings your cart to the store's current prices.");
    const Case cases[] = {
        { "percent off",
            cart(QStringLiteral("26.10"),
                { { QStringLiteral("X4"), QStringLiteral("TEN,2,10,12/31/2099") },
                    { QStringLiteral("pdiscount"), QStringLiteral("2.90") } }),
            QString(), 2610 },
        { "amount off",
            cart(QStringLiteral("24.00"),
                { { QStringLiteral("X4"), QStringLiteral("FIVE,1,5,12/31/2099") },
                    { QStringLiteral("pdiscount"), QStringLiteral("5.00") } }),
            QString(), 2400 },
        { "expired and not applied",
            cart(QStringLiteral("29.00"), { { QStringLiteral("X4"), QStringLiteral("OLD,1,5,1/1/2020") } }), QString(),
            2900 },
        // The pages read the value as a number, whatever its count of decimals.
        { "an amount written with more decimals than cents",
            cart(QStringLiteral("26.50"),
                { { QStringLiteral("X4"), QStringLiteral("LONG,1,2.4999999999,12/31/2099") },
                    { QStringLiteral("pdiscount"), QStringLiteral("2.50") } }),
            QString(), 2650 },
        // An older coupon window kept the blanks of a paste around the code; the lookup answered the line without them.
        { "a coupon saved with blanks around its code",
            cart(QStringLiteral("24.00"),
                { { QStringLiteral("X4"), QStringLiteral("PASTED,1,5,12/31/2099") },
                    { QStringLiteral("pdiscount"), QStringLiteral("5.00") } }),
            QString(), 2400 },
        { "no coupon redeemed", cart(QStringLiteral("29.00"), { { QStringLiteral("X4"), QStringLiteral("0") } }),
            QString(), 2900 },
        { "a coupon line with a bigger value than the store's",
            cart(QStringLiteral("2.90"),
                { { QStringLiteral("X4"), QStringLiteral("TEN,2,90,12/31/2099") },
                    { QStringLiteral("pdiscount"), QStringLiteral("26.10") } }),
            refused, 2610 },
        { "an unknown coupon taken off",
            cart(QStringLiteral("19.00"),
                { { QStringLiteral("X4"), QStringLiteral("FREE,1,10,12/31/2099") },
                    { QStringLiteral("pdiscount"), QStringLiteral("10.00") } }),
            QStringLiteral("The store no longer accepts the coupon FREE. Please return to the cart page."), 2900 },
        { "an expired coupon taken off with its date moved on",
            cart(QStringLiteral("24.00"),
                { { QStringLiteral("X4"), QStringLiteral("OLD,1,5,1/1/2099") },
                    { QStringLiteral("pdiscount"), QStringLiteral("5.00") } }),
            QStringLiteral("The coupon OLD expired on 1/1/2020. Please return to the cart page."), 2900 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = check(c.posted);
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_EQ(r.total, c.total);
        expectLoggedAsAmounts(r);
    }
}

// A coupon and the store's discount are never both taken off: the larger of the two is (10 % of 29.00 is 2.90).
// The list is the one the site's coupon lookup holds at the moment of the order: a coupon the merchant adds to it
// without a build is taken, one withdrawn after the cart page redeemed it is refused with its code named.
TEST_F(OrderCheck, TheLargerReductionOfOneListIsTaken)
{
    coupons(QStringLiteral("FIVE,1,5,12/31/2099\r\nTWO,1,2,12/31/2099\r\n"));
    shoppingcart.Discount = shoppingcart.DiscountType1 = true;
    shoppingcart.Discountstart = QStringLiteral("20");
    shoppingcart.DiscountLevel = QStringLiteral("10");
    shoppingcart.DiscountUnit = 0;
    struct Case {
        const char* name;
        PhpServer::Fields posted;
        QString refusal;
        int total;
    };
    const auto redeemed = [](const char* line, const char* total, const char* off) {
        return cart(QLatin1String(total),
            { { QStringLiteral("X4"), QLatin1String(line) }, { QStringLiteral("pdiscount"), QLatin1String(off) } });
    };
    const Case cases[] = {
        { "the coupon is larger", redeemed("FIVE,1,5,12/31/2099", "24.00", "5.00"), QString(), 2400 },
        { "the discount is larger", redeemed("TWO,1,2,12/31/2099", "26.10", "2.90"), QString(), 2610 },
        { "both taken off", redeemed("FIVE,1,5,12/31/2099", "21.10", "7.90"),
            QStringLiteral("The amounts of this order do not match the store's prices. Nothing was charged. Please "
                           "return to the cart page and check out again: the checkout page brings your cart to the "
                           "store's current prices."),
            2400 },
        { "the coupon replacing a larger discount", redeemed("TWO,1,2,12/31/2099", "27.00", "2.00"),
            QStringLiteral("The amounts of this order do not match the store's prices. Nothing was charged. Please "
                           "return to the cart page and check out again: the checkout page brings your cart to the "
                           "store's current prices."),
            2610 },
        { "added to the lookup after the build", redeemed("LATE,1,8,12/31/2099", "21.00", "8.00"), QString(), 2100 },
        { "withdrawn after it was redeemed", redeemed("FIVE,1,5,12/31/2099", "24.00", "5.00"),
            QStringLiteral("The store no longer accepts the coupon FIVE. Please return to the cart page."), 2610 },
    };
    ShoppingcartProcessing::CreatePHPemail(testRun());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (QByteArray(c.name).startsWith("added")) {
            // The merchant edits the list at the end of the site's lookup script, as the coupon window's help says.
            writeFile(
                out(QStringLiteral("coupon.php")), readBytes(QStringLiteral("coupon.php")) + "LATE,1,8,12/31/2099\r\n");
        } else if (QByteArray(c.name).startsWith("withdrawn")) {
            writeFile(out(QStringLiteral("coupon.php")),
                readBytes(QStringLiteral("coupon.php")).replace("FIVE,1,5,12/31/2099\r\n", ""));
        }
        const Result r = check(c.posted, false);
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_EQ(r.total, c.total);
        expectLoggedAsAmounts(r);
    }
}

// The server reads the coupon list as the store's coupon lookup reads it, kept with the program or on the server: a
// code listed more than once is the first line of it that is still good, and a kind other than an amount (1) or a
// percentage (2) takes nothing off, as on the pages.
TEST_F(OrderCheck, CouponsAreReadAsTheLookupReadsThem)
{
    const QString list = QStringLiteral("TWICE,1,5,12/31/2099\r\nTWICE,1,8,1/1/2020\r\nAGAIN,1,8,1/1/"
                                        "2020\r\nAGAIN,2,10,12/31/2099\r\nODD,3,5,12/31/2099\r\n");
    const QString serverList = m_dir.filePath(QStringLiteral("server-coupons.txt"));
    writeFile(serverList, list.toUtf8());
    struct Case {
        const char* name;
        PhpServer::Fields posted;
        int total;
    };
    const Case cases[] = {
        { "the first good line of a code listed twice",
            cart(QStringLiteral("24.00"),
                { { QStringLiteral("X4"), QStringLiteral("TWICE,1,5,12/31/2099") },
                    { QStringLiteral("pdiscount"), QStringLiteral("5.00") } }),
            2400 },
        { "a good line after an expired one",
            cart(QStringLiteral("26.10"),
                { { QStringLiteral("X4"), QStringLiteral("AGAIN,2,10,12/31/2099") },
                    { QStringLiteral("pdiscount"), QStringLiteral("2.90") } }),
            2610 },
        { "a kind the pages do not take off",
            cart(QStringLiteral("29.00"),
                { { QStringLiteral("X4"), QStringLiteral("ODD,3,5,12/31/2099") },
                    { QStringLiteral("pdiscount"), QStringLiteral("0.00") } }),
            2900 },
    };
    for (const bool onServer : { false, true }) {
        SCOPED_TRACE(onServer ? "a list on the server" : "the list kept with the program");
        coupons(list, onServer ? serverList : QString());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const Result r = check(c.posted);
            EXPECT_EQ(r.refusal, QString());
            EXPECT_EQ(r.total, c.total);
        }
    }
}

// While the coupon list cannot be read (its file on the server gone while an upload replaces it, the lookup script cut
// off before its list) an order that carries a coupon is neither charged without its discount nor told the coupon is
// withdrawn: it is refused with "try again later", the cart kept, and the merchant is mailed why, once. Once the list
// can be read again the same order is taken at its discount.
TEST_F(OrderCheck, AnOrderWithACouponWaitsWhileTheListCannotBeRead)
{
    KX_REQUIRE_PEER(!python().isEmpty(), "python3");
    prefs.oneship = true;
    const QString serverList = m_dir.filePath(QStringLiteral("server-coupons.txt"));
    const QByteArray list = "FIVE,1,5,12/31/2099\r\n";
    const PhpServer::Fields redeemed
        = with(with(with(order(), QStringLiteral("X4"), QStringLiteral("FIVE,1,5,12/31/2099")),
                   QStringLiteral("pdiscount"), QStringLiteral("5.00")),
            QStringLiteral("total"), QStringLiteral("29.00"));
    const QString later = QStringLiteral("The store cannot check coupons at the moment, so your order was not taken. "
                                         "Nothing was charged, and your cart is kept with its coupon. Please try "
                                         "again later.");
    const struct {
        const char* name;
        QString serverList;
        std::function<void()> spoil;
        std::function<void()> mend;
    } cases[] = {
        { "the list on the server gone", serverList, [&] { QFile::remove(serverList); },
            [&] { writeFile(serverList, list); } },
        { "the lookup cut off before its list", QString(),
            [&] {
                const QByteArray whole = readBytes(QStringLiteral("coupon.php"));
                writeFile(out(QStringLiteral("coupon.php")), whole.left(whole.indexOf("\n__halt_compiler();") + 1));
            },
            [&] { ASSERT_TRUE(CouponFiles::writeSiteScript(SiteRun::forOneWriter())); } },
    };
    ASSERT_TRUE(serve());
    bool told = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(serverList, list);
        coupons(QString::fromLatin1(list), c.serverList);
        ShoppingcartProcessing::CreatePHPemail(testRun());
        forgetMails();
        c.spoil();
        for (int k = 0; k < 2; ++k) {
            const QString page = pageText(post(redeemed).body);
            EXPECT_TRUE(page.contains(later)) << page.toStdString();
            EXPECT_FALSE(page.contains(QStringLiteral("no longer accepts"))) << page.toStdString();
        }
        // The merchant hears of it once within the hour, whatever the cause; no order was mailed.
        const QList<ParsedMail> notices = mails();
        ASSERT_EQ(notices.size(), told ? 0 : 1);
        if (!told) {
            EXPECT_EQ(notices[0].to, QStringList { QStringLiteral("merchant@example.com") });
            EXPECT_TRUE(notices[0].subject.contains(QStringLiteral("CANNOT CHECK COUPONS")));
            EXPECT_TRUE(notices[0].text().contains(QStringLiteral("cannot read the coupon list")))
                << notices[0].text().toStdString();
        }
        told = true;
        forgetMails();
        c.mend();
        const QString page = pageText(post(redeemed).body);
        EXPECT_TRUE(page.contains(QStringLiteral("Thank you for your order!"))) << page.toStdString();
        const QList<ParsedMail> taken = mails();
        ASSERT_EQ(taken.size(), 1);
        EXPECT_TRUE(taken[0].text().contains(QStringLiteral("29.00"))) << taken[0].text().toStdString();
    }
    EXPECT_EQ(m_server.complaints(), QStringList());
}

// One posted value changed against the store's prices: the order is refused.
TEST_F(OrderCheck, TamperedOrdersAreRefused)
{
    const QString wrong = QStringLiteral("The amounts of this order do not match the store's prices. Nothing was "
                                         "charged. Please return to the cart page and check out again: the checkout "
                                         "page brings your cart to the store's current prices.");
    struct Case {
        const char* name;
        std::function<void()> settings;
        PhpServer::Fields posted;
        QString refusal;
    };
    const auto flat = [] { prefs.oneship = true; };
    const auto taxed = [] {
        prefs.SalesBox = true;
        prefs.SalesValue = QStringLiteral("6.25");
    };
    const auto discounted = [] {
        shoppingcart.Discount = shoppingcart.DiscountType1 = true;
        shoppingcart.Discountstart = QStringLiteral("20");
        shoppingcart.DiscountLevel = QStringLiteral("10");
    };
    const Case cases[] = {
        { "a lower price, total to match", [] {},
            cart(QStringLiteral("4.02"), { { QStringLiteral("c[0]"), QStringLiteral("0.01") } }), wrong },
        { "a price one cent off, total to match", [] {},
            cart(QStringLiteral("28.99"), { { QStringLiteral("c[2]"), QStringLiteral("3.99") } }), QString() },
        { "a price two cents off", [] {},
            cart(QStringLiteral("29.00"), { { QStringLiteral("c[0]"), QStringLiteral("12.48") } }), wrong },
        { "a quantity raised against its price", [] {},
            cart(QStringLiteral("29.00"), { { QStringLiteral("q[0]"), QStringLiteral("5") } }), wrong },
        { "a negative quantity", [] {},
            cart(QStringLiteral("4.00"),
                { { QStringLiteral("q[0]"), QStringLiteral("-2") },
                    { QStringLiteral("total"), QStringLiteral("-21.00") } }),
            wrong },
        { "a quantity in parts", [] {},
            cart(QStringLiteral("10.25"), { { QStringLiteral("q[0]"), QStringLiteral("0.5") } }), wrong },
        { "an unknown item", [] {},
            cart(QStringLiteral("29.00"), { { QStringLiteral("n[0]"), QStringLiteral("999") } }),
            QStringLiteral("This order names an item that the store does not sell. Please return to the cart page.") },
        { "the shipping left out", flat,
            cart(QStringLiteral("29.00"), { { QStringLiteral("ship_type_name"), QStringLiteral("ground") } }), wrong },
        { "the shipping lowered, total to match", flat,
            cart(QStringLiteral("30.00"),
                { { QStringLiteral("ship_type_name"), QStringLiteral("ground") },
                    { QStringLiteral("shiptotal"), QStringLiteral("1.00") } }),
            wrong },
        { "a method that costs more named as a cheaper one", flat,
            cart(QStringLiteral("34.00"),
                { { QStringLiteral("ship_type_name"), QStringLiteral("overnight") },
                    { QStringLiteral("shiptotal"), QStringLiteral("5.00") } }),
            wrong },
        { "the tax left out", taxed, cart(QStringLiteral("29.00")), wrong },
        { "the tax lowered, total kept", taxed,
            cart(QStringLiteral("30.81"), { { QStringLiteral("saletotal"), QStringLiteral("0.81") } }), wrong },
        { "a discount the store does not give", [] {},
            cart(QStringLiteral("19.00"), { { QStringLiteral("pdiscount"), QStringLiteral("10.00") } }), wrong },
        { "the discount raised", discounted,
            cart(QStringLiteral("25.00"), { { QStringLiteral("pdiscount"), QStringLiteral("4.00") } }), wrong },
        { "the total lowered", [] {}, cart(QStringLiteral("28.98")), wrong },
        { "no total", [] {}, with(cart(QString()), QStringLiteral("total"), QStringLiteral("abc")), wrong },
        { "the minimum order not reached",
            [] {
                shoppingcart.MinOrder = true;
                shoppingcart.MinOrderLimit = QStringLiteral("29");
            },
            cart(QStringLiteral("29.00")),
            QStringLiteral("This order is below the store's minimum order. Please return to the cart page.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plainStore();
        c.settings();
        const Result r = check(c.posted);
        EXPECT_EQ(r.refusal, c.refusal);
        // Each refusal for amounts that are not the store's leaves a line in the error log, with the amounts.
        const QStringList logged
            = r.log.filter(QStringLiteral("an order was refused because its amounts do not match the store's prices"));
        EXPECT_EQ(logged.size(), c.refusal == wrong ? 1 : 0) << r.log.join('\n').toStdString();
        EXPECT_FALSE(r.log.join('\n').contains(QStringLiteral("4111"))) << r.log.join('\n').toStdString();
    }
}

// The order scripts written again outside a build (the coupon window's Create, the ad hoc sample page), with another
// rule: the items the last build sold stay as they are, the rules name them, and orders are taken by both.
TEST_F(OrderCheck, ScriptsWrittenOutsideABuildGoWithTheItemsOfTheLastBuild)
{
    EXPECT_EQ(check(cart(QStringLiteral("29.00"))).refusal, QString());
    const QByteArray items = readBytes(QStringLiteral("orderitems.php"));
    SiteRun::PriceList prices = testRun().prices();
    prices.pricedItems.clear();
    prices.pricedItemsFolder.clear();
    testRun().setPrices(prices);
    shoppingcart.ProcessFee = true;
    shoppingcart.ProcessFeeAmt = QStringLiteral("1.00");
    ShoppingcartProcessing::CreatePHPemail(testRun());
    EXPECT_EQ(readBytes(QStringLiteral("orderitems.php")), items);
    EXPECT_EQ(
        check(cart(QStringLiteral("30.00"), { { QStringLiteral("pftotal"), QStringLiteral("1.00") } }), false).refusal,
        QString());
}

// Without the rules beside the scripts no order is taken.
TEST_F(OrderCheck, MissingRulesTakeNoOrder)
{
    ShoppingcartProcessing::CreatePHPemail(testRun());
    QFile::remove(out(QStringLiteral("orderitems.php")));
    writeFile(out(QStringLiteral("check.php")), kCheckScript);
    const QByteArray said = runProgramChecked(PhpServer::php(),
        { QStringLiteral("-d"), QStringLiteral("log_errors=0"), out(QStringLiteral("check.php")) },
        "n[0]=101&c[0]=12.50&q[0]=1&orderedtotal=1&total=12.50");
    EXPECT_TRUE(said.contains("The store cannot take orders at the moment")) << said.toStdString();
}

// Where the store's rules name no item, the order scripts read the posted description as the build reads a name: the
// tables of names and of readings, and every named reference a browser knows, with its ";" and without it, give the
// build's text in PHP too.
TEST_F(OrderCheck, APostedNameReadsAsTheBuildReadsIt)
{
    ShoppingcartProcessing::CreatePHPemail(testRun());
    writeFile(out(QStringLiteral("names.php")),
        "<?php\nrequire __DIR__ . '/orderkit.php';\n"
        "echo json_encode(array_map('kx_plain_name', json_decode(stream_get_contents(STDIN), true)), "
        "JSON_UNESCAPED_UNICODE);\n");
    QStringList typed;
    for (const ItemName& name : kItemNames)
        typed << cartDescription(name);
    for (const NameReading& reading : kNameReadings)
        typed << QString::fromUtf8(reading.typed);
    for (const HtmlText::NamedReference& reference : HtmlText::namedReferences()) {
        const QString name = QLatin1String(reference.name);
        typed << QStringLiteral("x&%1;y").arg(name) << QStringLiteral("x&%1 y").arg(name)
              << QStringLiteral("x&%1y;").arg(name);
    }
    const QJsonArray read
        = QJsonDocument::fromJson(runProgramChecked(PhpServer::php(), { out(QStringLiteral("names.php")) },
                                      QJsonDocument(QJsonArray::fromStringList(typed)).toJson()))
              .array();
    ASSERT_EQ(read.size(), typed.size());
    int wrong = 0;
    for (qsizetype k = 0; k < typed.size(); ++k) {
        if (read.at(k).toString() == CartForm::cartItemName(typed.at(k)))
            continue;
        // (every one is checked, the first few differences told)
        if (++wrong <= 20)
            ADD_FAILURE() << typed.at(k).toStdString() << ": PHP reads " << read.at(k).toString().toStdString()
                          << ", the build " << CartForm::cartItemName(typed.at(k)).toStdString();
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(read.at(0).toString(), QString::fromUtf8(kItemNames[0].text));
}

// The error log cuts every card number to its last four digits, and leaves alone the digits of a longer word: the
// digest that names a record in its path, a payment service's reference.
TEST_F(OrderCheck, TheLogCutsCardNumbersAndKeepsPathsAndReferences)
{
    ShoppingcartProcessing::CreatePHPemail(testRun());
    writeFile(out(QStringLiteral("log.php")),
        "<?php\nrequire __DIR__ . '/orderkit.php';\n"
        "foreach (explode(\"\\n\", stream_get_contents(STDIN)) as $line) { kx_log($line); }\n");
    struct Case {
        const char* line;
        const char* logged;
    };
    const Case cases[] = {
        { "card 4111111111111111 declined", "card XXXXXXXXXXXX1111 declined" },
        { "card 4111-1111-1111-1234.", "card XXXXXXXXXXXX1234." },
        { "CCnumber=4111 1111 1111 1234&x", "CCnumber=XXXXXXXXXXXX1234&x" },
        { "(5500000000000004)", "(XXXXXXXXXXXX0004)" },
        { "/data/attempts/579d0123456789012345ab.php", "/data/attempts/579d0123456789012345ab.php" },
        { "reference A10E0123456789012 unknown", "reference A10E0123456789012 unknown" },
        { "order 123456789012 of 12 digits", "order 123456789012 of 12 digits" },
    };
    QByteArray input;
    for (const Case& c : cases)
        input += QByteArray(c.line) + '\n';
    input.chop(1);
    // Without a log file of its own, the command-line PHP logs to its standard error.
    int code = -1;
    QByteArray logged;
    runProgram(PhpServer::php(), { out(QStringLiteral("log.php")) }, input, &code, &logged);
    EXPECT_EQ(code, 0);
    const QString said = QString::fromUtf8(logged);
    for (const Case& c : cases)
        EXPECT_TRUE(said.contains(QStringLiteral("order script: ") + QLatin1String(c.logged) + QLatin1Char('\n')))
            << c.line << "\n"
            << said.toStdString();
}

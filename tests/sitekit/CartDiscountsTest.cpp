#include "sitekit/CartDiscounts.h"

#include <functional>

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/KitFixture.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/RequirePeer.h"
#include "support/TestRun.h"

#include <QDate>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

class CartDiscounts : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        // Messages are gathered in a shared notifier, so it is emptied here; tests that expect no
        // message, or an exact list, depend on that.
        testNotifier().clear();
        prefs.dollars = QStringLiteral("$");
        prefs.TextTotal = QStringLiteral("Total Cost:");
        shoppingcart.DiscountCheckoutText = QStringLiteral("Discount given");
    }

    // What the script's globals hold once the block has run: Total after the discount,
    // DiscountAmt, and the HTML gathered in whattowrite.
    struct Outcome {
        double total { 0 };
        double discount { 0 };
        QString rows;
    };

    // Runs the block in node for one cart: the page's goods total, its item count and the coupon field X4 (a
    // script expression), with the cart script's globals and a two-decimal round() as the pages have them.
    Outcome run(double total, int count, const QString& x4)
    {
        // The "4" is the column count the rows are built on: it comes back as colspan="4" in the
        // discount row, which adds a label and an amount cell, and the message row spans all 6.
        const QString block = ShoppingcartBackend::CreateDiscounts(testRun(), QStringLiteral("4")).text();
        // The block runs inside a function, so its own var declarations stay local while its
        // assignments to Total, DiscountAmt and whattowrite reach the globals printed at the end.
        // round() goes through toPrecision(12) to shed binary noise: 1.005 * 100 is
        // 100.49999999999999, which becomes 100.5 and rounds to "1.01". The last arg() call fills
        // in the coupon and the block together, so a percent sign followed by a digit in either is
        // not taken for a placeholder.
        const QString script = QStringLiteral(
            "function round(n) { var c = Math.round(parseFloat((n * 100).toPrecision(12))); return (c / "
            "100).toFixed(2); }\n"
            "function cartText(s) { return String(s).replace(/&/g, \"&amp;\").replace(/</g, \"&lt;\"); }\n"
            "var Total = %1; var TotalQuant = %2; var X4 = %3; var DiscountAmt = 0; var whattowrite = \"\";\n"
            "(function () {\n%4\n})();\n"
            "console.log(JSON.stringify({ total: Total, discount: DiscountAmt, rows: whattowrite }));\n")
                                   .arg(total)
                                   .arg(count)
                                   .arg(x4, block);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("block.js")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script.toUtf8());
        // Closing flushes the buffered text to disk; node could otherwise read an incomplete
        // script.
        file.close();
        // Starts as a failure, so a call that never sets the exit code does not pass for success.
        int code = -1;
        QByteArray errors;
        const QByteArray out = runProgram(QStringLiteral("node"), { file.fileName() }, {}, &code, &errors);
        EXPECT_EQ(code, 0) << errors.toStdString() << script.toStdString();
        const QJsonObject o = QJsonDocument::fromJson(out).object();
        return { o.value(QStringLiteral("total")).toDouble(), o.value(QStringLiteral("discount")).toDouble(),
            o.value(QStringLiteral("rows")).toString() };
    }

    static QString couponLine(const QString& type, const QString& value, int daysLeft)
    {
        // Counting from the current day keeps the cases from going stale. The result is a quoted
        // script string of code, type, value and expiry date, where type 1 is an amount and type 2
        // a percentage.
        const QDate expiry = QDate::currentDate().addDays(daysLeft);
        return QStringLiteral("\"SAVE,%1,%2,%3\"").arg(type, value, expiry.toString(QStringLiteral("M/d/yyyy")));
    }
};

TEST_F(CartDiscounts, NothingWhenBothAreOff)
{
    // A null and an empty QString compare equal, so this asks only that no script text is written.
    EXPECT_EQ(ShoppingcartBackend::CreateDiscounts(testRun(), QStringLiteral("4")).text(), QString());
}

// One cart with the settings it runs under. The settings are a function because they must be
// applied after the loop has reset the cart, not when the table is built.
struct DiscountCase {
    const char* name;
    std::function<void()> settings;
    double total;
    int count;
    QString x4;
    double discount; // expected DiscountAmt
    double after; // expected Total afterwards
};

// Each discount kind and coupon over carts worked out by hand: thresholds are passed strictly, tiers use their
// own units, a coupon and a discount give the larger, an expired or forged coupon gives nothing, amounts are whole
// cents and never take the total below zero.
TEST_F(CartDiscounts, KindsCouponsAndLimitsInNode)
{
    KX_REQUIRE_PEER(installed("node"), "node");
    // Ten percent once the goods total passes 100, unit 0 meaning percent: 150 gives 15 off, while
    // exactly 100 gives nothing.
    const auto kind1 = [] {
        shoppingcart.Discount = true;
        shoppingcart.DiscountType1 = true;
        shoppingcart.Discountstart = QStringLiteral("100");
        shoppingcart.DiscountLevel = QStringLiteral("10");
        shoppingcart.DiscountUnit = 0;
    };
    // This kind compares the number of items, not the total: 4 items pass the threshold of 3 and
    // take 5 off a total of 20. Unit 1 makes the level an amount of money.
    const auto kind2 = [] {
        shoppingcart.Discount = true;
        shoppingcart.DiscountType2 = true;
        shoppingcart.Discountstart = QStringLiteral("3");
        shoppingcart.DiscountLevel = QStringLiteral("5");
        shoppingcart.DiscountUnit = 1;
    };
    // The highest tier passed decides, and tiers do not add up: 150 passes the first two and gets
    // the second one's flat 10, not 7.50 on top. In the third, 7.5 percent of 333.33 is 24.99975,
    // which must come out as 25.00 and leave 308.33.
    const auto tiers = [] {
        shoppingcart.Discount = true;
        shoppingcart.DiscountType3 = true;
        shoppingcart.discountstart1 = QStringLiteral("50");
        shoppingcart.DiscountLevel1 = QStringLiteral("5");
        shoppingcart.DiscountUnit1 = 0;
        shoppingcart.discountstart2 = QStringLiteral("100");
        shoppingcart.DiscountLevel2 = QStringLiteral("10");
        shoppingcart.DiscountUnit2 = 1;
        shoppingcart.discountstart3 = QStringLiteral("200");
        shoppingcart.DiscountLevel3 = QStringLiteral("7.5");
        shoppingcart.DiscountUnit3 = 0;
    };
    const auto coupons = [] { shoppingcart.CouponsEnabled = true; };
    const auto kind1AndCoupons = [&] {
        kind1();
        coupons();
    };
    // Discounts are switched on with no kind selected, so the coupon alone has to produce the
    // reduction: 50 percent of 80 is 40.
    const auto noKindAndCoupons = [] {
        shoppingcart.Discount = true;
        shoppingcart.CouponsEnabled = true;
    };
    // A flat 50 with a threshold of 0 applies to a cart of 20 and must be cut to 20, leaving a
    // total of 0 and not -30.
    const auto bigAmount = [] {
        shoppingcart.Discount = true;
        shoppingcart.DiscountType1 = true;
        shoppingcart.Discountstart = QStringLiteral("0");
        shoppingcart.DiscountLevel = QStringLiteral("50");
        shoppingcart.DiscountUnit = 1;
    };
    // This is the script number 0, not a string, so the block has to cope with a coupon field that
    // has no string methods.
    const QString none = QStringLiteral("0");
    // In each row the total less the expected discount gives the last figure. In the case of equal
    // size, 10 percent of 150 is the same 15 that the discount gives, and it must be taken once.
    const DiscountCase cases[] = {
        { "kind 1 above the threshold", kind1, 150, 1, none, 15, 135 },
        { "kind 1 at the threshold", kind1, 100, 1, none, 0, 100 },
        { "kind 2 above the count", kind2, 20, 4, none, 5, 15 },
        { "kind 2 at the count", kind2, 20, 3, none, 0, 20 },
        { "tier 1 percent", tiers, 60, 1, none, 3, 57 },
        { "tier 2 amount", tiers, 150, 1, none, 10, 140 },
        { "tier 3 percent in cents", tiers, 333.33, 1, none, 25, 308.33 },
        { "below every tier", tiers, 50, 1, none, 0, 50 },
        { "an amount above the total", bigAmount, 20, 1, none, 20, 0 },
        { "percent coupon", coupons, 80, 2, couponLine("2", "10", 30), 8, 72 },
        { "amount coupon", coupons, 80, 2, couponLine("1", "5.25", 30), 5.25, 74.75 },
        { "coupon larger than the order", coupons, 30, 1, couponLine("1", "500", 30), 30, 0 },
        { "coupon that expired yesterday", coupons, 80, 2, couponLine("1", "5", -1), 0, 80 },
        { "coupon on its expiry date", coupons, 80, 2, couponLine("1", "5", 0), 0, 80 },
        { "coupon of an unknown type", coupons, 80, 2, couponLine("3", "5", 30), 0, 80 },
        { "coupon with no number", coupons, 80, 2, couponLine("1", "five", 30), 0, 80 },
        { "no coupon before any cookie", coupons, 80, 2, QStringLiteral("0"), 0, 80 },
        { "a shipping method in place of a coupon", coupons, 80, 2, QStringLiteral("\"ground\""), 0, 80 },
        // a coupon and the discount: the larger of the two, never both
        { "a coupon smaller than the discount", kind1AndCoupons, 150, 1, couponLine("1", "5", 30), 15, 135 },
        { "a coupon larger than the discount", kind1AndCoupons, 150, 1, couponLine("1", "20", 30), 20, 130 },
        { "a percent coupon as large as the discount", kind1AndCoupons, 150, 1, couponLine("2", "10", 30), 15, 135 },
        { "the discount without a coupon", kind1AndCoupons, 150, 1, QStringLiteral("\"\""), 15, 135 },
        { "coupons work with no discount kind chosen", noKindAndCoupons, 80, 1, couponLine("2", "50", 9), 40, 40 },
    };
    for (const DiscountCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset, a kind or coupon switch from an earlier case would stay on and mix
        // with the next one. It also clears the label, which is therefore set again.
        shoppingcart.reset();
        shoppingcart.DiscountCheckoutText = QStringLiteral("Discount given");
        c.settings();
        const Outcome o = run(c.total, c.count, c.x4);
        EXPECT_DOUBLE_EQ(o.discount, c.discount);
        EXPECT_DOUBLE_EQ(o.total, c.after);
        // The hidden pdiscount field must be there exactly when something is taken off, so a
        // discount of zero leaves no such field.
        EXPECT_EQ(o.rows.contains(QStringLiteral("name=\"pdiscount\"")), c.discount > 0) << o.rows.toStdString();
    }
    // The notifier is not cleared between cases, so this one check covers the whole table.
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

// The discount's one row with its hidden field, under the page's column count, named by the store's label or by the
// coupon's code; no row repeats the total so far. Labels keep the merchant's markup and cannot end the script
// string; a code is the shopper's text.
TEST_F(CartDiscounts, RowsAndLabelsInNode)
{
    KX_REQUIRE_PEER(installed("node"), "node");
    shoppingcart.Discount = true;
    shoppingcart.DiscountType1 = true;
    shoppingcart.Discountstart = QStringLiteral("10");
    shoppingcart.DiscountLevel = QStringLiteral("10");
    shoppingcart.DiscountUnit = 0;
    // The text holds what could break a quoted script string: a carriage return, both kinds of
    // quote and a closing script tag. In the expected rows the line break becomes <BR>, the quotes
    // are gone and the markup is kept.
    shoppingcart.DiscountPopText = QStringLiteral("Buy <b>more</b>,\rsave \"more\" '</script>");
    // A carriage return with a line feed counts as one line break, so a single <BR> is expected.
    shoppingcart.DiscountCheckoutText = QStringLiteral("You\r\nsave \"x\"");
    shoppingcart.FinalAlignleft = true;
    const Outcome o = run(20, 1, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(o.discount, 2);
    EXPECT_EQ(o.rows,
        QStringLiteral("<tr><td colspan=\"6\"> <BR>Buy <b>more</b>,<BR>save more </script><BR></td></tr>"
                       "<tr class=\"CODiscountLine\"><td colspan=\"4\"> &nbsp;</td><td>You<BR>save x<input "
                       "name=\"pdiscount\"  type=hidden value=\"2.00\"></td><td align =left>- $2.00</td></tr>"));

    shoppingcart.CouponsEnabled = true;
    shoppingcart.FinalAlignleft = false;
    // The coupon's 3.00 beats the discount of 2.00, so the row carries the coupon's code instead
    // of the store's label. The code "<b>" must come out as "&lt;b>", since cartText() escapes "&"
    // and "<" but leaves ">" alone.
    const Outcome coupon = run(20, 1, couponLine("1", "3", 30).replace(QStringLiteral("SAVE"), QStringLiteral("<b>")));
    EXPECT_DOUBLE_EQ(coupon.discount, 3);
    // Only the end of the rows is compared, so this check does not depend on whatever precedes the
    // coupon's cells. With FinalAlignleft off, the amount cell is centered.
    EXPECT_TRUE(coupon.rows.endsWith(QStringLiteral("<td>Coupon &lt;b><input name=\"pdiscount\"  type=hidden "
                                                    "value=\"3.00\"></td><td align = center>- $3.00</td></tr>")))
        << coupon.rows.toStdString();
}

// Tier 1 has a bad level, tier 3 a threshold with letters in place of zeros, and tier 2 has no
// threshold, so its level "x" is not reported. Both bad values are named in tier order, which
// shows that the check goes on after the first one.
TEST_F(CartDiscounts, SettingsThatAreNoNumbersAreNamed)
{
    shoppingcart.Discount = true;
    shoppingcart.DiscountType3 = true;
    shoppingcart.discountstart1 = QStringLiteral("50");
    shoppingcart.DiscountLevel1 = QStringLiteral("5%");
    shoppingcart.discountstart2 = QString(); // an empty tier is left out
    shoppingcart.DiscountLevel2 = QStringLiteral("x");
    shoppingcart.discountstart3 = QStringLiteral("2oo");
    shoppingcart.DiscountLevel3 = QStringLiteral("7.5");
    EXPECT_FALSE(ShoppingcartBackend::checkDiscountSettings(SiteRun::forOneWriter()));
    EXPECT_EQ(testNotifier().messages,
        QStringList({ QStringLiteral("The discount of tier 1 \"5%\" is not a number. Please enter it as digits with "
                                     "at most one \".\", for example 10."),
            QStringLiteral("The threshold of discount tier 3 \"2oo\" is not a number. Please enter it as digits with "
                           "at most one \".\", for example 10.") }));
    testNotifier().clear();
    // The faulty tier values are still in place, yet with discounts off the check passes without a
    // message. The notifier had to be emptied first, or the two earlier messages would still be
    // counted.
    shoppingcart.Discount = false;
    EXPECT_TRUE(ShoppingcartBackend::checkDiscountSettings(SiteRun::forOneWriter()));
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

} // namespace

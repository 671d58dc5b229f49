/*
 * Checks how shipping settings typed as text become ranges, offered methods with their prices, a
 * pricing mode and messages about bad numbers. Each test writes to the global prefs and
 * shoppingcart, then makes a new SiteRun with forOneWriter() for each call, so the call sees the
 * values just set. Messages to the user land in testNotifier(), which keeps them until it is
 * cleared.
 */
#include "sitekit/ShippingRules.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/SiteRun.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"

#include <gtest/gtest.h>

namespace {

// Settings are reset both before and after each test, so neither earlier values nor those set here
// reach another test.
class ShippingRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs.reset();
        shoppingcart.reset();
        testNotifier().clear();
    }
    void TearDown() override
    {
        prefs.reset();
        shoppingcart.reset();
    }
    // Takes the bounds as the user would type them, so empty and non-numeric texts reach the code
    // under test as they are.
    static void bounds(const char* m1, const char* m2, const char* m3, const char* m4)
    {
        prefs.M1Text = QString::fromUtf8(m1);
        prefs.M2Text = QString::fromUtf8(m2);
        prefs.M3Text = QString::fromUtf8(m3);
        prefs.M4Text = QString::fromUtf8(m4);
    }
};

} // namespace

// A bound ends its range while the bounds grow to it, and the range after the last such bound takes every value
// above it, so every count or subtotal lies in exactly one range and every bound typed counts; range 4 is open
// whatever its bound, and a first bound of 0 that nothing grows from leaves one range for every value.
TEST_F(ShippingRulesTest, RangesFollowTheGrowingBounds)
{
    // The four bound texts, the number of ranges they should give, and values paired with the
    // number of the one range that holds each.
    struct Case {
        const char* m1;
        const char* m2;
        const char* m3;
        const char* m4;
        int count;
        // value -> range number
        std::vector<std::pair<double, int>> lookups;
    };
    // With "5", "5", "9", "12" the second bound does not grow, so range 1 ends at 5, range 2 is
    // open and 9 and 12 are not used: 100 lies in range 2. With "", "10" the empty bound counts as
    // 0, so range 1 holds 0, range 2 runs to 10 and range 3 takes 11. The "x" ends the growth just
    // as an empty text does.
    const Case cases[] = {
        { "2", "5", "10", "20", 4, { { 0, 1 }, { 2, 1 }, { 3, 2 }, { 5, 2 }, { 10, 3 }, { 11, 4 }, { 1e6, 4 } } },
        { "2", "5", "10", "0", 4, { { 10, 3 }, { 12, 4 } } },
        { "0", "0", "0", "0", 1, { { 0, 1 }, { 7, 1 } } },
        { "", "", "", "", 1, { { 0, 1 }, { 7, 1 } } },
        { "50", "1000", "0", "0", 3, { { 50, 1 }, { 50.01, 2 }, { 1000, 2 }, { 1000.01, 3 }, { 1e6, 3 } } },
        { "50", "", "", "", 2, { { 50, 1 }, { 50.5, 2 } } },
        { "5", "5", "9", "12", 2, { { 5, 1 }, { 7, 2 }, { 100, 2 } } },
        { "10", "5", "20", "", 2, { { 10, 1 }, { 30, 2 } } },
        { "9", "10", "", "", 3, { { 9, 1 }, { 9.5, 2 }, { 10, 2 }, { 100, 3 } } },
        { "50", "100.50", "x", "", 3, { { 50, 1 }, { 50.01, 2 }, { 100.5, 2 }, { 500, 3 } } },
        { "", "10", "", "", 3, { { 0, 1 }, { 1, 2 }, { 11, 3 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m1 << "," << c.m2 << "," << c.m3 << "," << c.m4);
        bounds(c.m1, c.m2, c.m3, c.m4);
        const QList<ShippingRules::Range> ranges = ShippingRules::ranges(SiteRun::forOneWriter());
        // Ends the test on a wrong count, so last() is not called on an empty list.
        ASSERT_EQ(ranges.size(), c.count);
        EXPECT_TRUE(ranges.last().open);
        for (const auto& [value, range] : c.lookups) {
            QList<int> holding;
            // Gathers every range that holds the value instead of stopping at the first, so an
            // overlap fails as well as a gap. The lower bound is outside its range and the upper
            // inside: with bounds 2 and 5, the value 5 lies in range 2 only.
            for (const ShippingRules::Range& r : ranges) {
                if ((!r.hasLower || value > r.lower) && (r.open || value <= r.upper))
                    holding << r.number;
            }
            EXPECT_EQ(holding, QList<int> { range }) << value;
        }
    }
}

TEST_F(ShippingRulesTest, MethodsTheirPricesAndTheMode)
{
    prefs.GroundBox = prefs.overnightBox = prefs.zeroshipbox = true;
    prefs.S1Text = QStringLiteral("4.5");
    prefs.S3Text = QStringLiteral("12");
    // In these names the first digit is the range and the second the method: M21Text is the range
    // 2 price of ground, M13Text the range 1 price of overnight.
    prefs.M11Text = QStringLiteral("1");
    prefs.M21Text = QStringLiteral("2");
    prefs.M13Text = QStringLiteral("9");
    prefs.M23Text = QStringLiteral("");
    bounds("3", "6", "", "");
    const QList<ShippingRules::Method> methods = ShippingRules::offeredMethods(SiteRun::forOneWriter());
    ASSERT_EQ(methods.size(), 3);
    EXPECT_EQ(methods[0].value, QStringLiteral("ground"));
    EXPECT_EQ(methods[1].value, QStringLiteral("overnight"));
    EXPECT_TRUE(methods[2].noShipping);
    EXPECT_EQ(methods[0].flatPrice, QStringLiteral("4.5"));
    EXPECT_EQ(methods[0].rangePrices[0], QStringLiteral("1"));
    EXPECT_EQ(methods[0].rangePrices[1], QStringLiteral("2"));
    // Qt compares a null and an empty string as equal, so this holds for either form of a price
    // left blank.
    EXPECT_EQ(methods[1].rangePrices[1], QString());
    EXPECT_EQ(ShippingRules::mode(SiteRun::forOneWriter()), ShippingRules::Mode::None);
    prefs.oneship = true;
    EXPECT_EQ(ShippingRules::mode(SiteRun::forOneWriter()), ShippingRules::Mode::Flat);
    prefs.oneship = false;
    shoppingcart.SomeShip2 = true;
    EXPECT_EQ(ShippingRules::mode(SiteRun::forOneWriter()), ShippingRules::Mode::BySubtotal);
    // SomeShip2 is still on, so this shows that pricing by count wins over pricing by subtotal.
    prefs.SomeShip = true;
    EXPECT_EQ(ShippingRules::mode(SiteRun::forOneWriter()), ShippingRules::Mode::ByCount);
}

TEST_F(ShippingRulesTest, PricesAndBoundsThatAreNoNumbersAreNamed)
{
    prefs.SomeShip = true;
    prefs.GroundBox = true;
    prefs.Ground = QStringLiteral("Ground");
    // Two growing bounds give three ranges, so the prices of ranges 1 and 2 are read.
    bounds("2", "5", "", "");
    prefs.M11Text = QStringLiteral("1.2.3");
    prefs.M21Text = QStringLiteral("4");
    prefs.M41Text = QStringLiteral("oops"); // range 4 does not exist: not read
    EXPECT_FALSE(ShippingRules::checkShippingSettings(SiteRun::forOneWriter()));
    EXPECT_EQ(testNotifier().messages,
        QStringList {
            QStringLiteral("The Ground shipping cost of range 1 \"1.2.3\" is not a number. Please enter it as "
                           "digits with at most one \".\", for example 4.50.") });
    // The messages pile up, so the first has to go before the next check is counted.
    testNotifier().clear();
    prefs.M11Text = QStringLiteral("1");
    // The price is valid again, which leaves the bound as the one thing to report. Building the
    // ranges passes over such a text without a word; this check is what tells the user.
    prefs.M3Text = QStringLiteral("ten");
    EXPECT_FALSE(ShippingRules::checkShippingSettings(SiteRun::forOneWriter()));
    EXPECT_EQ(testNotifier().messages.size(), 1);
    EXPECT_TRUE(testNotifier().messages.value(0).startsWith(QStringLiteral("The shipping range bound 3 \"ten\"")));
    testNotifier().clear();
    // The bound "ten" is still there, but with pricing by count off it no longer matters and the
    // check passes.
    prefs.SomeShip = false;
    EXPECT_TRUE(ShippingRules::checkShippingSettings(SiteRun::forOneWriter()));
}

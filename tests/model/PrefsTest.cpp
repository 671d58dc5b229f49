/*
 * Checks the values that the shared prefs object and a new Roll start with. The fixture resets
 * prefs before and after each test, since the object is global and changes would otherwise reach
 * other tests.
 */
#include "model/Prefs.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/ProductLists.h"
#include "support/TestRun.h"

namespace {

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { prefs.reset(); }
    void TearDown() override { prefs.reset(); }
};

TEST_F(PrefsTest, StartValues)
{
    // These fields are moved off their start values first; without that, a reset that does nothing
    // could still pass the checks on them.
    prefs.outputFolder = "x";
    prefs.ShowedMacWarning = true;
    prefs.StartNUmber = 9;
    prefs.BI[3] = true;
    prefs.products.append(productNamed(QStringLiteral("a")));
    prefs.RollList.append(Roll());
    prefs.reset();

    EXPECT_EQ(prefs.outputFolder, QString());
    EXPECT_FALSE(prefs.ShowedMacWarning);
    EXPECT_EQ(prefs.StartNUmber, 0);
    EXPECT_TRUE(prefs.holdPic.isNull());
    EXPECT_TRUE(prefs.AlbumFile.isEmpty());
    EXPECT_EQ(prefs.Basic_Html, QString());
    EXPECT_FALSE(prefs.titleimgBox);
    EXPECT_EQ(prefs.DescShowPop, 0);
    // The product list and the groups start empty.
    EXPECT_TRUE(prefs.products.isEmpty());
    EXPECT_TRUE(prefs.RollList.isEmpty());
    EXPECT_EQ(prefs.BI.size(), 20u);
    EXPECT_EQ(prefs.SI.size(), 9u);
    for (bool b : prefs.BI)
        EXPECT_FALSE(b);
    // After the reset the price lists are not empty: they hold one default entry and one zero
    // count.
    EXPECT_EQ(testRun().prices().priceEntries, QList<PriceEntry> { PriceEntry() });
    EXPECT_EQ(testRun().prices().tempcount, QList<int> { 0 });
}

TEST_F(PrefsTest, NewRollHoldsOneEmptyProduct)
{
    const Roll r;
    // A Roll starts with one default product, unlike prefs.RollList, which starts with no rolls.
    EXPECT_EQ(r.products, QList<Product> { Product() });
    EXPECT_EQ(r.RollStartNumber, 0);
    EXPECT_FALSE(r.RollCreatedSinceChanges);
}

} // namespace

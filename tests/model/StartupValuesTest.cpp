/*
 * Checks the state the program starts from: the values laid over freshly reset modules, the
 * emptied App module, and the version text. The modules are globals, so the first test resets
 * them, spoils some fields, applies the built-in values and resets them again at the end.
 */
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "model/StartupValues.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/TestRun.h"

namespace {

TEST(StartupValues, BuiltInValuesOverAResetModule)
{
    prefs.reset();
    shoppingcart.reset();
    // Values left from an earlier project must not survive where start-up sets a value.
    prefs.BI[7] = false;
    prefs.RollList = { Roll(), Roll() };
    prefs.StartNUmber = 42;
    // The first and last of the 30 rows are spoiled, so a loop that misses either end is noticed.
    shoppingcart.optionTable[29].name = "Size";
    shoppingcart.optionTable[0].cost = "9";

    applyBuiltInValues();

    EXPECT_TRUE(prefs.BasicBox);
    EXPECT_TRUE(prefs.TitleBGBox);
    EXPECT_TRUE(prefs.BevelNone);
    EXPECT_TRUE(prefs.dollarfieldenabled);
    EXPECT_EQ(prefs.PopupMenu1, 0);
    EXPECT_EQ(prefs.PopMenu, 1);
    EXPECT_TRUE(prefs.CommentsBox);
    EXPECT_TRUE(prefs.SISameBI);
    EXPECT_TRUE(prefs.NoShip);
    for (size_t i = 0; i < prefs.BI.size(); ++i)
        EXPECT_TRUE(prefs.BI[i]) << i;
    // The loops run to the size of each array, so they follow it if it grows.
    for (size_t i = 0; i < prefs.SI.size(); ++i)
        EXPECT_TRUE(prefs.SI[i]) << i;
    for (size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(shoppingcart.optionTable[i].name, QString()) << i;
        EXPECT_EQ(shoppingcart.optionTable[i].cost, "0") << i;
        EXPECT_EQ(shoppingcart.optionTable[i].shipping, "0") << i;
    }
    EXPECT_TRUE(prefs.RollList.isEmpty());
    // The start value differs from that of a plain reset, which leaves 0 here.
    EXPECT_EQ(prefs.StartNUmber, 1);
    EXPECT_EQ(prefs.scdesc, 7);
    EXPECT_EQ(shoppingcart.salesExemptType, 1);
    EXPECT_TRUE(shoppingcart.VerPro);

    // Everything else keeps the start value of the reset module.
    EXPECT_FALSE(prefs.CustomBox);
    EXPECT_FALSE(prefs.oneship);
    EXPECT_EQ(prefs.outputFolder, QString());
    EXPECT_EQ(prefs.SelectedProcessType, 0);
    EXPECT_TRUE(prefs.products.isEmpty());

    // The built-in values would otherwise stay in the globals for later tests.
    prefs.reset();
    shoppingcart.reset();
}

TEST(StartupValues, AppModuleStartsEmpty)
{
    // Fields are filled first so that the reset has something to clear.
    App.KCr = "\r";
    App.quick = 1;
    App.RecentItems.setLimit(5);
    App.tempfolders << "/x";
    App.reset();
    EXPECT_EQ(App.KCr, QString());
    EXPECT_EQ(App.kBreak, QString());
    EXPECT_EQ(testRun().context().rowLineEnd, QString());
    EXPECT_EQ(App.quick, 0);
    EXPECT_EQ(App.CurrentVersionKVR, QString());
    EXPECT_EQ(App.RecentItems.Limit(), 0);
    EXPECT_EQ(App.RecentItems.Count(), 0);
    EXPECT_TRUE(App.tempfolders.isEmpty());
    EXPECT_FALSE(App.PromptSave);
}

TEST(StartupValues, VersionText)
{
    struct Case {
        int major, minor, third;
        const char* stage;
        int nonRelease;
        const char* text;
    };
    // The three numbers are followed by one blank in every case. "final" and "development" add
    // nothing more, even with a number of 7; alpha and beta add another blank, the capitalised
    // stage and its number, which gives two blanks in "2.1.3  Alpha 4".
    const Case cases[] = {
        { 2, 1, 3, "final", 0, "2.1.3 " },
        { 2, 1, 3, "development", 7, "2.1.3 " },
        { 2, 1, 3, "alpha", 4, "2.1.3  Alpha 4" },
        { 2, 1, 3, "Beta", 4, "2.1.3  Beta 4" },
        { 10, 0, 12, "beta", 0, "10.0.12  Beta 0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(makeVersionText(c.major, c.minor, c.third, c.stage, c.nonRelease), QString::fromLatin1(c.text));
    }
}

} // namespace

#include "model/Prefs.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "sitekit/ShoppingcartFrontEnd.h"

namespace {

ProductRow row(const QString& tag)
{
    ProductRow r;
    for (int c = 0; c < 9; ++c)
        r[c] = tag + QString::number(c);
    return r;
}


void expectInStep(const Prefs& p)
{
    const qsizetype n = p.contents.size();
    for (const QStringList* l : {&p.desc, &p.sdesc, &p.options, &p.paths, &p.rotation, &p.individualText,
                                 &p.individualCostText, &p.individualShipText})
        EXPECT_EQ(l->size(), n);
}

class PrefsTest : public ::testing::Test
{
protected:
    void SetUp() override { prefs.reset(); }
    void TearDown() override { prefs.reset(); }
};

TEST_F(PrefsTest, StartValues)
{
    prefs.outfield = "x";
    prefs.ShowedMacWarning = true;
    prefs.StartNUmber = 9;
    prefs.BI[3] = true;
    prefs.ArrayAppend(row("a"));
    prefs.RollList.append(Roll());
    prefs.reset();

    EXPECT_EQ(prefs.outfield, QString());
    EXPECT_FALSE(prefs.ShowedMacWarning);
    EXPECT_EQ(prefs.StartNUmber, 0);
    EXPECT_TRUE(prefs.holdPic.isNull());
    EXPECT_TRUE(prefs.AlbumFile.isEmpty());
    EXPECT_EQ(prefs.Basic_Html, QString());
    EXPECT_FALSE(prefs.titleimgBox);
    EXPECT_EQ(prefs.DescShowPop, 0);
    // The nine product lists start empty and equal; the groups empty.
    EXPECT_TRUE(prefs.contents.isEmpty());
    expectInStep(prefs);
    EXPECT_TRUE(prefs.RollList.isEmpty());
    EXPECT_EQ(prefs.BI.size(), 20u);
    EXPECT_EQ(prefs.SI.size(), 9u);
    for (bool b : prefs.BI)
        EXPECT_FALSE(b);
    EXPECT_EQ(ShoppingcartFrontEnd.Tempcosts, QStringList { QString() });
    EXPECT_EQ(ShoppingcartFrontEnd.TempNumforCost, QList<int> { 0 });
    EXPECT_EQ(ShoppingcartFrontEnd.tempcount, QList<int> { 0 });
}

TEST_F(PrefsTest, NewRollHoldsOneEmptyProduct)
{
    const Roll r;
    EXPECT_EQ(r.Rollcontents, QStringList{QString()});
    EXPECT_EQ(r.RollSDesc, QStringList{QString()});
    EXPECT_TRUE(r.RollindividualText.isEmpty());
    EXPECT_TRUE(r.RollIndividualCostText.isEmpty());
    EXPECT_EQ(r.RollStartNumber, 0);
    EXPECT_FALSE(r.RollCreatedSinceChanges);
}

// Each case starts from the products named in `before` (one letter each), runs one operation and expects the
// products named in `after` (by first letter) and the message, if any.
TEST_F(PrefsTest, ArrayOperations)
{
    enum class Op { Append, Remove, ReDim };
    struct Case
    {
        const char* name;
        QString before;
        Op op;
        int index;
        QString after;
        QString message;
    };
    const Case cases[] = {
        { "append to empty", "", Op::Append, 0, "n", "" },
        { "append at end", "ab", Op::Append, 0, "abn", "" },
        { "remove first", "abc", Op::Remove, 0, "bc", "" },
        { "remove middle", "abc", Op::Remove, 1, "ac", "" },
        { "remove past end removes last", "abc", Op::Remove, 7, "ab", "" },
        { "remove only product", "a", Op::Remove, 0, "", "" },
        { "remove from empty", "", Op::Remove, 0, "", "error in ArrayRemove" },
        { "remove negative", "ab", Op::Remove, -1, "ab", "error in ArrayRemove" },
        { "redim", "abc", Op::ReDim, 0, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.reset();
        testNotifier().clear();
        for (QChar ch : c.before)
            prefs.ArrayAppend(row(ch));
        prefs.RollList = {Roll()};
        switch (c.op) {
        case Op::Append:
            prefs.ArrayAppend(row("n"));
            break;
        case Op::Remove:
            prefs.ArrayRemove(c.index);
            break;
        case Op::ReDim:
            prefs.ArrayReDim();
            break;
        }
        expectInStep(prefs);
        QString got;
        for (qsizetype i = 0; i < prefs.contents.size(); ++i) {
            got += prefs.contents[i].left(1);
            // Every field of a product comes from the same row, in its own column.
            const ProductRow r = prefs.productRow(int(i));
            for (int col = 0; col < 9; ++col)
                EXPECT_EQ(r[col], prefs.contents[i].left(1) + QString::number(col)) << "product " << i;
        }
        EXPECT_EQ(got, c.after);
        EXPECT_EQ(testNotifier().messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(prefs.RollList.size(), 1);  // never touched by the product operations
    }
}

TEST_F(PrefsTest, AppendCopiesCellsExactly)
{
    ProductRow r;
    r[ProductRow::Name] = "  Mug ";
    r[ProductRow::Desc] = "line1\rline2";
    r[ProductRow::Options] = "1" + QString(30, '0');
    r[ProductRow::Path] = "/pics/mug.jpg";
    r[ProductRow::Rotation] = "3";
    r[ProductRow::IndividualText] = "Red``Blue";
    r[ProductRow::IndividualCost] = " 1.50``2 ";
    r[ProductRow::IndividualShip] = "``";
    prefs.ArrayAppend(r);
    ASSERT_EQ(prefs.contents.size(), 1);
    EXPECT_EQ(prefs.contents[0], "  Mug ");
    EXPECT_EQ(prefs.desc[0], "line1\rline2");
    EXPECT_EQ(prefs.options[0], "1" + QString(30, '0'));
    EXPECT_EQ(prefs.paths[0], "/pics/mug.jpg");
    EXPECT_EQ(prefs.rotation[0], "3");
    EXPECT_EQ(prefs.individualText[0], "Red``Blue");
    EXPECT_EQ(prefs.individualCostText[0], " 1.50``2 ");
    EXPECT_EQ(prefs.individualShipText[0], "``");
}

// A list that another piece of code left out of step is not made worse: the operations refuse it whole.
TEST_F(PrefsTest, ListsOutOfStepAreNotPartlyChanged)
{
    prefs.ArrayAppend(row("a"));
    prefs.ArrayAppend(row("b"));
    prefs.individualShipText.removeLast();
    const Prefs before = prefs;

    prefs.ArrayRemove(1);
    prefs.ArrayAppend(row("c"));

    EXPECT_EQ(testNotifier().messages, (QStringList { "error in ArrayRemove", "error in ArrayAppend" }));
    EXPECT_EQ(prefs.contents, before.contents);
    EXPECT_EQ(prefs.individualText, before.individualText);
    EXPECT_EQ(prefs.individualShipText, before.individualShipText);
}

}  // namespace

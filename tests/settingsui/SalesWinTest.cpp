// The sales-tax regions window: reading the list back, the one-default rule, the built-in tables, Save and
// Cancel, the layout and its resizing.

#include "SettingsUiSupport.h"

#include "settingsui/SalesWin.h"
#include "widgets/WindowSeams.h"

#include <QComboBox>
#include <QTreeWidget>

namespace {

// Exercises the tax regions window through its own widgets and handlers, against the global
// shoppingcart that the window reads on opening and writes on Save. A test puts regions there with
// store() before it calls open(), edits fields, marks or rows, and compares regions() with the
// expected list. After save() it compares the stored texts instead. The base fixture starts each
// test from the factory project and discards any settings window still visible at the end.
class SalesWinTest : public SettingsUiTest {
protected:
    SalesWin& open()
    {
        openTaxExemptionWindow();
        EXPECT_NE(salesWinIfOpen(), nullptr);
        return *salesWinIfOpen();
    }
    // Builds the texts with makeTaxRegionTexts() and the message of the moment, so a test that
    // wants its own message must set salesExemptMessage first. The kind of region,
    // salesExemptType, is left alone.
    static void store(const QList<TaxRegion>& regions)
    {
        const TaxRegionTexts t = makeTaxRegionTexts(regions, shoppingcart.salesExemptMessage);
        shoppingcart.SalesExempt = t.SalesExempt;
        shoppingcart.salesExempt2 = t.salesExempt2;
        shoppingcart.salesExemptList = t.salesExemptList;
        shoppingcart.salesExemptOnLoad = t.salesExemptOnLoad;
        shoppingcart.SalesExemptDefaultValue = t.defaultCode;
    }
    // One flag per row in list order, so a single comparison shows both which row is marked and
    // that no other one is.
    static QList<bool> defaults(const SalesWin& w)
    {
        QList<bool> marks;
        for (const TaxRegion& r : w.regions())
            marks << r.isDefault;
        return marks;
    }
    // Selecting an item from code emits no click signal, so the click handler is called by hand
    // after the current item is set.
    static void click(SalesWin& w, int row)
    {
        QTreeWidgetItem* item = w.ListBox1->topLevelItem(row);
        w.ListBox1->setCurrentItem(item);
        w.ListBox1_CellClick(item, 0);
    }
};

// The members are the name, the code, the taxed mark and the default mark, in that order.
const QList<TaxRegion> kTwo = { { QStringLiteral("Alabama"), QStringLiteral("AL"), true, true },
    { QStringLiteral("Alaska"), QStringLiteral("AK"), false, false } };

} // namespace

TEST_F(SalesWinTest, NewProjectOpensEmptyWithTheFactoryMessageAndState)
{
    SalesWin& w = open();
    EXPECT_EQ(w.windowTitle(), "Tax Exemption");
    EXPECT_EQ(w.ListBox1->topLevelItemCount(), 0);
    EXPECT_EQ(line(w, "fSalesExemptMessage")->text(), shoppingcart.salesExemptMessage);
    EXPECT_TRUE(button(w, "ButtonState")->isChecked());
}

TEST_F(SalesWinTest, StoredRegionsReadBackWithTheirMarksAndRowZeroShown)
{
    shoppingcart.salesExemptType = 2;
    QList<TaxRegion> regions = kTwo;
    // The stored text is HTML, so the ampersand, the angle brackets and the quotes, one of them
    // inside the code, must be escaped on the way in and restored on the way back for the lists to
    // compare equal.
    regions.append({ QStringLiteral("Fish & <Chips> \"Isle\""), QStringLiteral("F\"C"), true, false });
    store(regions);
    SalesWin& w = open();
    EXPECT_EQ(w.regions(), regions);
    EXPECT_TRUE(button(w, "ButtonCountry")->isChecked());
    // No row has been clicked: opening alone fills the fields from row 0.
    EXPECT_EQ(w.EditField1->text(), "Alabama");
    EXPECT_EQ(w.EditField2->text(), "AL");
    EXPECT_TRUE(w.CheckBox1->isChecked());
    EXPECT_TRUE(w.CheckBox2->isChecked());
}

TEST_F(SalesWinTest, OneRegionIsTheDefault)
{
    // The mark starts on A and then travels to C, A, B, A and last to the new row D. Each step
    // checks the whole list, so a second mark left behind would show.
    store({ { "A", "A", false, true }, { "B", "B", false, false }, { "C", "C", false, false } });
    SalesWin& w = open();
    // Ticking "Default Tax" leaves the selected row the only one marked.
    click(w, 2);
    w.CheckBox2->setChecked(true);
    EXPECT_EQ(defaults(w), (QList<bool> { false, false, true }));
    // Unticking it on the only marked row moves the mark to row 0.
    w.CheckBox2->setChecked(false);
    EXPECT_EQ(defaults(w), (QList<bool> { true, false, false }));
    // A Default mark set in the list takes it from the others; the only one taken off goes to row 0.
    w.ListBox1->topLevelItem(1)->setCheckState(3, Qt::Checked);
    EXPECT_EQ(defaults(w), (QList<bool> { false, true, false }));
    w.ListBox1->topLevelItem(1)->setCheckState(3, Qt::Unchecked);
    EXPECT_EQ(defaults(w), (QList<bool> { true, false, false }));
    // New with "Default Tax" on makes the new row the only default.
    w.EditField1->setText(QStringLiteral("D"));
    w.EditField2->setText(QStringLiteral("DD"));
    w.CheckBox2->setChecked(true);
    w.BevelNew_Action();
    EXPECT_EQ(defaults(w), (QList<bool> { false, false, false, true }));
    ASSERT_TRUE(w.save());
    // The search text must match the written markup exactly, both spaces included. One hit means
    // one preselected region on the page.
    EXPECT_EQ(shoppingcart.SalesExempt.count(QStringLiteral("<option selected  value=")), 1);
    // The default is stored by its code, DD, not by its name, D.
    EXPECT_EQ(shoppingcart.SalesExemptDefaultValue, "DD");
}

TEST_F(SalesWinTest, NewOnAnEmptyListMarksItDefaultAndRemoveTakesTheSelectedRow)
{
    SalesWin& w = open();
    w.EditField1->setText(QStringLiteral("Ohio"));
    w.EditField2->setText(QStringLiteral("OH"));
    w.CheckBox1->setChecked(true);
    w.BevelNew_Action();
    // The default box was not touched, yet Ohio comes out marked: the first region of an empty
    // list becomes the default. Utah, added next, does not.
    ASSERT_EQ(w.regions(), (QList<TaxRegion> { { "Ohio", "OH", true, true } }));
    w.EditField1->setText(QStringLiteral("Utah"));
    w.EditField2->setText(QStringLiteral("UT"));
    w.CheckBox1->setChecked(false);
    w.BevelNew_Action();
    EXPECT_EQ(w.regions().size(), 2);
    EXPECT_FALSE(w.regions()[1].isDefault);
    // Typing into the name field and leaving it renames the selected row.
    click(w, 1);
    w.EditField1->setText(QStringLiteral("Utah State"));
    // Setting the text from code moves no focus, so the handler that takes the name over into the
    // row is called directly.
    w.EditField1_LostFocus();
    EXPECT_EQ(w.regions()[1].name, "Utah State");
    click(w, 0);
    w.BevelRemove_Action();
    // Ohio took the default mark with it and Utah does not inherit it, so the list may stand
    // without a default until Save picks the code.
    EXPECT_EQ(w.regions(), (QList<TaxRegion> { { "Utah State", "UT", false, false } }));
    // With no row selected the boxes change no mark.
    w.CheckBox2->setChecked(false);
    // Setting a box to the state it already has emits no signal. Going off and then on makes sure
    // of at least one real change.
    w.CheckBox2->setChecked(true);
    EXPECT_EQ(defaults(w), (QList<bool> { false }));
    ASSERT_TRUE(w.save());
    EXPECT_EQ(shoppingcart.SalesExemptDefaultValue, "UT") << "the only region is the default";
}

TEST_F(SalesWinTest, BuiltInTablesReplaceTheListAndTouchNothingElse)
{
    store(kTwo);
    SalesWin& w = open();
    button(w, "buttonCity")->setChecked(true);
    w.StatePopup->setCurrentIndex(1);
    // The argument picks the table: 1 gives 52 rows, 2 gives 12 and 0 empties the list.
    w.StatePopup_Change(1);
    ASSERT_EQ(w.ListBox1->topLevelItemCount(), 52);
    EXPECT_EQ(w.regions()[48], (TaxRegion { "Washington D.C.", "DC" }));
    EXPECT_EQ(w.ListBox1->currentItem(), w.ListBox1->topLevelItem(0));
    EXPECT_EQ(w.EditField1->text(), "Alabama") << "the fields keep what they showed";
    EXPECT_TRUE(button(w, "buttonCity")->isChecked());
    w.StatePopup_Change(2);
    ASSERT_EQ(w.ListBox1->topLevelItemCount(), 12);
    EXPECT_EQ(w.regions().last(), (TaxRegion { "Northwest Territories", "NW" }));
    w.StatePopup_Change(0);
    EXPECT_EQ(w.ListBox1->topLevelItemCount(), 0);
    // Cancel keeps the stored regions.
    const QString stored = shoppingcart.SalesExempt;
    // The list is empty by now, so a discard that stored anything would lose Alabama and Alaska
    // from the text.
    w.discard();
    EXPECT_EQ(shoppingcart.SalesExempt, stored);
}

TEST_F(SalesWinTest, SaveStoresTheTextsTheKindAndAnEmptyListEmptiesThem)
{
    SalesWin& w = open();
    w.StatePopup_Change(2);
    // Column 2 holds the taxed mark, column 3 the default mark.
    w.ListBox1->topLevelItem(4)->setCheckState(2, Qt::Checked); // Quebec taxed
    button(w, "ButtonCountry")->setChecked(true);
    line(w, "fSalesExemptMessage")->setText(QStringLiteral("Province: "));
    ASSERT_TRUE(w.save());
    EXPECT_TRUE(shoppingcart.SalesExempt.startsWith(QStringLiteral("Province: &nbsp;<select")));
    // Just the taxed region appears in the condition, by its code. The eleven untaxed ones add
    // nothing.
    EXPECT_EQ(shoppingcart.salesExemptList, "if ((SaleTotal > 0 && X1==\"QU\") {\r");
    EXPECT_EQ(shoppingcart.SalesExemptDefaultValue, "NF");
    EXPECT_EQ(shoppingcart.salesExemptType, 2);
    EXPECT_EQ(shoppingcart.salesExemptMessage, "Province: ");
    // This second text starts at the select itself, without the message and the &nbsp; that open
    // SalesExempt.
    EXPECT_TRUE(shoppingcart.salesExempt2.startsWith(QStringLiteral("<select name=\"state_picked\" >")));

    SalesWin& again = open();
    EXPECT_EQ(again.regions().size(), 12);
    // The window is read anew from the stored texts, so Quebec's mark has survived a full trip
    // through them.
    EXPECT_TRUE(again.regions()[4].taxed);
    again.StatePopup_Change(0);
    ASSERT_TRUE(again.save());
    EXPECT_TRUE(shoppingcart.SalesExempt.isEmpty());
    EXPECT_TRUE(shoppingcart.salesExemptList.isEmpty());
    EXPECT_TRUE(shoppingcart.salesExemptOnLoad.isEmpty());
    EXPECT_TRUE(shoppingcart.salesExempt2.isEmpty());
    EXPECT_EQ(shoppingcart.SalesExemptDefaultValue, "NF") << "the default code stays";
}

TEST_F(SalesWinTest, SaveUneditedKeepsTheProject)
{
    // Set before store(), which builds the message into the select text.
    shoppingcart.salesExemptMessage = QStringLiteral("Where <b>&</b> \"you\" live: ");
    QList<TaxRegion> regions = kTwo;
    // A name that looks like a closing tag must not end an element early when the project file is
    // read back.
    regions.append({ QStringLiteral("</salesExempt>"), QStringLiteral("X<"), true, false });
    store(regions);
    // A text as older projects carry it reads and stays as it is.
    expectSaveUneditedKeepsTheProject([this]() -> SettingsWindow& { return open(); });
    // Just SalesExempt is replaced; the other texts stay as store() left them. It has one option
    // and no selected mark, so an unedited Save that rebuilt it in another form would fail the
    // comparison.
    shoppingcart.SalesExempt = QStringLiteral("Pick&nbsp;<select name=\"state_picked\" onChange=\"setStateCookie("
                                              "state_picked.value);\"><option value=\"A\">A</option>\r</select>\r\r");
    expectSaveUneditedKeepsTheProject([this]() -> SettingsWindow& { return open(); });
}

TEST_F(SalesWinTest, LaysOutAndTheListFollowsTheWindowSize)
{
    SalesWin& w = open();
    w.resize(547, 298);
    expectTextsFit(w);
    // The list is 30 narrower and 185 lower than the window: 547 - 30 = 517 and 298 - 185 = 113.
    // The same margins give 570 by 215 at 600 by 400.
    EXPECT_EQ(w.ListBox1->size(), QSize(517, 113));
    w.resize(600, 400);
    QApplication::processEvents();
    EXPECT_EQ(w.ListBox1->size(), QSize(570, 215));
    // The button keeps its distance from the bottom right corner, so it moves by the growth of the
    // window: 600 - 547 = 53 across and 400 - 298 = 102 down.
    EXPECT_EQ(button(w, "SaveButton1")->pos(), QPoint(453 + 53, 267 + 102));
}

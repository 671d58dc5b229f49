// The discount settings window: what it shows of the factory and stored settings, which controls "Enable
// Discounts" and the kind enable, what Save stores and what Cancel, Ctrl+W and the close box leave alone.

#include "settingsui/DiscountWin.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "widgets/WindowSeams.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/WindowLayout.h"

namespace {

// Runs each test against the real window and the global prefs and shoppingcart objects, which
// outlive a test. A test sets shoppingcart fields before open(), drives the widgets, leaves the
// window, calls closed() and then reads the same globals back to see what was stored.
class DiscountWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the resets a test would see what an earlier one saved: SaveStoresEveryControl,
        // for example, leaves kind 3 and a start of "25.5" behind. The load step comes last, after
        // both objects have been reset.
        prefs.reset();
        shoppingcart.reset();
        shoppingcart.ShoppingCartSetPrefsOnLoad();
    }
    void TearDown() override
    {
        // A test may end with the window still open, and opening again while it is open gives back
        // the same window. It is discarded here so that unsaved edits do not reach the next test.
        if (DiscountWin* w = DiscountWin::instanceIfOpen())
            w->discard();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Opens the window through openDiscountWindow(), so a window that is already open is returned
    // instead of a second one. The reference is good only until the window is destroyed; do not
    // use it after closed().
    static DiscountWin& open()
    {
        openDiscountWindow();
        DiscountWin* w = DiscountWin::instanceIfOpen();
        EXPECT_NE(w, nullptr);
        // Makes the window the active one without waiting for the window system, since keyboard
        // focus and window shortcuts such as Ctrl+W depend on it.
        QApplication::setActiveWindow(w);
        return *w;
    }
    static void closed()
    {
        // Deferred deletes normally wait for the event loop, which the test does not return to
        // here. Delivering them by hand lets a window that was closed with a pending delete really
        // go before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(DiscountWin::instanceIfOpen(), nullptr);
    }
    // Finds a control by object name and, where several share a name as the StaticTextx labels do,
    // by their "index" property. An index of -1 takes the first match. A control without the
    // property reads as index 0. The result is null when nothing matches, so callers must check
    // it.
    template <class T> static T* find(DiscountWin& w, const char* name, int index = -1)
    {
        for (T* c : w.findChildren<T*>(QString::fromLatin1(name))) {
            if (index < 0 || c->property("index").toInt() == index)
                return c;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(DiscountWinTest, OpensWithTheFactorySettings)
{
    DiscountWin& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Discount Configuration"));
    EXPECT_EQ(w.size(), QSize(540, 597));
    EXPECT_FALSE(w.DiscountBox->isChecked());
    // A kind is selected even though discounts are off; the checks at the end of the test show the
    // same button is disabled. Checked and enabled are separate states.
    EXPECT_TRUE(w.DiscountType1button->isChecked());
    EXPECT_FALSE(w.DiscountType2Button->isChecked());
    EXPECT_FALSE(w.DiscountType3Button->isChecked());
    EXPECT_EQ(w.discountStartfield->text(), QStringLiteral("10"));
    EXPECT_EQ(w.DiscountLevelField->text(), QStringLiteral("10"));
    EXPECT_EQ(w.PopupMenu1->currentText(), QStringLiteral("% of order"));
    EXPECT_EQ(w.DiscountCheckoutTextfield->text(), QStringLiteral("Discount given"));
    EXPECT_EQ(w.DiscountPopTextField->toPlainText(),
        QStringLiteral("If you order at least 10 then you will be given a 10% total order discount"));
    for (QLineEdit* tier : { w.discountStartfield1, w.DiscountLevelField1, w.discountStartfield2, w.DiscountLevelField2,
             w.discountStartfield3, w.DiscountLevelField3 })
        EXPECT_EQ(tier->text(), QString()) << tier->objectName().toStdString();
    for (QComboBox* unit : { w.PopupMenu2, w.PopupMenu3, w.PopupMenu4 }) {
        EXPECT_EQ(unit->currentIndex(), 0);
        EXPECT_EQ(unit->count(), 2);
        EXPECT_EQ(unit->itemText(1), QStringLiteral("$ off"));
    }
    EXPECT_FALSE(w.DiscountType1button->isEnabled());
    EXPECT_FALSE(w.DiscountType3Button->isEnabled());
    EXPECT_FALSE(w.discountStartfield1->isEnabled());
}

// The geometry of the button is relative to its parent, so comparing it with the window's own
// rectangle holds as long as the button sits directly in the window.
TEST_F(DiscountWinTest, LayoutFitsTheWindow)
{
    DiscountWin& w = open();
    expectTextsFit(w);
    EXPECT_EQ(w.SaveButton->text(), QStringLiteral("Save"));
    EXPECT_TRUE(w.SaveButton->isDefault());
    EXPECT_EQ(w.PushButton1->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(w.rect().contains(w.SaveButton->geometry()));
}

// "Enable Discounts" greys out every discount control while it is off; while it is on, the three kinds can be chosen
// and only the rows of the kind chosen can be filled in: the single-level rows for kinds 1 and 2, the tiers for
// kind 3. The explanation, the box itself and the buttons stay enabled throughout.
TEST_F(DiscountWinTest, EnableDiscountsAndTheKindEnableTheirControls)
{
    enum Group { Always, AnyKind, SingleLevel, Tiers };
    struct Control {
        const char* name;
        int index;
        Group group;
    };
    // One row per control, with the rule that governs it. The index tells apart controls with the
    // same name, and -1 marks a name that needs no index. A new control in the window needs a row
    // here to be covered.
    const Control controls[] = {
        { "DiscountBox", -1, Always },
        { "StaticTextx", 0, Always },
        { "PushButton1", -1, Always },
        { "SaveButton", -1, Always },
        { "DiscountType1button", -1, AnyKind },
        { "DiscountType2Button", -1, AnyKind },
        { "DiscountType3Button", -1, AnyKind },
        { "StaticTextx", 3, AnyKind },
        { "DiscountCheckoutTextfield", -1, AnyKind },
        { "StaticTextx", 4, AnyKind },
        { "DiscountPopTextField", -1, AnyKind },
        { "StaticTextx", 1, SingleLevel },
        { "StaticTextx", 2, SingleLevel },
        { "discountStartfield", -1, SingleLevel },
        { "DiscountLevelField", -1, SingleLevel },
        { "StaticText2", -1, SingleLevel },
        { "PopupMenu1", -1, SingleLevel },
        { "StaticTextx", 13, Tiers },
        { "StaticTextx", 5, Tiers },
        { "StaticTextx", 6, Tiers },
        { "StaticTextx", 7, Tiers },
        { "StaticTextx", 8, Tiers },
        { "StaticTextx", 9, Tiers },
        { "StaticTextx", 10, Tiers },
        { "StaticText3", -1, Tiers },
        { "StaticText4", -1, Tiers },
        { "StaticText5", -1, Tiers },
        { "discountStartfield1", -1, Tiers },
        { "DiscountLevelField1", -1, Tiers },
        { "discountStartfield2", -1, Tiers },
        { "DiscountLevelField2", -1, Tiers },
        { "discountStartfield3", -1, Tiers },
        { "DiscountLevelField3", -1, Tiers },
        { "PopupMenu2", -1, Tiers },
        { "PopupMenu3", -1, Tiers },
        { "PopupMenu4", -1, Tiers },
    };
    // Set before opening, because the window takes its state from the settings when it opens.
    shoppingcart.Discount = true;
    DiscountWin& w = open();
    QRadioButton* const kinds[] = { w.DiscountType1button, w.DiscountType2Button, w.DiscountType3Button };
    // Returning to true after false checks that the controls come back, not just that they go
    // grey. Kind 3 stands first and last in the inner loop so that the tiers are seen enabled,
    // disabled and enabled again.
    for (bool on : { true, false, true }) {
        for (int kind : { 3, 1, 2, 3 }) {
            // The kind buttons ignore clicks while discounts are off, so the box is switched on
            // first, the kind chosen, and the box then put into the state under test. For off with
            // kind 1 that means: click on, choose kind 1, click off.
            if (w.DiscountBox->isChecked() != true)
                QTest::mouseClick(w.DiscountBox, Qt::LeftButton);
            QTest::mouseClick(kinds[kind - 1], Qt::LeftButton);
            if (w.DiscountBox->isChecked() != on)
                QTest::mouseClick(w.DiscountBox, Qt::LeftButton);
            for (const Control& c : controls) {
                SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.index) + ") box " + (on ? "on" : "off")
                    + ", kind " + std::to_string(kind));
                QWidget* control = find<QWidget>(w, c.name, c.index);
                // Stops the test on a misspelt name or wrong index, as the pointer is used just
                // below.
                ASSERT_NE(control, nullptr);
                // With the box on and kind 2, the single-level rows are expected enabled and the
                // tiers disabled; with the box off, only the Always group stays enabled.
                const bool enabled = c.group == Always
                    || (on
                        && (c.group == AnyKind || (c.group == SingleLevel && kind != 3)
                            || (c.group == Tiers && kind == 3)));
                EXPECT_EQ(control->isEnabled(), enabled);
            }
        }
    }
}

// Every control shows its setting, and Save stores what the user made of each: texts as typed, kinds as Booleans,
// units as the index of their item; disabled controls are stored like the others.
TEST_F(DiscountWinTest, SaveStoresEveryControl)
{
    // These differ from the factory values, so seeing them in the window proves they were loaded.
    shoppingcart.DiscountUnit2 = 1;
    shoppingcart.discountstart2 = QStringLiteral("20");
    shoppingcart.DiscountPopText = QStringLiteral("first line\nsecond line");
    DiscountWin& w = open();
    EXPECT_EQ(w.PopupMenu3->currentText(), QStringLiteral("$ off"));
    EXPECT_EQ(w.discountStartfield2->text(), QStringLiteral("20"));
    EXPECT_EQ(w.DiscountPopTextField->toPlainText(), QStringLiteral("first line\nsecond line"));

    // The kind is chosen with discounts on; they are then turned off again, and every control is stored all the same.
    QTest::mouseClick(w.DiscountBox, Qt::LeftButton);
    QTest::mouseClick(w.DiscountType3Button, Qt::LeftButton);
    QTest::mouseClick(w.DiscountBox, Qt::LeftButton);
    // Setting values from code works on disabled controls, where typed input would be ignored.
    w.discountStartfield->setText(QStringLiteral("25.5"));
    w.DiscountLevelField->setText(QStringLiteral("3"));
    w.PopupMenu1->setCurrentIndex(1);
    w.DiscountCheckoutTextfield->setText(QStringLiteral("You save"));
    w.DiscountPopTextField->setPlainText(QStringLiteral("Save \"big\"\nnow"));
    w.discountStartfield1->setText(QStringLiteral("1"));
    w.DiscountLevelField1->setText(QStringLiteral("2"));
    w.PopupMenu2->setCurrentIndex(1);
    w.DiscountLevelField2->setText(QStringLiteral("4"));
    w.PopupMenu3->setCurrentIndex(0);
    w.discountStartfield3->setText(QStringLiteral("100"));
    // Not a valid number, and setText does not go through the keystroke filtering. Getting it back
    // unchanged shows that Save stores the text without parsing it.
    w.DiscountLevelField3->setText(QStringLiteral("1.2.3"));
    w.PopupMenu4->setCurrentIndex(1);
    QTest::mouseClick(w.SaveButton, Qt::LeftButton);
    // Also proves that Save closes the window; w must not be used from here on.
    closed();

    EXPECT_FALSE(shoppingcart.Discount);
    EXPECT_FALSE(shoppingcart.DiscountType1);
    EXPECT_FALSE(shoppingcart.DiscountType2);
    EXPECT_TRUE(shoppingcart.DiscountType3);
    EXPECT_EQ(shoppingcart.Discountstart, QStringLiteral("25.5"));
    EXPECT_EQ(shoppingcart.DiscountLevel, QStringLiteral("3"));
    EXPECT_EQ(shoppingcart.DiscountUnit, 1);
    EXPECT_EQ(shoppingcart.DiscountCheckoutText, QStringLiteral("You save"));
    EXPECT_EQ(shoppingcart.DiscountPopText, QStringLiteral("Save \"big\"\nnow"));
    EXPECT_EQ(shoppingcart.discountstart1, QStringLiteral("1"));
    EXPECT_EQ(shoppingcart.DiscountLevel1, QStringLiteral("2"));
    EXPECT_EQ(shoppingcart.DiscountUnit1, 1);
    // Never edited in this test: the loaded "20" has to survive the round trip through the window.
    EXPECT_EQ(shoppingcart.discountstart2, QStringLiteral("20"));
    EXPECT_EQ(shoppingcart.DiscountLevel2, QStringLiteral("4"));
    EXPECT_EQ(shoppingcart.DiscountUnit2, 0);
    EXPECT_EQ(shoppingcart.discountstart3, QStringLiteral("100"));
    EXPECT_EQ(shoppingcart.DiscountLevel3, QStringLiteral("1.2.3"));
    EXPECT_EQ(shoppingcart.DiscountUnit3, 1);

    // the next opening shows what was stored
    DiscountWin& again = open();
    EXPECT_TRUE(again.DiscountType3Button->isChecked());
    EXPECT_EQ(again.PopupMenu4->currentText(), QStringLiteral("$ off"));
    EXPECT_EQ(again.PopupMenu3->currentText(), QStringLiteral("% of order"));
}

// Stored settings that mark kinds 1 and 3 show kind 3; a Save keeps only that one.
TEST_F(DiscountWinTest, OneKindIsShownAndStored)
{
    // The window's buttons can show just one kind, so the stored flags true, false, true become
    // false, false, true after Save.
    shoppingcart.DiscountType1 = true;
    shoppingcart.DiscountType3 = true;
    DiscountWin& w = open();
    EXPECT_FALSE(w.DiscountType1button->isChecked());
    EXPECT_TRUE(w.DiscountType3Button->isChecked());
    w.SaveButton_Action();
    closed();
    EXPECT_FALSE(shoppingcart.DiscountType1);
    EXPECT_FALSE(shoppingcart.DiscountType2);
    EXPECT_TRUE(shoppingcart.DiscountType3);
}

// Cancel, Ctrl+W and the close box after edits store nothing; the next opening shows the stored settings.
TEST_F(DiscountWinTest, LeavingWithoutSaveStoresNothing)
{
    // A full copy, so a change to any setting that the comparison covers is noticed, not only to
    // the ones edited below.
    const ShoppingCart before = shoppingcart;
    for (const char* how : { "Cancel", "Ctrl+W", "close box" }) {
        SCOPED_TRACE(how);
        DiscountWin& w = open();
        QTest::mouseClick(w.DiscountBox, Qt::LeftButton);
        QTest::mouseClick(w.DiscountType2Button, Qt::LeftButton);
        w.DiscountLevelField->setText(QStringLiteral("99"));
        w.PopupMenu4->setCurrentIndex(1);
        // "Cancel" and "Ctrl+W" share their first letter, so the second one decides; "close box"
        // starts with a small c and falls through to the last branch.
        if (how[0] == 'C' && how[1] == 'a')
            QTest::mouseClick(w.PushButton1, Qt::LeftButton);
        else if (how[0] == 'C')
            QTest::keyClick(&w, Qt::Key_W, Qt::ControlModifier);
        else
            w.close();
        closed();
        EXPECT_TRUE(shoppingcart == before);
        DiscountWin& again = open();
        EXPECT_FALSE(again.DiscountBox->isChecked());
        EXPECT_EQ(again.DiscountLevelField->text(), QStringLiteral("10"));
        // Closes the second window so that the next round starts from a fresh one instead of being
        // handed this one.
        again.discard();
        closed();
    }
}

// Asking for the window while it is open shows the same window, unsaved edits and all; the numeric fields refuse
// letters.
TEST_F(DiscountWinTest, SecondOpeningShowsTheSameWindow)
{
    DiscountWin& w = open();
    QTest::mouseClick(w.DiscountBox, Qt::LeftButton);
    QTest::mouseClick(w.DiscountType3Button, Qt::LeftButton);
    // The tier fields take keys only with discounts on and kind 3 chosen, hence the two clicks
    // before. Keys arrive one by one: "1" is accepted, "x" refused, "5" appended, giving "15".
    QTest::keyClicks(w.discountStartfield1, QStringLiteral("1x5"));
    EXPECT_EQ(w.discountStartfield1->text(), QStringLiteral("15"));
    openDiscountWindow();
    // Compares addresses, so a new window with the same contents would fail.
    EXPECT_EQ(DiscountWin::instanceIfOpen(), &w);
    EXPECT_EQ(w.discountStartfield1->text(), QStringLiteral("15"));
}

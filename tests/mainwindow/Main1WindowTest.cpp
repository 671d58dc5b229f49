// The hidden product window's widgets, built offscreen: layout, what they show of the window's state and of the
// project, and what the user's actions on them do.

#include "support/ProductLists.h"
#include "ProductWindowsSupport.h"

#include "mainwindow/Main1Window.h"
#include "project/FactoryDefaults.h"
#include "support/WindowLayout.h"
#include "widgets/EditSelectAllField.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Gives each test a real window over the state from main1(), together with a known option table.
// shoppingcart is global, so the fixture keeps a copy and puts it back; otherwise an option table
// changed here would reach the tests that run later.
class Main1WindowTest : public ProductWindowsTest {
protected:
    void SetUp() override
    {
        ProductWindowsTest::SetUp();
        // The copy has to be taken before factoryOptions writes over the table.
        m_cart = shoppingcart;
        factoryOptions();
        installMain1Window();
    }
    void TearDown() override
    {
        // The order matters: close the window, take away the maker so that no new window is built,
        // then run the deferred deletes. Without an event loop deleteLater() does nothing until
        // those events are sent, and the old window would still be alive while the cart is
        // restored.
        closeMain1();
        setMain1ViewMaker({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shoppingcart = m_cart;
        ProductWindowsTest::TearDown();
    }

    // The option table of a new project.
    static void factoryOptions()
    {
        // Ten rows have factory names; rows 10 to 29 are nameless but still cost "0".
        for (size_t i = 0; i < 30; ++i) {
            shoppingcart.optionTable[i].name = i < 10 ? factoryOptionNames()[i] : QString();
            shoppingcart.optionTable[i].cost = QStringLiteral("0");
            shoppingcart.optionTable[i].shipping = QStringLiteral("0");
        }
    }
    // A project with an option table of its own: row i named "Size i", costing "i.50", shipping "1".
    static void ownOptions()
    {
        // The texts differ from row to row, as in "Size 12" costing "12.50", so a field bound to
        // the wrong row is noticed.
        for (size_t i = 0; i < 30; ++i) {
            shoppingcart.optionTable[i].name = QStringLiteral("Size %1").arg(i);
            shoppingcart.optionTable[i].cost = QStringLiteral("%1.50").arg(i);
            shoppingcart.optionTable[i].shipping = QStringLiteral("1");
        }
    }
    static Product product(const QString& name, const QString& options)
    {
        Product row;
        row.name = name;
        row.description = name + QStringLiteral(" long");
        row.shortDescription = name + QStringLiteral(" short");
        row.optionFlags = options;
        row.imagePath = QStringLiteral(" ");
        row.rotation = Rotation::None;
        // These lists are shorter than the six own rows: two names, two costs and one shipping
        // value. The tests rely on this to see that a save does not fill up what was left out.
        setOwnNames(row, QStringLiteral("Frame``Mat``"));
        setOwnCosts(row, QStringLiteral("12``3.5``"));
        setOwnShipping(row, QStringLiteral("2``"));
        return row;
    }
    // Returns the same array type as optionColumn, so a whole column is compared at once. The
    // overload below does the same for the number fields, whose arrays hold another pointer type.
    static std::array<QString, 30> texts(const std::array<EditSelectAllField*, 30>& fields)
    {
        std::array<QString, 30> out;
        for (size_t i = 0; i < 30; ++i)
            out[i] = fields[i]->text();
        return out;
    }
    static std::array<QString, 30> texts(const std::array<EditNumField*, 30>& fields)
    {
        std::array<QString, 30> out;
        for (size_t i = 0; i < 30; ++i)
            out[i] = fields[i]->text();
        return out;
    }
    // Sends the event straight to the field. The window is mostly hidden in these tests and a
    // hidden field cannot gain or lose the real focus, yet its clean-up on leaving has to run.
    static void leave(QWidget* field)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }

    ShoppingCart m_cart;
};

TEST_F(Main1WindowTest, BuiltInvisibleWithEveryControlInPlace)
{
    Main1Window* w = main1Window();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    // Qt sets this attribute on any explicit show() or hide(), so it also catches a window that
    // was shown for a moment and hidden again.
    EXPECT_FALSE(w->testAttribute(Qt::WA_WState_ExplicitShowHide)) << "nothing showed it";
    EXPECT_EQ(w->controlCount(), 226);
    EXPECT_EQ(w->size(), QSize(750, 580));
    EXPECT_EQ(w->minimumSize(), QSize(705, 540));
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" "));
    EXPECT_EQ(main1Window(), w) << "one window while the state lives";

    // Places are the layout's window coordinates, also on the pages and inside the rotation frame (the pages
    // take their places when the panel is first laid out).
    w->show();
    // The pages get their geometry only when the tab panel is laid out, which happens while these
    // events are processed; measured earlier, the controls on them would be off.
    QApplication::processEvents();
    // An index of -1 stands for a control that is not part of an array.
    struct Place {
        const char* name;
        int index;
        int left, top, width, height;
    };
    const Place places[] = {
        { "OrderBox", -1, 13, 34, 720, 173 },
        { "TabPanel1", -1, 13, 224, 473, 346 },
        { "PCanvas", -1, 510, 241, 215, 185 },
        { "fSpanPop", -1, 265, 7, 80, 20 },
        { "SaveButton1", -1, 597, 539, 126, 26 },
        { "NameField", -1, 247, 259, 130, 20 },
        { "descField", -1, 27, 341, 441, 135 },
        { "Bevel0", -1, 217, 542, 34, 20 },
        { "Bevel270", -1, 343, 542, 34, 20 },
        { "EXIFButton", -1, 440, 288, 30, 20 },
        { "OptionBox", 0, 39, 309, 20, 20 },
        { "OptionField", 9, 69, 534, 250, 20 },
        { "CostField", 12, 332, 359, 50, 20 },
        { "shipField", 29, 412, 534, 50, 20 },
        { "StaticTextx", 19, 68, 290, 80, 18 },
        { "iOptionBox", 5, 28, 416, 20, 20 },
        { "ishipField", 0, 417, 291, 50, 20 },
        { "dCostField", 0, 338, 473, 50, 20 },
        { "PushButton3", -1, 406, 544, 60, 18 },
    };
    for (const Place& p : places) {
        SCOPED_TRACE(ctl::key(p.name, p.index).toStdString());
        // Controls sit inside pages and frames, so geometry() would be relative to their parent.
        // mapTo adds the offsets up to the window, and the table can use one coordinate system
        // throughout.
        QWidget* c = w->control(QString::fromLatin1(p.name), p.index);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(QRect(c->mapTo(w, QPoint(0, 0)), c->size()), QRect(p.left, p.top, p.width, p.height));
    }
    // Arrays hold their members by index; the label array has no members 16 and 21.
    EXPECT_EQ(w->control("StaticTextx", 16), nullptr);
    EXPECT_EQ(w->control("StaticTextx", 21), nullptr);
    EXPECT_NE(w->control("GroupBoxx", 2), nullptr);
    // Bevel0 sits in the rotation frame, while Bevel90 sits directly on the first page. Moving
    // either to another parent would change what its coordinates are relative to.
    EXPECT_EQ(w->control("Bevel0")->parentWidget(), w->control("GroupBox1"));
    EXPECT_EQ(w->control("Bevel90")->parentWidget(), w->TabPanel1->widget(0));

    // The list: six columns of which only the name and the description show.
    EXPECT_EQ(w->OrderBox->columnCount(), 6);
    EXPECT_EQ(w->OrderBox->headerItem()->text(5), QStringLiteral("Rotation"));
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(w->OrderBox->isColumnHidden(c), c >= 2) << c;
    // The menu offers exactly its six items and starts on "10"; "Description" is in front.
    QStringList items;
    for (int i = 0; i < w->fSpanPop->count(); ++i)
        items << w->fSpanPop->itemText(i);
    EXPECT_EQ(items, Main1::spanItems());
    EXPECT_EQ(w->fSpanPop->currentText(), QStringLiteral("10"));
    EXPECT_EQ(w->TabPanel1->currentIndex(), 0);
    // The hidden page template holds the built-in one, split points included.
    const QString basic = qobject_cast<QLabel*>(w->control("Basichtml"))->text();
    EXPECT_TRUE(basic.contains(QStringLiteral("<!--ZippetBody  -->")));
    // The template's lines end in carriage returns. Had they been turned into line feeds on the
    // way, this count would be 0.
    EXPECT_EQ(basic.count(QLatin1Char('\r')), 19);
    // Only the "..." button and "Give All" have hover help.
    QStringList helped;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->toolTip().isEmpty())
            helped << c->objectName();
    }
    // Sorted so that the result does not depend on the order in which the controls were created.
    helped.sort();
    EXPECT_EQ(helped, (QStringList { "EXIFButton", "GiveAllButton" }));
}

// The second size is 50 wider and 20 higher than the first, and the checks after the loop run at
// that size. SaveButton1 moves from (597, 539) to (647, 559), by the full difference, while the
// panel only moves down and keeps its width and height.
TEST_F(Main1WindowTest, LayoutOfEveryPageAtItsSizeAndAfterAResize)
{
    Main1Window* w = main1Window();
    for (QSize size : { QSize(750, 580), QSize(800, 600) }) {
        SCOPED_TRACE(size.width());
        w->resize(size);
        for (int page = 0; page < 5; ++page) {
            SCOPED_TRACE(page);
            // Each page is brought to the front before it is measured, since its layout is settled
            // only once it is the current one.
            w->TabPanel1->setCurrentIndex(page);
            expectTextsFit(*w);
        }
    }
    EXPECT_EQ(w->OrderBox->size(), QSize(730, 155));
    // 730 * 0.4 = 292.
    EXPECT_EQ(w->OrderBox->columnWidth(0), 292); // 40%
    // Controls anchored to the right and bottom edges kept their distance to them.
    EXPECT_EQ(w->SaveButton1->geometry(), QRect(647, 559, 126, 26));
    EXPECT_EQ(w->TabPanel1->geometry(), QRect(13, 244, 473, 346));
}

TEST_F(Main1WindowTest, OptionRowsShowTheProjectsOptionTable)
{
    // Factory settings: the layout's own names, row 6 with its trailing blank; costs and shipping "0".
    Main1Window* w = main1Window();
    // The layout's name for row 6 ends in a blank and the table's does not. With factory settings
    // the window shows the layout's text, so the fields are compared with the layout and not with
    // the table.
    const std::array<QString, 30> layout = Main1::layoutOptionNames();
    EXPECT_EQ(texts(w->OptionField), layout);
    EXPECT_EQ(w->OptionField[6]->text(), QStringLiteral("8 x 10 "));
    EXPECT_EQ(w->OptionField[9]->text(), QStringLiteral("11 x 14"));
    EXPECT_TRUE(w->OptionField[10]->text().isEmpty());
    for (size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(w->CostField[i]->text(), QStringLiteral("0"));
        EXPECT_EQ(w->shipField[i]->text(), QStringLiteral("0"));
        EXPECT_TRUE(w->shipField[i]->isHidden());
        EXPECT_FALSE(w->OptionBox[i]->isChecked());
        EXPECT_TRUE(w->OptionBox[i]->text().isEmpty());
    }

    // A project's own table, and its products-per-page choice.
    closeMain1();
    // The old window is closed before the table changes, so the next main1Window() fills its rows
    // from the new values.
    ownOptions();
    prefs.spanpop = QStringLiteral("25");
    w = main1Window();
    EXPECT_EQ(texts(w->OptionField), shoppingcart.optionColumn(&ShoppingCart::TableOption::name));
    EXPECT_EQ(texts(w->CostField), shoppingcart.optionColumn(&ShoppingCart::TableOption::cost));
    EXPECT_EQ(texts(w->shipField), shoppingcart.optionColumn(&ShoppingCart::TableOption::shipping));
    EXPECT_EQ(w->fSpanPop->currentText(), QStringLiteral("25"));
}

TEST_F(Main1WindowTest, SaveCategoryLeavesProductsAndOptionsAsTheyWere)
{
    ownOptions();
    for (const char* name : { "Lamp", "Vase", "Bowl" })
        prefs.products.append(product(QString::fromLatin1(name), QStringLiteral("1") + QString(30, QLatin1Char('0'))));
    // Both copies are taken before the window is used; the test then compares the whole project
    // with them after a save without edits.
    const QList<Product> before = prefs.products;
    const ShoppingCart cart = shoppingcart;
    prefs.spanpop = QStringLiteral("3");

    Main1& m = main1();
    // The mirror is filled first, then the row is chosen and lb set to the same product. GetInfo
    // and recosts load its fields and option rows, and saving stores into the product in hand.
    m.ReBuildOrderBox();
    m.OrderBox.setListIndex(1);
    m.lb = 1;
    m.GetInfo();
    m.recosts(1);
    Main1Window* w = main1Window();
    EXPECT_EQ(w->OrderBox->topLevelItemCount(), 3);
    EXPECT_EQ(w->NameField->text(), QStringLiteral("Vase"));
    EXPECT_TRUE(w->OptionBox[0]->isChecked());
    EXPECT_EQ(w->iOptionField[1]->text(), QStringLiteral("Mat"));
    // The product has only two own costs, so the third row shows "0" in place of the missing one.
    EXPECT_EQ(w->iCostField[2]->text(), QStringLiteral("0"));

    QTest::mouseClick(w->SaveButton1, Qt::LeftButton);
    // The zeros shown for missing costs must not be stored, or "12``3.5``" would come back with
    // six entries and the products would differ.
    EXPECT_EQ(prefs.products, before);
    EXPECT_EQ(prefs.spanpop, QStringLiteral("3"));
    for (size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(shoppingcart.optionTable[i].name, cart.optionTable[i].name);
        EXPECT_EQ(shoppingcart.optionTable[i].cost, cart.optionTable[i].cost);
        EXPECT_EQ(shoppingcart.optionTable[i].shipping, cart.optionTable[i].shipping);
    }
    EXPECT_TRUE(testNotifier().messages.isEmpty());
    // The window closed: the next use makes a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The project still has its three products, but the mirror of a new window starts empty and is
    // filled only by ReBuildOrderBox.
    EXPECT_EQ(main1Window()->OrderBox->topLevelItemCount(), 0);

    // With factory settings the layout's "8 x 10 " is never written over the table's "8 x 10".
    closeMain1();
    factoryOptions();
    QTest::mouseClick(main1Window()->SaveButton1, Qt::LeftButton);
    // The field shows "8 x 10 " from the start, so a save that compared it with the table would
    // take the blank for an edit. Only what was changed since the window opened may be written.
    EXPECT_EQ(shoppingcart.optionTable[6].name, QStringLiteral("8 x 10"));
}

// Changes one thing of each kind, saves once, and checks both that each change arrived and that
// what lies next to it stayed the same.
TEST_F(Main1WindowTest, SaveCategoryStoresWhatWasChanged)
{
    ownOptions();
    prefs.products.append(product(QStringLiteral("Lamp"), QStringLiteral("1") + QString(30, QLatin1Char('0'))));
    prefs.products.append(product(QStringLiteral("Vase"), QStringLiteral("0000")));
    Main1& m = main1();
    m.ReBuildOrderBox();
    m.OrderBox.setListIndex(0);
    m.GetInfo();
    m.recosts(0);
    Main1Window* w = main1Window();

    w->OptionField[12]->setText(QStringLiteral("Poster"));
    w->CostField[13]->setText(QStringLiteral(" 9.75 "));
    // Ticking row 2 turns the leading "100" into "101". As the flags are now written anew, they
    // grow from 31 to 36 characters, 30 common and six own.
    w->OptionBox[2]->setChecked(true);
    w->iOptionField[0]->setText(QStringLiteral("Gold``Frame"));
    w->SDescField->setText(QStringLiteral("new short"));
    // findText gives -1 for an entry the menu does not have, which would clear the choice; the
    // text has to be one of the menu's six.
    w->fSpanPop->setCurrentIndex(w->fSpanPop->findText(QStringLiteral("30")));
    QTest::mouseClick(w->rotationButtons[1], Qt::LeftButton);
    QTest::mouseClick(w->SaveButton1, Qt::LeftButton);

    EXPECT_TRUE(testNotifier().messages.isEmpty());
    EXPECT_EQ(shoppingcart.optionTable[12].name, QStringLiteral("Poster"));
    EXPECT_EQ(shoppingcart.optionTable[13].cost, QStringLiteral("9.75")); // blanks trimmed
    EXPECT_EQ(shoppingcart.optionTable[13].name, QStringLiteral("Size 13"));
    EXPECT_EQ(prefs.spanpop, QStringLiteral("30"));
    // The product in hand: 30 common and six own flags; its own names without a separator inside one of them.
    EXPECT_EQ(prefs.products.at(0).optionFlags, QStringLiteral("101") + QString(33, QLatin1Char('0')));
    // The doubled backtick in "Gold``Frame" is cut to one. All six rows are written, so behind
    // "Mat" and its separator come four empty names with two backticks each, eight in all.
    EXPECT_EQ(ownNames(prefs.products.at(0)), QStringLiteral("Gold`Frame``Mat``") + QString(8, QLatin1Char('`')));
    // The own costs were not edited and keep their two entries although the names were rewritten:
    // each list is stored on its own.
    EXPECT_EQ(ownCosts(prefs.products.at(0)), QStringLiteral("12``3.5``"));
    // The two descriptions are separate too; only the edited one changes.
    EXPECT_EQ(prefs.products.at(0).shortDescription, QStringLiteral("new short"));
    EXPECT_EQ(prefs.products.at(0).description, QStringLiteral("Lamp long"));
    EXPECT_EQ(prefs.products.at(0).rotation, Rotation::Quarter);
    // The other product is not touched.
    EXPECT_EQ(prefs.products.value(1), product(QStringLiteral("Vase"), QStringLiteral("0000")));
    EXPECT_EQ(prefs.products.size(), 2);
}

TEST_F(Main1WindowTest, SaveRefusedWhileATickedRowLacksACost)
{
    prefs.products.append(product(QStringLiteral("Lamp"), QString()));
    Main1Window* w = main1Window();
    // Row 14 is on the second options page, tab index 2, because the description page is index 0.
    // The message counts from 1 and says 15.
    w->OptionBox[14]->setChecked(true);
    w->CostField[14]->setText(QString());
    w->OptionField[14]->setText(QStringLiteral("Poster"));
    QTest::mouseClick(w->SaveButton1, Qt::LeftButton);
    EXPECT_EQ(testNotifier().messages,
        QStringList { QStringLiteral("Please enter a Cost for all the options\rOption 15 is missing a cost") });
    EXPECT_EQ(w->TabPanel1->currentIndex(), 2);
    // The window is not shown, so no widget has the application's focus. focusWidget() on the
    // window still tells which field would get it.
    EXPECT_EQ(w->focusWidget(), w->CostField[14]);
    // The name was typed before the save, so an empty name in the table shows that the check runs
    // before anything is stored.
    EXPECT_TRUE(shoppingcart.optionTable[14].name.isEmpty()) << "nothing stored";
    EXPECT_EQ(main1Window(), w) << "the window stays";

    // "0.00" is a cost.
    w->CostField[14]->setText(QStringLiteral("0.00"));
    QTest::mouseClick(w->SaveButton1, Qt::LeftButton);
    // Still the one message of the refused save: the second save went through without adding
    // another.
    EXPECT_EQ(testNotifier().messages.size(), 1);
    EXPECT_EQ(shoppingcart.optionTable[14].name, QStringLiteral("Poster"));
    EXPECT_EQ(prefs.products.at(0).optionFlags, QString()) << "the pages never showed the product, so its flags stay";
}

// Cancel, or Escape in one of the window's fields, ends the window and stores nothing.
TEST_F(Main1WindowTest, CancelStoresNothing)
{
    // Each entry names a way out and the action that takes it, so both ways go through the same
    // checks.
    const std::pair<const char*, std::function<void(Main1Window&)>> ways[] = {
        { "Cancel", [](Main1Window& w) { QTest::mouseClick(w.cancelButton1, Qt::LeftButton); } },
        { "Escape", [](Main1Window& w) { QTest::keyClick(w.OptionField[0], Qt::Key_Escape); } },
    };
    // Inside the loop, leave is the action from the table and hides the fixture's leave(QWidget*).
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        // The table and the products are set anew for each way, so the second pass does not depend
        // on the first.
        ownOptions();
        prefs.products = { product(QStringLiteral("Lamp"), QStringLiteral("0")) };
        const QList<Product> before = prefs.products;
        Main1Window* w = main1Window();
        w->show();
        w->OptionField[0]->setText(QStringLiteral("changed"));
        w->OptionBox[0]->setChecked(true);
        // A QPointer becomes null when its object is destroyed, whereas the plain pointer w must
        // not be used after the deletes have run.
        const QPointer<Main1Window> alive(w);
        leave(*w);
        EXPECT_EQ(shoppingcart.optionTable[0].name, QStringLiteral("Size 0"));
        EXPECT_EQ(prefs.products, before);
        // The window is deleted with a delay, so it can still exist after the click; sending the
        // deferred deletes makes the next check meaningful.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull()) << "the window ended";
        // A new window reads the table again, so "Size 0" also shows that the typed text did not
        // live on in the window state.
        EXPECT_EQ(main1Window()->OptionField[0]->text(), QStringLiteral("Size 0"));
    }
}

TEST_F(Main1WindowTest, ReturnAndEnterPressNoButton)
{
    prefs.products.append(product(QStringLiteral("Lamp"), QStringLiteral("0")));
    Main1Window* w = main1Window();
    w->show();
    w->OptionField[3]->setFocus();
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter })
        QTest::keyClick(w->OptionField[3], key);
    // Save and Cancel both end the window, so the same window, still visible, means that neither
    // was pressed.
    EXPECT_EQ(main1Window(), w);
    EXPECT_TRUE(w->isVisible());
}

// A common row's box governs its cost and shipping fields, while the name can be edited at any
// time. A shipping field follows its box even while it is hidden.
TEST_F(Main1WindowTest, EachBoxEnablesOnlyTheFieldsOfItsRow)
{
    Main1Window* w = main1Window();
    for (size_t i = 0; i < 30; ++i) {
        EXPECT_FALSE(w->CostField[i]->isEnabled()) << i;
        EXPECT_FALSE(w->shipField[i]->isEnabled()) << i;
        EXPECT_TRUE(w->OptionField[i]->isEnabled()) << i;
    }
    // Rows 0, 9, 20 and 29 lie on the edges of their pages, where a binding that is off by one
    // would reach into the neighbouring page.
    for (size_t row : { 0, 9, 12, 20, 29 }) {
        SCOPED_TRACE(row);
        // setText works on a disabled field as well, since only the user's input is blocked; the
        // text must survive ticking and unticking.
        w->CostField[row]->setText(QStringLiteral("4.5"));
        w->OptionBox[row]->setChecked(true);
        for (size_t i = 0; i < 30; ++i) {
            EXPECT_EQ(w->CostField[i]->isEnabled(), i == row) << i;
            EXPECT_EQ(w->shipField[i]->isEnabled(), i == row) << i;
            EXPECT_TRUE(w->OptionField[i]->isEnabled()) << i;
        }
        // The tick has to reach the window state too, because CheckCosts and saving read it from
        // there.
        EXPECT_TRUE(main1().OptionBox[row]);
        w->OptionBox[row]->setChecked(false);
        EXPECT_FALSE(w->CostField[row]->isEnabled());
        EXPECT_FALSE(w->shipField[row]->isEnabled());
        EXPECT_EQ(w->CostField[row]->text(), QStringLiteral("4.5")) << "unticking keeps the text";
    }
    // The own option rows are not bound.
    for (size_t k = 0; k < 6; ++k) {
        // No box was ticked for these rows, and their fields are enabled all the same.
        EXPECT_TRUE(w->iCostField[k]->isEnabled());
        EXPECT_TRUE(w->ishipField[k]->isEnabled());
    }
    // Code that ticks a box moves the fields too; a hidden shipping field is in step when shown.
    main1().OptionBox[7] = true;
    // The members of the state are plain values, so setting one does not move a widget. Code that
    // changes them has to call stateChanged() for the window to follow.
    main1().stateChanged();
    EXPECT_TRUE(w->CostField[7]->isEnabled());
    EXPECT_TRUE(w->shipField[7]->isEnabled());
    prefs.indship = true;
    // The shipping mode is read again when the window is activated; setting prefs.indship alone
    // changes nothing on screen.
    w->Event_Activate();
    EXPECT_FALSE(w->shipField[7]->isHidden());
    EXPECT_TRUE(w->shipField[7]->isEnabled());
    EXPECT_FALSE(w->shipField[8]->isEnabled());
}

// The buttons come in pairs, "Check All" at page * 2 and "Remove All" right after it. Page 1
// therefore uses buttons 2 and 3 and governs rows 10 to 19.
TEST_F(Main1WindowTest, CheckAllAndRemoveAllPerPage)
{
    Main1Window* w = main1Window();
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        QTest::mouseClick(w->BevelButton[size_t(page * 2)], Qt::LeftButton); // "Check All"
        for (int i = 0; i < 30; ++i) {
            const bool on = i >= page * 10 && i < page * 10 + 10;
            EXPECT_EQ(w->OptionBox[size_t(i)]->isChecked(), on) << i;
            EXPECT_EQ(main1().OptionBox[size_t(i)], on) << i;
            EXPECT_EQ(w->CostField[size_t(i)]->isEnabled(), on) << i;
            EXPECT_EQ(w->shipField[size_t(i)]->isEnabled(), on) << i;
        }
        QTest::mouseClick(w->BevelButton[size_t(page * 2 + 1)], Qt::LeftButton); // "Remove All"
        // All 30 rows are expected to be off, not just this page's ten, because each earlier pass
        // removed its own ticks.
        for (size_t i = 0; i < 30; ++i) {
            EXPECT_FALSE(w->OptionBox[i]->isChecked()) << i;
            EXPECT_FALSE(w->CostField[i]->isEnabled()) << i;
        }
    }
    EXPECT_EQ(w->BevelButton[2]->text(), QStringLiteral("Check All"));
    EXPECT_EQ(w->BevelButton[3]->text(), QStringLiteral("Remove All"));
}

TEST_F(Main1WindowTest, CostFieldsTakeNumbersOnly)
{
    Main1Window* w = main1Window();
    // The cost field is enabled only while its row is ticked, and a disabled field takes no keys.
    w->OptionBox[3]->setChecked(true);
    EditNumField* cost = w->CostField[3];
    int beeps = 0;
    // The beeper is shared by all number fields and this one refers to a local variable, so it has
    // to be taken out again before the test returns. The checks in between are all EXPECTs, which
    // do not leave early.
    EditNumField::setBeeper([&beeps] { ++beeps; });

    struct Key {
        const char* before;
        Qt::Key key;
        const char* after;
        bool beep;
    };
    const Key keys[] = {
        { "1", Qt::Key_5, "15", false },
        { "1", Qt::Key_Period, "1.", false },
        { "12", Qt::Key_A, "12", true },
        { "12", Qt::Key_Minus, "12", true },
        { "12", Qt::Key_Backspace, "1", false },
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.after);
        beeps = 0;
        cost->setText(QString::fromLatin1(k.before));
        // Puts the cursor behind the text without selecting it, so a digit is appended and
        // Backspace removes the last character: "12" becomes "1".
        cost->end(false);
        QTest::keyClick(cost, k.key);
        EXPECT_EQ(cost->text(), QString::fromLatin1(k.after));
        // The window state follows each key, not only the moment the field is left.
        EXPECT_EQ(main1().CostField[3], QString::fromLatin1(k.after));
        EXPECT_EQ(beeps, k.beep ? 1 : 0);
    }
    // While typing, an empty field or a lone point is allowed, as either may become a number. On
    // leaving, text without a digit becomes "0", while "1." has one and stays.
    const std::pair<const char*, const char*> leaving[] = { { "", "0" }, { ".", "0" }, { "1.", "1." }, { "7", "7" } };
    for (const auto& [before, after] : leaving) {
        SCOPED_TRACE(before);
        cost->setText(QString::fromLatin1(before));
        leave(cost);
        EXPECT_EQ(cost->text(), QString::fromLatin1(after));
        EXPECT_EQ(main1().CostField[3], QString::fromLatin1(after));
    }
    // Pasted text that is not a number is refused.
    cost->setText(QStringLiteral("4"));
    // With the text selected, a paste that was let through would replace the "4" entirely, so the
    // unchanged value shows the refusal.
    cost->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("four"));
    cost->paste();
    EXPECT_EQ(main1().CostField[3], QStringLiteral("4"));
    EditNumField::setBeeper(nullptr);

    // Select All: the number field's own handler does nothing, a name field selects its text.
    cost->deselect();
    // The return value false says that the number field did not handle the command, and the
    // selection stays empty.
    EXPECT_FALSE(cost->EditSelectAll_Action());
    EXPECT_FALSE(cost->hasSelectedText());
    w->OptionField[0]->deselect();
    w->OptionField[0]->EditSelectAll_Action();
    EXPECT_EQ(w->OptionField[0]->selectedText(), QStringLiteral("4 x 6"));
}

TEST_F(Main1WindowTest, ShortDescriptionLosesItsLineEnds)
{
    Main1Window* w = main1Window();
    // setText does not filter, so the line end stays in the field until it is left. Both
    // characters then go without a blank in their place, which turns the two lines into "ab".
    w->SDescField->setText(QStringLiteral("a\r\nb"));
    leave(w->SDescField);
    EXPECT_EQ(w->SDescField->text(), QStringLiteral("ab"));
    EXPECT_EQ(main1().SDescField, QStringLiteral("ab"));
}

TEST_F(Main1WindowTest, ShippingColumnFollowsTheShippingMode)
{
    Main1Window* w = main1Window();
    // isHidden() is used since the window is never shown here: isVisible() would be false for
    // every control, whatever the shipping mode.
    const auto shown = [w] {
        int n = 0;
        for (const char* heading : { "StaticText3", "StaticText4", "StaticText9" })
            n += w->control(QString::fromLatin1(heading))->isHidden() ? 0 : 1;
        for (EditNumField* f : w->shipField)
            n += f->isHidden() ? 0 : 1;
        return n;
    };
    EXPECT_EQ(shown(), 0);
    prefs.indship = true;
    w->Event_Activate();
    // Three headings and 30 common fields.
    EXPECT_EQ(shown(), 33);
    EXPECT_TRUE(w->ishipField[0]->isHidden()) << "the own rows' shipping stays hidden";
    prefs.indship = false;
    w->Event_Activate();
    EXPECT_EQ(shown(), 0);
}

TEST_F(Main1WindowTest, ListShowsTheMirrorWithItsHiddenCells)
{
    Product lamp = product(QStringLiteral("Lamp"), QStringLiteral("1"));
    // Replaces the helper's shipping text with one that holds separators, so the cell has to
    // arrive whole and not split into its entries.
    setOwnShipping(lamp, QStringLiteral("ship``cell``8"));
    prefs.products.append(lamp);
    prefs.products.append(product(QStringLiteral("Vase"), QStringLiteral("0")));
    Main1& m = main1();
    m.ReBuildOrderBox();
    Main1Window* w = main1Window();
    // An ASSERT, because topLevelItem() gives a null pointer for a missing row and the checks
    // below use it at once.
    ASSERT_EQ(w->OrderBox->topLevelItemCount(), 2);
    EXPECT_EQ(w->OrderBox->topLevelItem(0)->text(0), QStringLiteral("Lamp"));
    EXPECT_EQ(w->OrderBox->topLevelItem(0)->text(1), QStringLiteral("Lamp long"));
    // The list has only six columns, so column 8 is not drawn; the item still carries the cell's
    // text.
    EXPECT_EQ(w->OrderBox->topLevelItem(0)->data(8, Qt::DisplayRole).toString(), QStringLiteral("ship``cell``8"));

    // Picking a row in the list is the mirror's selection; the guard keeps it on a product.
    w->OrderBox->setCurrentItem(w->OrderBox->topLevelItem(1));
    EXPECT_EQ(m.OrderBox.ListIndex(), 1);
    // Clearing the selection in the widget asks the mirror for -1. The guard answers with row lb,
    // which is 0, and the widget has to take that row back as its own selection.
    w->OrderBox->clearSelection();
    EXPECT_EQ(m.OrderBox.ListIndex(), 0);
    EXPECT_TRUE(w->OrderBox->topLevelItem(0)->isSelected());
}

TEST_F(Main1WindowTest, AFolderDroppedOnTheWindowIsImported)
{
    const QString folder = subFolder(QStringLiteral("dropped"));
    writePicture(QDir(folder), QStringLiteral("a.jpg"), 30, 20, "JPEG");
    writePicture(QDir(folder), QStringLiteral("b.png"), 30, 20);
    Main1Window* w = main1Window();
    // The drag events only keep a pointer to this object, so it has to outlive both of them.
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(folder) });
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    // Qt offers a drop only to a widget that accepted the drag entering it. The drop below is sent
    // directly, so a refusal would go unseen without this check.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    // The product from b.png is named "b.jpg": the import gives each product a name ending in
    // .jpg, whatever the type of its source.
    EXPECT_EQ(column(prefs.products, &Product::name), (QStringList { "a.jpg", "b.jpg" }));
    EXPECT_EQ(w->OrderBox->topLevelItemCount(), 2);
    // The import ends with its first product on show, so the fields and the preview are filled
    // without a row being picked.
    EXPECT_EQ(w->NameField->text(), QStringLiteral("a.jpg"));
    EXPECT_EQ(w->PCanvas->backdrop().size(), main1().PCanvas.size);
}

} // namespace

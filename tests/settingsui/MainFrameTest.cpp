// The site properties window as a whole: its category list and pages, opening, Save, Cancel and Ctrl+W, the
// enabling pairs and the layout of every page.

#include "MainTestSupport.h"

#include "settingsui/MainLayout.h"
#include "support/WindowLayout.h"

#include "widgets/WindowPlacement.h"
#include "widgets/WindowSeams.h"

#include <QScreen>

namespace {

// Helpers that read and work the category tree. The tests name rows by their text, so a renamed
// row has to be changed in their tables too.
class MainFrame : public MainWindowTest {
protected:
    // MatchRecursive is needed because most rows sit under a heading; without it only top-level
    // items would be found. Returns null when no row has this text, and the first one if several
    // do.
    static QTreeWidgetItem* row(Main& w, const QString& text)
    {
        const QList<QTreeWidgetItem*> found = w.ListBox1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // A real mouse event in the middle of the row, sent to the viewport because visualItemRect is
    // in viewport coordinates. Setting the current item would not do: pages turn on a click, not
    // on selection. The row must not be inside a collapsed heading, as it then has no rectangle.
    static void click(Main& w, QTreeWidgetItem* item)
    {
        const QRect place = w.ListBox1->visualItemRect(item);
        QTest::mouseClick(w.ListBox1->viewport(), Qt::LeftButton, {}, place.center());
    }
    // Lists the direct children whether or not the heading is expanded. An unknown heading gives
    // an empty list, through the test of h in the loop.
    static QStringList rowsUnder(Main& w, const QString& heading)
    {
        QStringList out;
        QTreeWidgetItem* h = row(w, heading);
        for (int i = 0; h && i < h->childCount(); ++i)
            out << h->child(i)->text(0);
        return out;
    }
    // itemBelow walks the rows as they are displayed and skips those under a collapsed heading,
    // which is how the collapse test sees the difference. It gives null after the last row, and
    // that ends the loop.
    static QStringList shownRows(Main& w)
    {
        QStringList out;
        for (QTreeWidgetItem* item = w.ListBox1->topLevelItem(0); item; item = w.ListBox1->itemBelow(item))
            out << item->text(0);
        return out;
    }
};

TEST_F(MainFrame, ANewWindowShowsOrderProcessing)
{
    Main& w = open();
    EXPECT_EQ(w.windowTitle(), "Format HTML and Cart Options");
    // (The test's screen is narrower than the window with its frame: the window fits it, and its controls scroll.)
    EXPECT_EQ(sizeOfControls(w), QSize(800, 600));
    // currentPage counts from 0, whereas showPageNumber and the page tables in these tests count
    // from 1.
    EXPECT_EQ(w.currentPage(), 0);
    EXPECT_EQ(w.SubMenuText->text(), "Order Processing");
    ASSERT_TRUE(w.ListBox1->currentItem());
    EXPECT_EQ(w.ListBox1->currentItem()->text(0), "Order Processing");
    EXPECT_TRUE(w.SaveButton1->isDefault());
    EXPECT_EQ(w.SaveButton1->text(), " Save");
    // isVisibleTo asks whether the control would show with its window, so the answer does not
    // depend on the window being on the screen.
    EXPECT_FALSE(w.fPopMenu->isVisibleTo(&w));
    // Left through its buttons and Ctrl+W; it can be minimised.
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
}

// Over the main window, on the screen: a window wider than the screen starts at its left edge; it never takes the
// main window's top-left corner, so the main window's title stays in sight.
TEST_F(MainFrame, OpensOverTheMainWindowOnTheScreen)
{
    QWidget mainWindow;
    mainWindow.setObjectName(QStringLiteral("Main4"));
    const QRect area = mainWindow.screen()->availableGeometry();
    // Placed away from the screen's corner, so that a window which merely opened at the top left
    // of the screen would be told apart from one that shares the main window's corner.
    mainWindow.setGeometry(area.left() + 130, area.top() + 90, 600, 500);
    mainWindow.show();
    Main& w = open();
    const QRect frame = w.frameGeometry();
    EXPECT_NE(frame.topLeft(), mainWindow.frameGeometry().topLeft());
    EXPECT_TRUE(frame.width() <= area.width() ? frame.left() >= area.left() && frame.right() <= area.right()
                                              : frame.left() == area.left());
    EXPECT_GE(frame.top(), area.top());
    EXPECT_LE(frame.bottom(), area.bottom());
    // Overlapping is enough here; exact centring cannot be asked for when the window has to be
    // moved to fit the screen.
    EXPECT_TRUE(frame.intersects(mainWindow.frameGeometry()));
}

TEST_F(MainFrame, ThreeControlsShowAHoverText)
{
    Main& w = open();
    QStringList withText;
    // Searches all descendants, so a hover text added to any control of the window fails this test
    // until it is listed.
    for (QWidget* c : w.findChildren<QWidget*>()) {
        if (!c->toolTip().isEmpty())
            withText << c->objectName();
    }
    // Sorted so that the order in which the controls were created does not matter. Capitals sort
    // before small letters, which puts fShowImageinCartURL last.
    withText.sort();
    EXPECT_EQ(withText, (QStringList { "GroupBoxX", "PushButton1", "fShowImageinCartURL" }));
    EXPECT_EQ(w.PushButton1->toolTip(), "Configure on submit fields");
    EXPECT_EQ(w.GroupBoxX.value(8)->toolTip(), "Enter a Title ");
    EXPECT_TRUE(w.fShowImageinCartURL->toolTip().startsWith("Put in the URL for this eStore."));
}

TEST_F(MainFrame, EachRowShowsItsPageAndAHeadingOnlyItsText)
{
    struct Case {
        const char* row;
        int page; // 0: a heading, the page stays
    };
    const Case cases[] = {
        { "Order Processing", 1 },
        { "Cart Details", 2 },
        { "Cart options 1", 3 },
        { "Cart options 2", 4 },
        { "Cart options 3", 5 },
        { "Discounts/Coupons", 22 },
        { "Billing", 6 },
        { "Shipping", 7 },
        { "Simple Login", 8 },
        { "Email a Friend", 21 },
        { "MYSQL Insert", 20 },
        { "Advanced", 9 },
        { "Themes", 10 },
        { "Page Properties", 11 },
        { "Meta tags", 12 },
        { "Tables", 13 },
        { "Fonts", 14 },
        { "CSS setup", 15 },
        { "Image options", 16 },
        { "Above Text", 17 },
        { "Below Text", 18 },
        { "Templates / Logo", 19 },
        { "HTML Setup", 0 },
        { "Cart Setup", 0 },
        { "Text Setup", 0 },
    };
    Main& w = open();
    // Carries the last page over to the headings. They come at the end of the table, after
    // "Templates / Logo" with page 19, so for all three the index must stay at 18 while the text
    // above the page changes to the heading.
    int expectedPage = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        QTreeWidgetItem* item = row(w, QString::fromLatin1(c.row));
        ASSERT_TRUE(item);
        click(w, item);
        if (c.page > 0)
            expectedPage = c.page;
        EXPECT_EQ(w.currentPage(), expectedPage - 1);
        EXPECT_EQ(w.SubMenuText->text(), c.row);
    }
}

TEST_F(MainFrame, KeyboardSelectionTurnsNoPage)
{
    Main& w = open();
    w.ListBox1->setFocus();
    // One step down from "Order Processing" moves the selection to "Cart Details", yet the page
    // and its title stay. Turning pages is bound to the click alone.
    QTest::keyClick(w.ListBox1, Qt::Key_Down);
    EXPECT_EQ(w.ListBox1->currentItem()->text(0), "Cart Details");
    EXPECT_EQ(w.currentPage(), 0);
    EXPECT_EQ(w.SubMenuText->text(), "Order Processing");
}

TEST_F(MainFrame, HeadingsCollapseAndExpandTheirRows)
{
    struct Case {
        const char* heading;
        QStringList rows;
        const char* followedBy; // the row right under the heading once collapsed
    };
    const Case cases[] = {
        { "Cart Setup",
            { "Order Processing", "Cart Details", "Cart options 1", "Cart options 2", "Cart options 3",
                "Discounts/Coupons", "Billing", "Shipping", "Simple Login", "Email a Friend", "MYSQL Insert",
                "Advanced" },
            "HTML Setup" },
        { "HTML Setup", { "Themes", "Page Properties", "Meta tags", "Tables", "Fonts", "CSS setup", "Image options" },
            "Text Setup" },
        { "Text Setup", { "Above Text", "Below Text" }, "Templates / Logo" },
    };
    Main& w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        const QString heading = QString::fromLatin1(c.heading);
        EXPECT_EQ(rowsUnder(w, heading), c.rows);
        w.ListBox1->collapseItem(row(w, heading));
        const QStringList collapsed = shownRows(w);
        // The row right under the heading. value() gives an empty string past the end, so a
        // heading that ended up last fails the comparison and does not read out of range.
        EXPECT_EQ(collapsed.value(collapsed.indexOf(heading) + 1), c.followedBy);
        // Expanded again before the next round, since the tree keeps its state and the later
        // headings are looked up in the same window.
        w.ListBox1->expandItem(row(w, heading));
        const QStringList expanded = shownRows(w);
        EXPECT_EQ(expanded.mid(expanded.indexOf(heading) + 1, c.rows.size()), c.rows);
    }
}

TEST_F(MainFrame, OpeningWritesNothingAndCancelCtrlWAndCloseDiscard)
{
    struct Case {
        const char* how;
        // A plain function pointer is enough, as the lambdas below capture nothing and get the
        // window as their argument.
        void (*leave)(Main&);
    };
    const Case cases[] = {
        { "Cancel", [](Main& w) { w.CancelButton1->click(); } },
        { "Ctrl+W",
            [](Main& w) {
                QApplication::setActiveWindow(&w);
                QTest::keyClick(&w, Qt::Key_W, Qt::ControlModifier);
            } },
        { "close box", [](Main& w) { w.close(); } },
        { "New or Load in the main window", [](Main&) { closeSitePropertiesWindow(); } },
    };
    // A project whose index name and thumbnail sizes are empty: the window fills in its defaults, but only Save
    // stores them.
    prefs.FileIndexName.clear();
    shoppingcart.CookieName = QStringLiteral("  ");
    // The whole project as one value, so an unexpected change anywhere is noticed, not just in the
    // fields edited below. It is taken once for all rounds, which works because no round saves.
    const QString before = project();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Main& w = open();
        EXPECT_EQ(w.IndexFileField->text(), "index");
        EXPECT_EQ(project(), before) << "opening writes nothing";
        // Edits on several pages, through a text, check boxes and a radio button, so that a
        // control which wrote straight to the project would show up.
        w.ftitle1field->setText(QStringLiteral("Item"));
        w.fsingleoptionBox->click();
        w.fphploginbox->click();
        w.fBI[3]->click();
        w.oRadioPaypal->click();
        w.PushButton5->click(); // the billing and shipping window is shown the boxes, not given them
        c.leave(w);
        settle();
        EXPECT_FALSE(isOpen());
        EXPECT_EQ(project(), before) << "nothing is stored";
        // A second window proves that the discarded text did not survive in the window's own state
        // either.
        Main& again = open();
        EXPECT_EQ(again.ftitle1field->text(), prefs.title1field) << "the next opening shows the stored settings";
        again.CancelButton1->click();
        settle();
    }
}

TEST_F(MainFrame, SaveStoresAndCloses)
{
    Main& w = open();
    w.ftitle1field->setText(QStringLiteral("Item"));
    w.SaveButton1->click();
    settle();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(prefs.title1field, "Item");
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

TEST_F(MainFrame, TheLastPageIsShownAgain)
{
    Main& w = open();
    // Page number 9 is index 8, "Advanced". The page is remembered even though the window is left
    // by Cancel, which discards the settings.
    w.showPageNumber(9);
    w.CancelButton1->click();
    settle();
    Main& again = open();
    EXPECT_EQ(again.currentPage(), 8);
    EXPECT_EQ(again.SubMenuText->text(), "Advanced");
    EXPECT_EQ(again.ListBox1->currentItem()->text(0), "Advanced");
}

TEST_F(MainFrame, EnablingPairsFollowTheirBoxes)
{
    Main& w = open();
    for (const settings::EnablingPair& pair : mainsettings::enablingPairs()) {
        SCOPED_TRACE(std::string(pair.box) + " -> " + pair.dependent);
        auto* box = find<QCheckBox>(w, QString::fromLatin1(pair.box));
        QWidget* dependent = w.form().control(QString::fromLatin1(pair.dependent));
        ASSERT_TRUE(box);
        ASSERT_TRUE(dependent);
        // Two clicks check both states whatever the box started with, and leave it as it was, so
        // one pair does not disturb the next.
        for (int turn = 0; turn < 2; ++turn) {
            box->click();
            EXPECT_EQ(dependent->isEnabled(), box->isChecked());
        }
    }
}

TEST_F(MainFrame, ALoadedBoxSetsItsDependents)
{
    // No box is clicked in this test: the enabling has to come from loading, which the clicks in
    // the test above cannot show.
    prefs.SalesBox = true;
    shoppingcart.ProcessFee = false;
    Main& w = open();
    for (QWidget* c :
        std::initializer_list<QWidget*> { w.PushButton4, w.StaticText34, w.StaticText35, w.fSalesTitle, w.fSalesValue })
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(w.ProcessFeeField->isEnabled());
    EXPECT_FALSE(w.StaticTextX.value(10)->isEnabled());
    EXPECT_TRUE(w.StaticText11->isEnabled()) << "the print button's label is bound to nothing";
}

TEST_F(MainFrame, EveryPageLaysOutWithinTheWindow)
{
    // Long stored captions of the billing boxes stand as the checkout page will show them.
    Main& w = open();
    w.show();
    // Lets the pending show and layout events run; sizes read before that could be out of date.
    QApplication::processEvents();
    for (int page = 1; page <= mainlayout::kPageCount; ++page) {
        SCOPED_TRACE(page);
        QWidget* scroll = w.TabPanel1->widget(page - 1);
        auto* area = qobject_cast<QAbstractScrollArea*>(scroll);
        ASSERT_TRUE(area);
        // The page's content is the direct child of the scroll area's viewport. The area itself
        // would tell nothing, because it scrolls whatever does not fit.
        QWidget* content = area->viewport()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(content);
        // childrenRect leaves out children that are hidden, so a control hidden at opening is not
        // measured by these two checks.
        EXPECT_LE(content->childrenRect().right(), mainlayout::kPageSize.width()) << "cut off at the right";
        EXPECT_LE(content->childrenRect().bottom(), mainlayout::kPageSize.height()) << "cut off at the bottom";
        windowlayout::expectChildrenFit(*content);
    }
    windowlayout::expectChildrenFit(w);
}

} // namespace

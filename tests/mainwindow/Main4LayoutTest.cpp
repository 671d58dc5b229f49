// The main window's layout: controls, captions, hover help, anchors, and a picture of the window.

#include "mainwindow/Main4TestSupport.h"

#include "mainwindow/ToolbarEP.h"
#include "widgets/ControlTable.h"
#include "support/WindowLayout.h"
#include "project/ShopletFile.h"

#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

// Drives the fixture's live window w and reads captions, geometry and state back from its widgets.
// The tests share the program's state with the window: they set prefs, App or the products first,
// then call the window method that shows them. After a resize, a tab change or a typed name,
// processEvents() runs before anything is measured, so pending layout work is done by then. The
// restart test is the one that destroys the window, and it points w at the new one before going
// on.
TEST_F(Main4Test, ControlsStartAsLaidOut)
{
    EXPECT_EQ(w->windowTitle(), "Kestrix Tarvel by KVR Design[*]"); // "[*]": the mark shown while changed
    EXPECT_EQ(w->findChild<QWidget*>("Main4Content")->size(), QSize(790, 640));
    EXPECT_EQ(w->AddTextButton->text(), "Add New Product");
    EXPECT_EQ(w->DeleteAllButton->text(), "Delete All");
    EXPECT_EQ(w->ADHOCBUTTON->text(), "Ad Hoc Products");
    EXPECT_EQ(w->ZCreateButton->text(), "Create");
    EXPECT_EQ(w->PushButton1->text(), "Select a Different Image");
    EXPECT_EQ(w->StaticTextx.value(0)->text(), "Select Output Folder:");
    EXPECT_EQ(w->StaticTextx.value(1)->text(), "with the shipping and costs amounts");
    EXPECT_EQ(w->TabPanel1->count(), 2);
    EXPECT_EQ(w->TabPanel1->tabText(0), "Description");
    EXPECT_EQ(w->TabPanel1->tabText(1), "Shopping Cart");
    EXPECT_EQ(w->TabPanel1->currentIndex(), 0);
    EXPECT_EQ(w->GroupBoxx.value(7)->title(), "Image Preview");
    EXPECT_EQ(w->GroupBoxx.value(0)->title(), "Total Cost");
    EXPECT_EQ(w->dollarField->text(), "$");
    EXPECT_TRUE(w->DollarBox->isChecked());
    EXPECT_FALSE(w->htmlBox->isChecked());
    EXPECT_FALSE(w->Canvas3->isVisible());
    EXPECT_EQ(w->startnUmberfield->text(), "1");
    EXPECT_EQ(w->OrderBox->rowCount(), 0);
    EXPECT_EQ(w->OrderBox->columnWidths(), "15%,70%,15%");
    EXPECT_EQ(w->PCanvas->size(), QSize(218, 242));
    // Milliseconds: once started, the timer fires a single time after ten seconds and has to be
    // started again for another.
    EXPECT_EQ(w->Timer1->interval(), 10000);
    EXPECT_TRUE(w->Timer1->isSingleShot());
    for (QToolButton* b :
        { w->DeleteBevelButton, w->DownBevelButton, w->LeftBevelButton, w->RightBevelButton, w->UpBevelButton }) {
        // With NoFocus neither Tab nor a click moves the focus to the button, so a click leaves it
        // in the field being edited.
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->objectName().toStdString();
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
        EXPECT_EQ(b->size(), QSize(35, 31));
    }
    // Each control bears its name.
    for (const char* name :
        { "OrderBox", "NameField", "descField", "CostField", "ShippingField", "ShippingText", "TotalCostText",
            "PCanvas", "dollarField", "DollarBox", "StaticText5", "ImagePathText", "VersionText", "msgText", "Canvas3",
            "SelectFolderButton", "htmlBox", "startnUmberfield", "ZCreateButton", "Toolbar1", "Timer1" }) {
        // Looks for a QObject, not a QWidget, because Timer1 is in the list and a timer is no
        // widget. The search goes by object name through all levels below the window, so it fails
        // if a control's name is lost even though its member pointer still works.
        EXPECT_NE(w->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    }
    // Opening the window changed nothing in the project.
    EXPECT_EQ(prefs.dollars, "$");
    EXPECT_FALSE(shoppingcart.CreateHTMLOnly);
    EXPECT_TRUE(prefs.products.isEmpty());
}

// The events are sent straight to each control, so the test needs no real mouse pointer and
// msgText can be read as soon as sendEvent() returns. Texts are compared exactly, including the
// space that ends the NameField help.
TEST_F(Main4Test, HoverHelpExplainsTheControlUnderTheMouse)
{
    const std::pair<QWidget*, const char*> table[] = {
        { w->SelectFolderButton, "Select the output folder" },
        { w->VersionText, "Current Version Number" },
        { w->AddTextButton, "Add products" },
        { w->DeleteAllButton, "Remove all products" },
        { w->OrderBox, "Product List" },
        { w->NameField, "The shopping cart product name " },
        { w->DollarBox, "Choose to show the currency symbol" },
        { w->dollarField, "Enter the currency symbol" },
        { w->descField, "The product description" },
        { w->CostField, "Item Cost" },
        { w->ShippingField, "Shipping value" },
        { w->startnUmberfield, "Enter a Product starting number" },
        { w->DeleteBevelButton, "Delete Product" },
        { w->DownBevelButton, "Move product down" },
        { w->LeftBevelButton, "View previous product" },
        { w->RightBevelButton, "View next product" },
        { w->UpBevelButton, "Move product Up" },
    };
    for (const auto& [control, help] : table) {
        SCOPED_TRACE(control->objectName().toStdString());
        // Starting from another message shows that entering a control replaces what the line
        // holds, rather than just filling an empty line.
        w->msgText->setText("Creating Preview ....");
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(control, &enter);
        EXPECT_EQ(w->msgText->text(), QString::fromLatin1(help));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(control, &leave);
        EXPECT_EQ(w->msgText->text(), "");
    }
    // Controls without help leave the line as it is.
    w->msgText->setText("kept");
    // Leave is sent as well as Enter, since clearing the line on leaving would lose a message
    // these controls never set. One check after the loop is enough: nothing here puts the text
    // back once a control has changed it.
    for (QWidget* control : std::initializer_list<QWidget*> {
             w->ZCreateButton, w->ADHOCBUTTON, w->PushButton1, w->htmlBox, w->PCanvas, w->TabPanel1 }) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(control, &enter);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(control, &leave);
    }
    EXPECT_EQ(w->msgText->text(), "kept");
}

// The version goes into the caption as it stands, not trimmed: "2.1.3 " gives "Version 2.1.3 "
// with its last space.
TEST_F(Main4Test, ActivationShowsTheVersion)
{
    App.CurrentVersionKVR = "2.1.3 ";
    w->Event_Activate();
    EXPECT_EQ(w->VersionText->text(), "Version 2.1.3 ");
}

TEST_F(Main4Test, GrowingTheWindowMovesTheAnchoredControls)
{
    // Copies taken before the resize, as the expected places below are worked out from them.
    const QRect list = w->OrderBox->geometry();
    const QRect tabs = w->TabPanel1->geometry();
    const QRect create = w->ZCreateButton->geometry();
    const QRect addButton = w->AddTextButton->geometry();
    const QRect select = w->SelectFolderButton->geometry();
    w->resize(w->width() + 100, w->height() + 100);
    QApplication::processEvents();
    // Adjusting by (0, 0, 100, 100) moves just the right and bottom edges, so the list stretches.
    // The controls below keep their size: the tabs follow the bottom edge, ZCreateButton both
    // edges, AddTextButton the right edge, and SelectFolderButton stays put.
    EXPECT_EQ(w->OrderBox->geometry(), list.adjusted(0, 0, 100, 100));
    EXPECT_EQ(w->TabPanel1->geometry(), tabs.translated(0, 100));
    EXPECT_EQ(w->ZCreateButton->geometry(), create.translated(100, 100));
    EXPECT_EQ(w->AddTextButton->geometry(), addButton.translated(100, 0));
    EXPECT_EQ(w->SelectFolderButton->geometry(), select);
}

// Every control lies inside its parent and no two sibling controls that hold text overlap, at the size the layout was
// made for and at the shortest size it takes on a short screen; the pictures are kept beside the test program for a
// look.
TEST_F(Main4Test, LayoutFitsWithoutOverlaps)
{
    // The flag has to be set before SetShipColumn(), which takes no argument. The list is then
    // laid out with its extra column, the fuller case.
    prefs.indship = true;
    w->SetShipColumn();
    addProducts({ textProduct("Blue mug", "A large blue mug", "12.50", "2"), textProduct("Cap", "Cap", "8", "1") });
    w->msgText->setText("The shopping cart product name ");
    QWidget* content = w->findChild<QWidget*>("Main4Content");
    ASSERT_NE(content, nullptr);
    // The height to take off: the content is 790 by 640 in the first case and 790 by 560 in the
    // second, with the same width.
    const struct {
        const char* picture;
        int shorter;
    } sizes[] = { { "main4-window", 0 }, { "main4-window-short", 80 } };
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.picture);
        // The round before ended on the second tab, so the first is chosen again before its
        // picture is taken.
        w->TabPanel1->setCurrentIndex(0);
        w->resize(w->sizeHint() - QSize(0, size.shorter));
        QApplication::processEvents();
        // Stops the test at any other size, since the checks below are about these two sizes
        // alone.
        ASSERT_EQ(content->size(), QSize(790, 640 - size.shorter)) << "the whole layout, nothing to scroll";
        const QDir dir(QString::fromLatin1(KESTRIX_BINARY_DIR));
        w->grab().toImage().save(dir.filePath(QString::fromLatin1(size.picture) + ".png"));
        w->TabPanel1->setCurrentIndex(1);
        QApplication::processEvents();
        w->grab().toImage().save(dir.filePath(QString::fromLatin1(size.picture) + "-cart.png"));

        // The controls of the table: children of the content, of a tab page or of a group.
        QList<QWidget*> controls;
        // findChildren() goes down all levels and also returns the inner parts of compound
        // widgets, such as a list's viewport. Keeping those with one of these direct parents
        // leaves the controls that the layout itself places.
        for (QWidget* c : content->findChildren<QWidget*>()) {
            const QWidget* parent = c->parentWidget();
            const QString parentName = parent ? parent->objectName() : QString();
            if (parent == content || parentName.startsWith("TabPanel1.") || parentName == "GroupBoxx")
                controls << c;
        }
        for (QWidget* c : controls) {
            // Both rectangles are in the parent's coordinates. In a parent 790 wide the last
            // column is 789, so a control at x 780 with width 20 reaches 799 and fails.
            const QRect inParent = c->parentWidget()->rect();
            EXPECT_TRUE(inParent.contains(c->geometry()))
                << c->objectName().toStdString() << " leaves " << c->parentWidget()->objectName().toStdString();
        }
        // Each cast gives null for another class. QAbstractButton takes in push buttons, tool
        // buttons and check boxes, while lists and plain canvases don't count as text.
        auto textual = [](QWidget* c) {
            return qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c)
                || qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QGroupBox*>(c);
        };
        // Controls on the tab page that isn't shown are not visible and are passed over below, so
        // each page has to be brought up in turn.
        for (int page = 0; page < 2; ++page) {
            w->TabPanel1->setCurrentIndex(page);
            QApplication::processEvents();
            for (QWidget* a : controls) {
                for (QWidget* b : controls) {
                    // Comparing addresses takes each pair once and leaves out a control paired
                    // with itself. The parents must match because geometries under different
                    // parents have different origins.
                    if (a >= b || a->parentWidget() != b->parentWidget() || !textual(a) || !textual(b)
                        || !a->isVisible() || !b->isVisible())
                        continue;
                    // Touching edges are allowed: a control whose last column is 99 doesn't
                    // intersect one that starts at 100, but sharing a single column counts.
                    EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                        << a->objectName().toStdString() << " overlaps " << b->objectName().toStdString();
                }
            }
        }
    }
}

// The window comes back at the size and place it had when it was closed: kept in the program's settings, never in the
// project. A place that is off the screen now comes back onto it, at the same size.
TEST_F(Main4Test, SizeAndPlaceAreKeptAcrossARestart)
{
    // The available area leaves out space the desktop reserves, such as a task bar.
    const QRect area = w->screen()->availableGeometry();
    // Both cases build on the minimum size, so the window can't refuse them as too small.
    const QSize least = w->minimumSize();
    const struct {
        const char* what;
        QRect set;
        bool samePlace;
    } cases[] = {
        { "on the screen", QRect(area.topLeft() + QPoint(4, 20), least + QSize(4, 24)), true },
        { "off the screen", QRect(area.bottomRight() + QPoint(400, 300), least + QSize(2, 2)), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w->setGeometry(c.set);
        QApplication::processEvents();
        // Read back from the window, since the window system may not grant exactly the geometry
        // asked for.
        const QRect closedAt = w->geometry();
        // Taken after the move and just before closing, so a difference later can only come from
        // the closing.
        const QString project = buildShopletText().value_or(QString());
        // Must come before close(), so that the answer is ready if closing asks about unsaved
        // changes.
        testNotifier().setNextAnswer(Notifier::Answer::DontSave);
        ASSERT_TRUE(w->close());
        // Shows just that the key exists; that its value is of use is shown by the reopened window
        // below.
        EXPECT_TRUE(QSettings().contains(QStringLiteral("Main4/geometry")));
        EXPECT_EQ(buildShopletText().value_or(QString()), project) << "the project holds no window place";
        // Destroys the window so that main4() has to make a new one, as a fresh start would. Until
        // the next line w points at a deleted object; area and closedAt are plain values and
        // outlive it.
        delete main4IfMade();
        w = &main4();
        w->show();
        QApplication::processEvents();
        EXPECT_EQ(w->size(), closedAt.size());
        if (c.samePlace) {
            EXPECT_EQ(w->geometry(), closedAt);
        }
        // The frame includes the title bar, so its top left corner lying in the area keeps the
        // window within reach. The right and bottom edges are checked only if the frame is no
        // larger than the area, as a larger one must stick out.
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(area.contains(frame.topLeft())) << frame.x() << "," << frame.y();
        EXPECT_TRUE(frame.width() > area.width() || frame.right() <= area.right());
        EXPECT_TRUE(frame.height() > area.height() || frame.bottom() <= area.bottom());
    }
}

// A long product name shows whole: the Name column takes the room it needs from the description, which keeps room of
// its own, with the per-product shipping column shown or not; a name too long for any room takes two fifths.
TEST_F(Main4Test, TheNameColumnHasRoomForTheNames)
{
    for (const bool ownShipping : { false, true }) {
        SCOPED_TRACE(ownShipping ? "own shipping column" : "no shipping column");
        prefs.indship = ownShipping;
        w->SetShipColumn();
        prefs.products.clear();
        addProducts(
            { textProduct("Lighthouse at dusk, framed 40x50", "d", "12", "1"), textProduct("Harbour", "d", "9", "1") });
        // The viewport's width is the room the columns share, without the list's frame or a scroll
        // bar beside it.
        const int total = w->OrderBox->viewport()->width();
        const QFontMetrics metrics(w->OrderBox->font());
        EXPECT_GT(w->OrderBox->columnWidth(OrderListBox::Name),
            metrics.horizontalAdvance(QStringLiteral("Lighthouse at dusk, framed 40x50")));
        windowlayout::expectItemsFit(*w->OrderBox);
        // Whole-number division: a list 503 wide must leave the description at least 100.
        EXPECT_GE(w->OrderBox->columnWidth(OrderListBox::Description), total / 5);
        prefs.products.clear();
        // Two hundred of a wide letter need far more than the list has, so the upper limit decides
        // the width.
        addProducts({ textProduct(QString(200, QLatin1Char('W')), "d", "12", "1") });
        // Multiplied before dividing: 503 * 2 / 5 is 1006 / 5, or 201, while 2 / 5 taken first
        // would be 0.
        EXPECT_EQ(w->OrderBox->columnWidth(OrderListBox::Name), total * 2 / 5);
        EXPECT_GE(w->OrderBox->columnWidth(OrderListBox::Description), total / 5);
        int sum = 0;
        for (int c = 0; c < w->OrderBox->columnCount(); ++c)
            sum += w->OrderBox->isColumnHidden(c) ? 0 : w->OrderBox->columnWidth(c);
        EXPECT_EQ(sum, total) << "the columns fill the list";
        // A short list gives the room back.
        prefs.products.clear();
        addProducts({ textProduct("Harbour", "d", "9", "1") });
        // Back to the 15% the column starts with, cut to a whole number: 503 * 0.15 is 75.45, so
        // 75.
        EXPECT_EQ(w->OrderBox->columnWidth(OrderListBox::Name), int(total * 0.15));
        // So does a name made short in its field, once the list has fitted its columns; a long one takes the room.
        addProducts({ textProduct("Pier", "d", "9", "1") });
        // The list now holds two short names, so a wider column can only come from the name typed
        // here. It counts once the field is left and the pending events have run.
        typeInto(w->NameField, QStringLiteral("Lighthouse at dusk, framed 40x50"));
        leaveField();
        QApplication::processEvents();
        EXPECT_GT(w->OrderBox->columnWidth(OrderListBox::Name),
            metrics.horizontalAdvance(QStringLiteral("Lighthouse at dusk, framed 40x50")));
        typeInto(w->NameField, QStringLiteral("Pier"));
        leaveField();
        QApplication::processEvents();
        // Holds because the other name, "Harbour", is short too; one long name left in the list
        // would keep the column wide.
        EXPECT_EQ(w->OrderBox->columnWidth(OrderListBox::Name), int(total * 0.15));
    }
}

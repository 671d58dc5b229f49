// The main window as a user drives it: showing products, editing fields and cells, totals, moving and deleting.

#include "support/ProductLists.h"
#include "mainwindow/Main4TestSupport.h"

#include "project/ProjectCommands.h"
#include "widgets/WindowSeams.h"

#include <QAbstractItemModel>
#include <QColorSpace>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QElapsedTimer>

#include <sys/stat.h>

#include <functional>
#include <optional>

TEST_F(Main4Test, AddedProductsFillTheListAndTheLastIsShown)
{
    addProducts({ textProduct("Mug", "A blue mug", "12.50", "2"), textProduct("Cap", "Red cap", "8", "1") });
    ASSERT_EQ(w->OrderBox->rowCount(), 2);
    const QStringList row1 = { w->OrderBox->cellText(1, 0), w->OrderBox->cellText(1, 1), w->OrderBox->cellText(1, 2),
        w->OrderBox->cellText(1, 3), w->OrderBox->cellText(1, 4) };
    EXPECT_EQ(row1, (QStringList { "Cap", "Red cap", "8", "1", "" }));
    EXPECT_TRUE(w->OrderBox->isColumnHidden(OrderListBox::Paths));
    EXPECT_EQ(w->NameField->toPlainText(), "Cap");
    EXPECT_EQ(w->descField->toPlainText(), "Red cap");
    EXPECT_EQ(w->CostField->text(), "8");
    EXPECT_EQ(w->ShippingField->text(), "1");
    EXPECT_EQ(w->OrderBox->selectedRow(), 1);
}

TEST_F(Main4Test, TotalsLineFollowsCostShippingAndCurrencySign)
{
    struct Case {
        const char* cost;
        const char* ship;
        const char* shipPlusCost;
        const char* total;
    };
    const Case cases[] = {
        { "20", "5", "$5 + $20", "$25.00" },
        { "10``12", "0", "$0 + $10", "$10.00" }, // a product with own options shows its price
        { "1,000", "", "$ + $1,000", "$1.00" }, // the comma ends the number
        { "2.5", "10", "$10 + $2.5", "$12.50" },
        { "abc", "x", "$x + $abc", "$0.00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cost);
        prefs.products.clear();
        addProducts({ textProduct("P", "d", c.cost, c.ship) });
        EXPECT_EQ(w->ShippingText->text(), c.shipPlusCost);
        EXPECT_EQ(w->TotalCostText->text(), c.total);
    }
    // Unticking "Show " drops the sign from the next display of a product.
    prefs.products.clear();
    addProducts({ textProduct("A", "a", "20", "5"), textProduct("B", "b", "1", "1") });
    w->DollarBox->click();
    EXPECT_FALSE(w->dollarField->isEnabled());
    EXPECT_FALSE(w->StaticTextx.value(1)->isEnabled());
    EXPECT_EQ(prefs.dollars, "");
    clickCell(0, OrderListBox::Name);
    EXPECT_EQ(w->ShippingText->text(), "5 + 20");
    EXPECT_EQ(w->TotalCostText->text(), "25.00");
    w->DollarBox->click();
    EXPECT_TRUE(w->dollarField->isEnabled());
    typeInto(w->dollarField, "EUR ");
    EXPECT_EQ(prefs.dollars, "EUR ");
    EXPECT_EQ(w->TotalCostText->text(), "EUR 25.00");
}

// A product that also has own options ("11.00``38.00") shows its price and shipping in the list and the fields, as
// the other products show theirs; a new price leaves the other options' amounts alone, and a joined text typed in
// sets them all.
TEST_F(Main4Test, AProductWithOwnOptionsShowsAndTakesItsPrice)
{
    prefs.indship = true;
    w->SetShipColumn();
    addProducts({ textProduct("Ethiopia", "d", "11.00``38.00", "2.00``4.50"), textProduct("Blend", "d", "8.50", "2") });
    EXPECT_EQ(w->OrderBox->cellText(0, OrderListBox::Cost), "11.00");
    EXPECT_EQ(w->OrderBox->cellText(0, OrderListBox::Shipping), "2.00");
    EXPECT_EQ(w->OrderBox->cellText(1, OrderListBox::Cost), "8.50");
    EXPECT_EQ(w->OrderBox->cellText(1, OrderListBox::Shipping), "2");
    clickCell(1, OrderListBox::Name);
    clickCell(0, OrderListBox::Name);
    EXPECT_EQ(w->CostField->text(), "11.00");
    EXPECT_EQ(w->ShippingField->text(), "2.00");
    EXPECT_EQ(column(prefs.products, &ownCosts), (QStringList { "11.00``38.00", "8.50" }));

    typeInto(w->CostField, "12.00");
    leaveField();
    typeInto(w->ShippingField, "3.00");
    leaveField();
    EXPECT_EQ(ownCosts(prefs.products.at(0)), "12.00``38.00");
    EXPECT_EQ(ownShipping(prefs.products.at(0)), "3.00``4.50");
    typeInto(w->CostField, "13``40``41");
    leaveField();
    EXPECT_EQ(ownCosts(prefs.products.at(0)), "13``40``41");
    EXPECT_EQ(prefs.products.at(0).price(), "13");

    // The same typed into the list's shipping cell: the cell then shows the shipping.
    clickCell(0, OrderListBox::Shipping);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    static_cast<QLineEdit*>(editor)->selectAll();
    QTest::keyClicks(editor, "5``6");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(ownShipping(prefs.products.at(0)), "5``6");
    EXPECT_EQ(w->OrderBox->cellText(0, OrderListBox::Shipping), "5");
}

TEST_F(Main4Test, LeavingAFieldStoresOnlyWhatWasTyped)
{
    prefs.indship = true;
    w->SetShipColumn();
    addProducts({ textProduct("Mug", "A mug", "12", "2"), textProduct("Cap", "A cap", "8", "1") });
    clickCell(0, OrderListBox::Name);
    const QList<Product> before = prefs.products;

    typeInto(w->NameField, "Big mug");
    leaveField();
    typeInto(w->descField, "A big blue mug");
    leaveField();
    typeInto(w->ShippingField, "1,250");
    leaveField();
    typeInto(w->CostField, "1,250.00");
    leaveField();

    Product expected = before.at(0);
    expected.name = "Big mug";
    expected.description = "A big blue mug";
    setOwnShipping(expected, "1250"); // leaving a field takes the commas out of the shipping
    setOwnCosts(expected, "1,250.00"); // the cost keeps them until a row is clicked
    EXPECT_EQ(prefs.products.at(0), expected);
    EXPECT_EQ(prefs.products.at(1), before.at(1));
    EXPECT_EQ(w->ShippingField->text(), "1250");
    EXPECT_EQ(w->OrderBox->cellText(0, OrderListBox::Name), "Big mug");
    EXPECT_EQ(w->TotalCostText->text(), "$1251.00");

    // A click on another row takes the commas out of the typed cost.
    clickCell(1, OrderListBox::Name);
    setOwnCosts(expected, "1250.00");
    EXPECT_EQ(prefs.products.at(0), expected);
    EXPECT_EQ(w->lb, 1);
    EXPECT_EQ(w->NameField->toPlainText(), "Cap");
}

// With 50,000 products every field left after an edit made the whole list anew, a row a product: 0.6 s of
// processor a Tab. Storing a product's field, by Tab, a click on another row or a product button, changes that
// product's row and no other; the list keeps its rows (kestrix-listbench times it).
TEST_F(Main4Test, StoringAFieldChangesOnlyThatProductsRow)
{
    QList<Product> products;
    for (int i = 0; i < 300; ++i)
        products << textProduct(QStringLiteral("Product %1").arg(i), "d", "1", "0");
    addProducts(products);
    clickCell(150, OrderListBox::Name);
    QAbstractItemModel* model = w->OrderBox->model();
    int made = 0; // rows made anew, or all of them dropped
    QSet<int> changed;
    QObject::connect(model, &QAbstractItemModel::rowsInserted,
        [&made](const QModelIndex&, int first, int last) { made += last - first + 1; });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved,
        [&made](const QModelIndex&, int first, int last) { made += last - first + 1; });
    QObject::connect(model, &QAbstractItemModel::modelReset, [&made] { made += 1000000; });
    QObject::connect(
        model, &QAbstractItemModel::dataChanged, [&changed](const QModelIndex& from, const QModelIndex& to) {
            for (int row = from.row(); row <= to.row(); ++row)
                changed.insert(row);
        });
    struct Step {
        const char* name;
        std::function<void()> store; // stores the typed name, which the row then shows
        int row;
    };
    const Step steps[] = {
        { "Tab", [this] { QTest::keyClick(w->NameField, Qt::Key_Tab); }, 150 },
        { "another field", [this] { w->CostField->setFocus(); }, 150 },
        { "a click on another row", [this] { clickCell(20, OrderListBox::Name); }, 150 },
        { "the next product's button", [this] { w->RightBevelButton->click(); }, 20 },
        { "the list", [this] { w->OrderBox->setFocus(); }, 21 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        typeInto(w->NameField, QStringLiteral("Renamed by %1").arg(QString::fromLatin1(step.name)));
        made = 0;
        changed.clear();
        step.store();
        QApplication::processEvents();
        EXPECT_EQ(
            prefs.products.at(step.row).name, QStringLiteral("Renamed by %1").arg(QString::fromLatin1(step.name)));
        EXPECT_EQ(w->OrderBox->cellText(step.row, OrderListBox::Name), prefs.products.at(step.row).name);
        EXPECT_EQ(made, 0);
        EXPECT_EQ(changed, QSet<int> { step.row });
        EXPECT_EQ(w->OrderBox->rowCount(), 300);
    }
    EXPECT_EQ(w->lb, 21);
    EXPECT_EQ(w->OrderBox->selectedRow(), 21);
}

TEST_F(Main4Test, ClickingMovingAndLeavingFieldsChangeNothingUntouched)
{
    addProducts({ textProduct("Mug", "Line one\nLine two", "1,000", "2,5"), textProduct("Cap", "cap", "10``12", "1``2"),
        textProduct("Hat", "", "", "") });
    const QList<Product> before = prefs.products;
    for (int row : { 0, 2, 1, 0, 1 }) {
        clickCell(row, OrderListBox::Name);
        w->NameField->setFocus();
        w->CostField->setFocus();
        w->ShippingField->setFocus();
        w->descField->setFocus();
        leaveField();
    }
    EXPECT_EQ(prefs.products, before);

    // Moving keeps all nine texts of both products; moving back restores the order.
    clickCell(1, OrderListBox::Name);
    w->DownBevelButton->click();
    EXPECT_EQ(prefs.products, (QList<Product> { before.at(0), before.at(2), before.at(1) }));
    EXPECT_EQ(w->lb, 2);
    EXPECT_EQ(w->OrderBox->selectedRow(), 2);
    w->UpBevelButton->click();
    EXPECT_EQ(prefs.products, before);
    EXPECT_EQ(w->lb, 1);
    w->RightBevelButton->click();
    w->LeftBevelButton->click();
    EXPECT_EQ(prefs.products, before);
}

TEST_F(Main4Test, EditingACellInPlaceReachesTheProductAtOnce)
{
    addProducts({ textProduct("Mug", "mug", "12", "2"), textProduct("Cap", "cap", "8", "1") });
    clickCell(0, OrderListBox::Name);
    clickCell(1, OrderListBox::Cost); // shows Cap and opens the cost cell's editor
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(w->OrderBox->isAncestorOf(editor));
    static_cast<QLineEdit*>(editor)->selectAll();
    QTest::keyClicks(editor, "1,500");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the list ends the edit on its next turn
    EXPECT_EQ(ownCosts(prefs.products.at(1)), "1500");
    EXPECT_EQ(w->CostField->text(), "1500");
    EXPECT_EQ(w->TotalCostText->text(), "$1501.00");
    // Leaving a field afterwards does not put the old cost back.
    w->NameField->setFocus();
    leaveField();
    EXPECT_EQ(ownCosts(prefs.products.at(1)), "1500");
    EXPECT_EQ(ownCosts(prefs.products.at(0)), "12");
}

TEST_F(Main4Test, NextAndPreviousWrapAround)
{
    addProducts({ textProduct("A", "a", "1", "1"), textProduct("B", "b", "1", "1"), textProduct("C", "c", "1", "1") });
    clickCell(2, OrderListBox::Name);
    w->RightBevelButton->click();
    EXPECT_EQ(w->lb, 0);
    EXPECT_EQ(w->NameField->toPlainText(), "A");
    w->LeftBevelButton->click();
    EXPECT_EQ(w->lb, 2);
    EXPECT_EQ(w->OrderBox->selectedRow(), 2);
    EXPECT_EQ(w->NameField->toPlainText(), "C");
    // Move up on the first and down on the last only write the fields back.
    w->RightBevelButton->click();
    const QList<Product> before = prefs.products;
    w->UpBevelButton->click();
    EXPECT_EQ(prefs.products, before);
    EXPECT_EQ(w->OrderBox->selectedRow(), 0);
    // No row selected: the buttons do nothing, not even the write-back.
    w->OrderBox->selectOneRow(-1);
    typeInto(w->NameField, "changed");
    w->RightBevelButton->click();
    EXPECT_EQ(w->lb, 0);
}

TEST_F(Main4Test, TypedEditsGoWithTheProductWhenAButtonIsPressed)
{
    addProducts({ textProduct("A", "a", "1", "1"), textProduct("B", "b", "1", "1") });
    clickCell(0, OrderListBox::Name);
    typeInto(w->NameField, "A2"); // the bevel buttons take no focus: the field is not left
    w->DownBevelButton->click();
    EXPECT_EQ(column(prefs.products, &Product::name), (QStringList { "B", "A2" }));
    EXPECT_EQ(column(prefs.products, &Product::shortDescription), (QStringList { "short B", "short A" }));
    EXPECT_EQ(w->lb, 1);
}

TEST_F(Main4Test, DeletingSelectsTheRowAbove)
{
    struct Case {
        int count;
        int deleted;
        int current;
    };
    const Case cases[] = { { 6, 0, 0 }, { 6, 1, 0 }, { 6, 5, 4 }, { 3, 2, 1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 products, row %2").arg(c.count).arg(c.deleted).toStdString());
        prefs.products.clear();
        QList<Product> products;
        for (int i = 0; i < c.count; ++i)
            products << textProduct(QString("P%1").arg(i), "d", "1", "1");
        addProducts(products);
        clickCell(c.deleted, OrderListBox::Name);
        w->DeleteBevelButton->click();
        ASSERT_EQ(prefs.products.size(), c.count - 1);
        EXPECT_FALSE(column(prefs.products, &Product::name).contains(QString("P%1").arg(c.deleted)));
        EXPECT_EQ(prefs.products.size(), c.count - 1);
        EXPECT_EQ(w->lb, c.current);
        EXPECT_EQ(w->OrderBox->selectedRow(), c.current);
        EXPECT_EQ(w->NameField->toPlainText(), prefs.products.at(c.current).name);
    }
}

TEST_F(Main4Test, DeletingTheOnlyProductEmptiesTheFieldsButNotTheTotals)
{
    addProducts({ textProduct("A", "a", "20", "5") });
    w->DeleteBevelButton->click();
    EXPECT_TRUE(prefs.products.isEmpty());
    EXPECT_EQ(w->NameField->toPlainText(), "");
    EXPECT_EQ(w->descField->toPlainText(), "");
    EXPECT_EQ(w->CostField->text(), "");
    EXPECT_EQ(w->TotalCostText->text(), "$25.00");
    // With no product a typed description goes nowhere and the field is emptied.
    typeInto(w->descField, "orphan");
    leaveField();
    EXPECT_EQ(w->descField->toPlainText(), "");
    EXPECT_TRUE(prefs.products.isEmpty());
}

TEST_F(Main4Test, DeleteAllEmptiesEverything)
{
    addProducts({ textProduct("A", "a", "20", "5"), textProduct("B", "b", "1", "1") });
    // Delete All asks first; No, and the default answer that Return gives, keep every product.
    for (const auto answer : { std::optional(Notifier::Answer::No), std::optional<Notifier::Answer>() }) {
        testNotifier().clear();
        if (answer)
            testNotifier().setNextAnswer(*answer);
        w->DeleteAllButton->click();
        EXPECT_EQ(testNotifier().questions, QStringList { "Delete all the products in the list?" });
        EXPECT_EQ(column(prefs.products, &Product::name), (QStringList { "A", "B" }));
        EXPECT_EQ(w->OrderBox->rowCount(), 2);
    }
    testNotifier().setNextAnswer(Notifier::Answer::Yes);
    w->DeleteAllButton->click();
    EXPECT_TRUE(prefs.products.isEmpty());
    EXPECT_TRUE(prefs.products.isEmpty());
    EXPECT_EQ(w->OrderBox->rowCount(), 0);
    EXPECT_EQ(w->lb, 0);
    EXPECT_EQ(w->NameField->toPlainText(), "");
    EXPECT_EQ(w->ShippingText->text(), "");
    EXPECT_EQ(w->TotalCostText->text(), "");
    // Typing after Delete All reaches no product.
    typeInto(w->NameField, "ghost");
    leaveField();
    EXPECT_TRUE(prefs.products.isEmpty());
    w->DeleteAllButton->click();
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

TEST_F(Main4Test, PreviewIsScaledToTheThumbnailHeight)
{
    const QString file = path("wide.png");
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(file));
    Product p = textProduct("Photo", "d", "1", "1");
    p.imagePath = file;
    addProducts({ p, textProduct("Text", "t", "1", "1") });
    clickCell(0, OrderListBox::Name);
    EXPECT_EQ(w->PCanvas->size(), QSize(133, 100));
    EXPECT_EQ(w->PCanvas->backdrop().size(), QSize(133, 100));
    EXPECT_EQ(prefs.holdPic.size(), QSize(133, 100));
    EXPECT_EQ(w->ImagePathText->text(), file);
    EXPECT_EQ(w->msgText->text(), "");
    // A text product empties the preview and the path line (it has no picture); the canvas keeps its size.
    clickCell(1, OrderListBox::Name);
    EXPECT_TRUE(w->PCanvas->backdrop().isNull());
    EXPECT_EQ(w->PCanvas->size(), QSize(133, 100));
    EXPECT_EQ(w->ImagePathText->text(), "");
    // A picture that is gone: the message, and the product's texts and its own path are still shown.
    QFile::remove(file);
    clickCell(0, OrderListBox::Name);
    EXPECT_EQ(testNotifier().messages, (QStringList { "Not an image file" }));
    EXPECT_EQ(w->NameField->toPlainText(), "Photo");
    EXPECT_TRUE(w->PCanvas->backdrop().isNull());
    EXPECT_EQ(w->ImagePathText->text(), file);
    clickCell(1, OrderListBox::Name);
    EXPECT_EQ(w->ImagePathText->text(), "");
    // A named pipe in its place kept the window waiting for good: it is refused at once, saying why.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    clickCell(1, OrderListBox::Name);
    testNotifier().clear();
    QElapsedTimer clock;
    clock.start();
    clickCell(0, OrderListBox::Name);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(testNotifier().messages,
        (QStringList {
            QStringLiteral("Not an image file\n\nThe file \"%1\" is a named pipe, not a file.").arg(file) }));
    EXPECT_EQ(w->NameField->toPlainText(), "Photo");
    EXPECT_EQ(w->ImagePathText->text(), file);
}

// The preview shows a photo of a wider colour space in the screen's sRGB, as browsers show it: not its stored numbers.
TEST_F(Main4Test, PreviewShowsAnAdobeRgbPhotoInTheScreensColours)
{
    const QString file = path("adobe.png");
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(qRgb(194, 62, 51));
    picture.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    ASSERT_TRUE(picture.save(file));
    Product p = textProduct("Photo", "d", "1", "1");
    p.imagePath = file;
    addProducts({ p });
    clickCell(0, OrderListBox::Name);
    const QImage shown = w->PCanvas->backdrop();
    ASSERT_FALSE(shown.isNull());
    const QColor expected = QColorSpace(QColorSpace::AdobeRgb)
                                .transformationToColorSpace(QColorSpace(QColorSpace::SRgb))
                                .map(QColor(194, 62, 51));
    const QColor seen = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    EXPECT_NEAR(seen.red(), expected.red(), 2);
    EXPECT_NEAR(seen.green(), expected.green(), 2);
    EXPECT_NEAR(seen.blue(), expected.blue(), 2);
    EXPECT_GT(seen.red(), 215); // far from the stored 194
}

TEST_F(Main4Test, SelectADifferentImageChangesOnlyThePath)
{
    const QString file = path("new.png");
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(file));
    addProducts({ textProduct("A", "a", "1", "1") });
    const Product before = prefs.products.at(0);
    choosers.files.enqueue(file);
    w->PushButton1->click();
    ASSERT_EQ(choosers.titles, (QStringList { "Select the new image to use for this product" }));
    Product expected = before;
    expected.imagePath = file;
    EXPECT_EQ(prefs.products.at(0), expected);
    EXPECT_EQ(w->PCanvas->size(), QSize(100, 50));
    // Cancelled: nothing changes.
    w->PushButton1->click();
    EXPECT_EQ(prefs.products.at(0), expected);
}

TEST_F(Main4Test, ArrowKeysReachingTheWindowMoveAndSelect)
{
    addProducts({ textProduct("A", "a", "1", "1"), textProduct("B", "b", "1", "1") });
    clickCell(0, OrderListBox::Name);
    EXPECT_FALSE(w->Event_KeyDown(Qt::Key_Down, QString()));
    EXPECT_EQ(column(prefs.products, &Product::name), (QStringList { "B", "A" }));
    EXPECT_FALSE(w->Event_KeyDown(0, QString(QChar(30)))); // the up arrow's character
    EXPECT_EQ(column(prefs.products, &Product::name), (QStringList { "A", "B" }));
    w->Event_KeyDown(Qt::Key_Right, QString());
    EXPECT_EQ(w->NameField->toPlainText(), "B");
}

TEST_F(Main4Test, ShippingColumnFollowsTheShippingMode)
{
    addProducts({ textProduct("A", "a", "1", "7") });
    EXPECT_TRUE(w->OrderBox->isColumnHidden(OrderListBox::Shipping));
    EXPECT_FALSE(w->ShippingField->isVisible());
    EXPECT_FALSE(w->ShippingField->isEnabled());
    prefs.indship = true;
    w->SetShipColumn();
    EXPECT_EQ(w->OrderBox->columnWidths(), "15%,60%,10%,15%");
    EXPECT_FALSE(w->OrderBox->isColumnHidden(OrderListBox::Shipping));
    EXPECT_TRUE(w->OrderBox->isColumnHidden(OrderListBox::Paths));
    EXPECT_TRUE(w->ShippingField->isVisible());
    EXPECT_TRUE(w->ShippingField->isEnabled());
    EXPECT_EQ(w->OrderBox->cellText(0, OrderListBox::Shipping), "7");
}

// The highlighted row is the product the fields show and the red X deletes, however the highlight moved: the
// list's arrow and page keys and its type-ahead select as a click does, and the keys keep working in the list.
TEST_F(Main4Test, KeyboardSelectionShowsAndDeletesTheHighlightedProduct)
{
    struct Case {
        const char* name;
        int start;
        std::function<void(QWidget*)> keys;
        int highlighted;
    };
    const Case cases[] = {
        { "Down", 0, [](QWidget* list) { QTest::keyClick(list, Qt::Key_Down); }, 1 },
        { "Down twice", 0,
            [](QWidget* list) {
                QTest::keyClick(list, Qt::Key_Down);
                QTest::keyClick(list, Qt::Key_Down);
            },
            2 },
        { "Up", 2, [](QWidget* list) { QTest::keyClick(list, Qt::Key_Up); }, 1 },
        { "Ctrl+End", 0, [](QWidget* list) { QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier); }, 3 },
        { "type-ahead", 0, [](QWidget* list) { QTest::keyClicks(list, "c"); }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.products.clear();
        addProducts({ textProduct("Apple", "a", "1", "1"), textProduct("Bread", "b", "2", "2"),
            textProduct("Cheese", "c", "3", "3"), textProduct("Dates", "d", "4", "4") });
        clickCell(c.start, OrderListBox::Name);
        QTest::keyClick(w->NameField, Qt::Key_End);
        QTest::keyClicks(w->NameField, "!"); // typed into the product shown
        w->OrderBox->setFocus();
        c.keys(w->OrderBox);
        const QStringList names = { "Apple", "Bread", "Cheese", "Dates" };
        ASSERT_EQ(w->OrderBox->selectedRow(), c.highlighted);
        EXPECT_TRUE(w->OrderBox->hasFocus());
        EXPECT_EQ(w->lb, c.highlighted);
        EXPECT_EQ(w->NameField->toPlainText(), names.at(c.highlighted));
        EXPECT_EQ(w->CostField->text(), QString::number(c.highlighted + 1));
        EXPECT_EQ(prefs.products.at(c.start).name, names.at(c.start) + "!") << "the typed name stays with its product";
        QStringList left = column(prefs.products, &Product::name);
        left.removeAt(c.highlighted);
        w->DeleteBevelButton->click();
        EXPECT_EQ(column(prefs.products, &Product::name), left);
    }
}

// The window title is marked while the project differs from its saved form.
TEST_F(Main4Test, TitleShowsUnsavedChanges)
{
    markProjectUnchanged();
    w->showProjectChanged();
    EXPECT_FALSE(w->isWindowModified());
    addProducts({ textProduct("A", "a", "20", "5") });
    w->showProjectChanged();
    EXPECT_TRUE(w->isWindowModified());
    markProjectUnchanged(); // as a save does
    w->showProjectChanged();
    EXPECT_FALSE(w->isWindowModified());
}

// Text typed into a product field counts as a change while the field is still being edited: the title shows it,
// and closing the window or loading another project asks to save it first instead of dropping it.
TEST_F(Main4Test, TextStillInAFieldIsOfferedForSaving)
{
    const std::pair<const char*, std::function<void()>> commands[] = {
        { "closing the window", [this] { EXPECT_FALSE(w->close()) << "Cancel keeps the window open"; } },
        { "Load", [] { projectLoad(); } },
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        addProducts({ textProduct("A", "a", "20", "5") });
        clickCell(0, OrderListBox::Name);
        markProjectUnchanged();
        const QString typed = QStringLiteral("typed before ") + QLatin1String(name);
        typeInto(w->descField, typed);
        ASSERT_TRUE(w->descField->hasFocus()) << "the field is not left";
        w->showProjectChanged();
        EXPECT_TRUE(w->isWindowModified());
        testNotifier().clear();
        testNotifier().setNextAnswer(Notifier::Answer::Cancel);
        command();
        EXPECT_EQ(testNotifier().questions, QStringList({ "Do you want to save the changes to your Shoplet?" }));
        EXPECT_EQ(prefs.products.value(0).description, typed);
    }
}

/*
 * Exercises the state behind the product window through main1(), without touching a widget. Tests
 * put products into prefs.products, copy them into the OrderBox mirror with ReBuildOrderBox, and
 * load one of them with GetInfo or recosts; edits travel back through SaveButton1_Action,
 * updateOrderBox or GiveAllButton_Action. main1() hands out one shared state until closeMain1 ends
 * it, so a test that loops over cases has to close it or reset what it changed. Messages meant for
 * the user collect in testNotifier(), where a test can compare the whole list.
 */
#include "ProductWindowsSupport.h"
#include "support/ProductLists.h"

namespace {

// A product turned by `rotation`, and nothing else.
Product turnedProduct(Rotation rotation)
{
    // No picture is written for this product, so a test that turns a preview with it has to put an
    // image into prefs.holdPic itself.
    Product product;
    product.rotation = rotation;
    return product;
}

// addPictureProduct only extends the project; the window state learns of the product when
// showProduct0 refills the mirror. Keep the two apart, as a test may want the product without a
// preview.
class Main1Test : public ProductWindowsTest {
protected:
    // Appends a product whose picture is a corner picture of w x h, returns its index.
    int addPictureProduct(const QString& name, int w, int h, const QString& rotation = QStringLiteral("0"))
    {
        // The file takes the product's name, so two products of the same name in one test would
        // point at the same picture.
        Product row;
        row.name = name;
        row.description = name + QStringLiteral(" long");
        row.shortDescription = name + QStringLiteral(" short");
        row.imagePath = writePicture(dir(), name + QStringLiteral(".png"), w, h);
        // The text is a count of quarter turns: "3" means 270 degrees clockwise. Text that is no
        // number becomes 0 in toInt() and so counts as "0".
        row.rotation = rotationOfQuarters(rotation.toInt());
        prefs.products.append(row);
        return int(prefs.products.size() - 1);
    }
    void showProduct0()
    {
        // The mirror has to be filled before a row can be selected, because setListIndex ignores a
        // row the list does not have. lb is set to 0 before the selection too, since the guard
        // falls back to row lb.
        main1().ReBuildOrderBox();
        main1().lb = 0;
        main1().OrderBox.setListIndex(0);
        main1().GetInfo();
    }
};

// The preview keeps the picture's proportions and fits four limits: the thumbnail height, 130
// rows, the picture's own height and a width of 200. Fractions are dropped: 300 x 100 becomes 200
// wide and 200 * 100 / 300 = 66 high, and 400 x 300 at 130 high becomes 173 wide. A side that
// would come to 0 is raised to 1.
TEST_F(Main1Test, PreviewSize)
{
    struct Case {
        int w, h, thumb, bw, bh;
    };
    const Case cases[] = {
        { 300, 100, 100, 200, 66 }, // wide and low: 200 wide
        { 400, 300, 100, 133, 100 }, { 400, 300, 200, 173, 130 }, // capped at 130 high
        { 80, 60, 100, 80, 60 }, // never higher than the picture
        { 1000, 1, 100, 200, 1 }, // a thin picture keeps one pixel
        { 50, 40, 0, 1, 1 }, // a thumbnail height of 0 still gives a picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1x%2 at %3").arg(c.w).arg(c.h).arg(c.thumb)));
        EXPECT_EQ(main1PreviewSize(QSize(c.w, c.h), c.thumb), QSize(c.bw, c.bh));
    }
}

TEST_F(Main1Test, GetInfoShowsPictureAndTextProducts)
{
    addPictureProduct(QStringLiteral("wide"), 300, 100);
    showProduct0();
    const Main1& m = main1();
    // Canvas, backdrop and held preview agree in size only because this product is not turned;
    // after a quarter turn prefs.holdPic would keep the unturned size.
    EXPECT_EQ(m.PCanvas.size, QSize(200, 66));
    EXPECT_EQ(m.PCanvas.backdrop.size(), QSize(200, 66));
    EXPECT_EQ(prefs.holdPic.size(), QSize(200, 66));
    EXPECT_EQ(m.HeightText, QStringLiteral("66 pixels"));
    EXPECT_EQ(m.WidthText, QStringLiteral("200 pixels"));
    EXPECT_EQ(m.NameField, QStringLiteral("wide"));
    EXPECT_EQ(m.descField, QStringLiteral("wide long"));
    EXPECT_EQ(m.SDescField, QStringLiteral("wide short"));
    EXPECT_EQ(m.SizeText, QStringLiteral("0 k"));
    EXPECT_TRUE(m.Bevel0);

    // A text product (path one blank): no preview, no message.
    prefs.products.clear();
    // The state is not closed between the two halves, so the null backdrop expected below also
    // shows that GetInfo drops the preview of the product shown before.
    Product text;
    text.name = QStringLiteral("Lamp");
    text.shortDescription = QStringLiteral("Brass");
    text.imagePath = QStringLiteral(" ");
    prefs.products.append(text);
    showProduct0();
    EXPECT_TRUE(main1().PCanvas.backdrop.isNull());
    EXPECT_EQ(main1().SDescField, QStringLiteral("Brass"));
    EXPECT_EQ(main1().focusedField, QStringLiteral("SDescField"));
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

TEST_F(Main1Test, FreshInstanceAfterClose)
{
    // Each member set here gets a value other than its starting one, so anything that outlived
    // closeMain1 would show up in the checks.
    main1().lb = 3;
    main1().incoming = QStringLiteral("/somewhere");
    main1().OptionBox[2] = true;
    Product row;
    row.name = QStringLiteral("x");
    main1().OrderBox.AddRow(row);
    closeMain1();
    const Main1& m = main1();
    EXPECT_EQ(m.lb, 0);
    EXPECT_TRUE(m.incoming.isEmpty());
    EXPECT_EQ(m.OrderBox.ListCount(), 0);
    // The import flags are 20 characters long although there are 30 common rows; the rows past the
    // end count as not ticked.
    EXPECT_EQ(m.importOptionFlags(), QString(20, QLatin1Char('0')));
    EXPECT_EQ(m.CostField,
        shoppingcart.optionColumn(&ShoppingCart::TableOption::cost)); // the costs of the project's option table
    EXPECT_FALSE(m.Visible);
}

// The guard answers in two ways. A row the list does not have leaves the selection alone, while -1
// or a row without a product sends it back to row lb, which is 0 in a fresh state. With 2 products
// and 3 rows, selecting row 2 passes the last product, index 1, and ends on row 0.
TEST_F(Main1Test, SelectionGuard)
{
    struct Case {
        const char* what;
        int products;
        int rows;
        int select;
        int expected;
    };
    const Case cases[] = {
        { "clearing the selection goes back to row lb", 3, 3, -1, 0 },
        { "the last product's row stays", 3, 3, 2, 2 },
        { "a row past the last product goes back to row lb", 2, 3, 2, 0 },
        { "a row the list does not have changes nothing", 3, 3, 7, 1 },
        { "rows without products: row 0 is past the end and stays", 0, 2, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closeMain1();
        prefs.products.clear();
        for (int i = 0; i < c.products; ++i) {
            Product row;
            row.name = QStringLiteral("p%1").arg(i);
            prefs.products.append(row);
        }
        Main1& m = main1();
        // Rows are added one by one instead of through ReBuildOrderBox, so their number can differ
        // from the number of products. value(i) gives a default product past the end, where at(i)
        // would stop the test.
        for (int i = 0; i < c.rows; ++i)
            m.OrderBox.AddRow(prefs.products.value(i));
        // Starting on row 1 tells "stays where it was" (1) apart from "goes back to row lb" (0).
        if (c.rows > 1)
            m.OrderBox.setListIndex(1); // the guard may move this one already (no products)
        m.OrderBox.setListIndex(c.select);
        EXPECT_EQ(m.OrderBox.ListIndex(), c.expected);
    }

    // Deleting all rows of a list with a selection ends without selection and without error.
    closeMain1();
    prefs.products.clear();
    Main1& m = main1();
    m.OrderBox.AddRow(Product());
    m.OrderBox.setListIndex(0);
    // lb is 0 here, but an emptied list has no row 0 to fall back to, so the selection has to end
    // at -1.
    m.OrderBox.DeleteAllRows();
    EXPECT_EQ(m.OrderBox.ListIndex(), -1);
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

// All four corners are compared because a mirrored picture has the same size as one turned by
// half. For one quarter clockwise the bottom left corner moves to the top left and the top left to
// the top right, which reads blue, red, yellow, green.
TEST_F(Main1Test, RotationTurnsThePreviewByPixelPosition)
{
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), yellow = qRgb(255, 255, 0);
    struct Case {
        const char* rotation;
        QSize canvas;
        QRgb topLeft, topRight, bottomLeft, bottomRight;
        int down;
    };
    // A 150 x 100 picture: previewed at 150 x 100 (thumbnail height 100), so the corners are exact pixels.
    const Case cases[] = {
        { "0", QSize(150, 100), red, green, blue, yellow, 0 },
        { "1", QSize(100, 150), blue, red, yellow, green, 1 }, // quarter turn clockwise
        { "2", QSize(150, 100), yellow, blue, green, red, 2 }, // half turn, not a mirror
        { "3", QSize(100, 150), green, yellow, red, blue, 3 }, // quarter turn counter-clockwise
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        closeMain1();
        prefs.products.clear();
        addPictureProduct(QStringLiteral("p"), 150, 100, QLatin1String(c.rotation));
        showProduct0();
        const Main1& m = main1();
        // This has to be an ASSERT: the pixel reads below use the size, and reading outside an
        // image gives no defined colour.
        ASSERT_EQ(m.PCanvas.size, c.canvas);
        // RGB32 pixels read back with full alpha, just as qRgb builds its values, so the colours
        // can be compared directly whatever format the backdrop has.
        const QImage shown = m.PCanvas.backdrop.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), c.canvas);
        const int w = shown.width(), h = shown.height();
        EXPECT_EQ(shown.pixel(0, 0), c.topLeft);
        EXPECT_EQ(shown.pixel(w - 1, 0), c.topRight);
        EXPECT_EQ(shown.pixel(0, h - 1), c.bottomLeft);
        EXPECT_EQ(shown.pixel(w - 1, h - 1), c.bottomRight);
        // The buttons are listed in the order of quarter turns, so the index equals the rotation
        // and exactly one of them may be down.
        const bool down[] = { m.Bevel0, m.Bevel90, m.Bevel180, m.Bevel270 };
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(down[b], b == c.down) << "button " << b;
        // The held preview itself is never turned.
        EXPECT_EQ(prefs.holdPic.size(), QSize(150, 100));
    }
}

TEST_F(Main1Test, RotationFitsATurnedPictureAndIgnoresOtherValues)
{
    // 200 x 60 held preview, turned counter-clockwise: 60 x 200, fitted to 30 x 100 at thumbnail height 100.
    prefs.holdPic = cornerPicture(200, 60);
    prefs.products << turnedProduct(Rotation::ThreeQuarters);
    Main1& m = main1();
    // The argument is a product's index, not a rotation: product 0 holds three quarters, and that
    // is what turns the preview. The 60 x 200 result is halved to reach 100 high, while the 100 x
    // 150 result of the test before keeps its size.
    m.SetRotation2(0);
    EXPECT_EQ(m.PCanvas.size, QSize(30, 100));
    EXPECT_EQ(m.PCanvas.backdrop.size(), QSize(30, 100));
    EXPECT_TRUE(m.Bevel270);

    // Out of range: nothing changes, no message.
    m.SetRotation2(-1);
    m.SetRotation2(4);
    EXPECT_TRUE(m.Bevel270);
    EXPECT_TRUE(testNotifier().messages.isEmpty());

    // "0" without a held preview is a failure of its own.
    prefs.holdPic = QImage();
    // The product is unturned, so the missing picture alone is behind the message.
    prefs.products = { turnedProduct(Rotation::None) };
    m.SetRotation2(0);
    EXPECT_EQ(testNotifier().messages, QStringList { "Error in Set Rotation2" });
}

// The width limit is three quarters of the screen's: 1024 * 3 / 4 = 768. The height follows with
// its fraction dropped, so 769 x 10 becomes 768 x 9, from 9.98.
TEST_F(Main1Test, PreviewWindowPictureLimit)
{
    struct Case {
        int w, h, screen, pw, ph;
    };
    const Case cases[] = {
        { 400, 300, 1024, 400, 300 }, // unscaled
        { 2000, 1000, 1024, 768, 384 }, // three quarters of the screen's width
        { 500, 3000, 1024, 500, 3000 }, // the height is not limited
        { 769, 10, 1024, 768, 9 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1x%2").arg(c.w).arg(c.h)));
        // The scaled picture and the size worked out from numbers alone must agree to the pixel; a
        // different rounding in one of the two would fail on the last case.
        EXPECT_EQ(previewWindowPicture(cornerPicture(c.w, c.h), c.screen).size(), QSize(c.pw, c.ph));
        EXPECT_EQ(previewWindowSize(QSize(c.w, c.h), c.screen), QSize(c.pw, c.ph)); // known from the header
    }
}

// Characters 0 to 29 belong to the common rows and those from 30 on to the own rows. In the 36
// character case the tail "010001" covers positions 30 to 35, so the ones at 31 and 35 tick own
// rows 1 and 5.
TEST_F(Main1Test, OptionPagesReadAMissingFlagAsZero)
{
    struct Case {
        const char* what;
        QString flags;
        QList<int> common; // ticked common rows
        QList<int> own; // ticked own rows
    };
    const Case cases[] = {
        { "a new product: 31 characters", QStringLiteral("1") + QString(30, QLatin1Char('0')), { 0 }, {} },
        { "an imported product: 20 characters", QStringLiteral("01") + QString(18, QLatin1Char('0')), { 1 }, {} },
        { "30 characters", QString(29, QLatin1Char('0')) + QLatin1Char('1'), { 29 }, {} },
        { "31 characters with the first own row", QString(30, QLatin1Char('0')) + QLatin1Char('1'), {}, { 0 } },
        { "36 characters", QStringLiteral("1") + QString(29, QLatin1Char('0')) + QStringLiteral("010001"), { 0 },
            { 1, 5 } },
        { "empty", QString(), {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs.products.clear();
        Product row;
        row.name = QStringLiteral("Lamp");
        row.optionFlags = c.flags;
        prefs.products.append(row);
        Main1& m = main1();
        // All boxes start ticked, so a row that recosts skipped for want of a flag would stay
        // ticked and fail.
        m.OptionBox.fill(true);
        m.iOptionBox.fill(true);
        m.recosts(0);
        for (int i = 0; i < 30; ++i)
            EXPECT_EQ(m.OptionBox[size_t(i)], c.common.contains(i)) << i;
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(m.iOptionBox[size_t(k)], c.own.contains(k)) << k;
        // Nothing shown is stored back as it was.
        m.SaveButton1_Action();
        // Saving must not pad the text: 20 characters stay 20, although the pages have 36 boxes.
        EXPECT_EQ(prefs.products.at(0).optionFlags, c.flags);
    }
}

// The six own names are stored as one text, each followed by two backticks, so a pair inside a
// name would push the later names down a row. A run is cut to one backtick. One at the end is
// dropped, because "ends`" plus the separator would split as "ends" and a next name starting with
// a backtick. One at the start is harmless, since splitting takes the separator's two first.
TEST_F(Main1Test, OwnOptionsCannotShiftEachOther)
{
    struct Case {
        const char* typed;
        const char* stored; // as the field reads again
    };
    const Case cases[] = {
        { "Gold``Frame", "Gold`Frame" },
        { "a```b", "a`b" },
        { "ends`", "ends" },
        { "`starts", "`starts" },
        { "one`tick", "one`tick" },
        { "``", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        prefs.products.clear();
        Product row;
        row.name = QStringLiteral("Lamp");
        prefs.products.append(row);
        Main1& m = main1();
        m.recosts(0);
        // Every row gets its own text, so a shift by one row shows in the neighbours of row 1.
        for (size_t k = 0; k < 6; ++k) {
            m.iOptionField[k] = QStringLiteral("name%1").arg(k);
            m.iCostField[k] = QStringLiteral("%1").arg(k + 1);
        }
        m.iOptionField[1] = QString::fromLatin1(c.typed);
        m.iCostField[1] = QString::fromLatin1(c.typed); // set by code around the field's filter
        m.SaveButton1_Action();
        // Six names, each closed by a separator, split into seven parts of which the last is
        // empty.
        EXPECT_EQ(ownNames(prefs.products.at(0)).split(QStringLiteral("``")).size(), 7);
        Main1& again = main1();
        again.recosts(0);
        EXPECT_EQ(again.iOptionField[1], QString::fromLatin1(c.stored));
        // A cost with nothing left reads back as "0", while an emptied name stays empty.
        EXPECT_EQ(again.iCostField[1], *c.stored ? QString::fromLatin1(c.stored) : QStringLiteral("0"));
        for (size_t k : { 0, 2, 3, 4, 5 }) {
            EXPECT_EQ(again.iOptionField[k], QStringLiteral("name%1").arg(k));
            EXPECT_EQ(again.iCostField[k], QStringLiteral("%1").arg(k + 1));
        }
        closeMain1();
    }
}

// CheckCosts returns true when a ticked row lacks a cost. A cost needs at least one digit and may
// have one decimal point and blanks around it; a sign, a letter or a second point makes it count
// as missing.
TEST_F(Main1Test, CheckCostsTakesAnyPlainNumber)
{
    struct Case {
        const char* cost;
        bool missing;
    };
    const Case cases[] = {
        { "0", false },
        { "0.00", false },
        { "5", false },
        { " 5 ", false },
        { "5.", false },
        { ".5", false },
        { "", true },
        { ".", true },
        { "abc", true },
        { "5abc", true },
        { "1.2.3", true },
        { "-2", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cost);
        closeMain1();
        testNotifier().clear();
        Main1& m = main1();
        // Index 25 lies on the third common page, which holds rows 20 to 29. The message counts
        // from 1 and so says 26, while the focused field keeps the index.
        m.CostField[25] = QString::fromLatin1(c.cost);
        EXPECT_FALSE(m.CheckCosts()) << "an unticked row is not checked";
        m.OptionBox[25] = true;
        EXPECT_EQ(m.CheckCosts(), c.missing);
        if (c.missing) {
            EXPECT_EQ(testNotifier().messages,
                QStringList { QStringLiteral("Please enter a Cost for all the options\rOption 26 is missing a cost") });
            EXPECT_EQ(m.TabPanel1, int(Main1::Common3));
            EXPECT_EQ(m.focusedField, QStringLiteral("CostField(25)"));
        }
        // The own rows come after the common ones.
        m.OptionBox[25] = false;
        // The common row still holds the same cost, so it had to be unticked first; otherwise it
        // would be the one reported.
        m.iOptionBox[2] = true;
        m.iCostField[2] = QString::fromLatin1(c.cost);
        testNotifier().clear();
        EXPECT_EQ(m.CheckCosts(), c.missing);
        if (c.missing) {
            EXPECT_EQ(testNotifier().messages,
                QStringList {
                    QStringLiteral("Please enter a Cost for all the options\rIndividual Option 3 is missing a cost") });
            EXPECT_EQ(m.TabPanel1, int(Main1::Individual));
            EXPECT_EQ(m.focusedField, QStringLiteral("iCostField(2)"));
        }
    }
}

// Each cell gets a text of its own, such as "p1 cell 3", so swapped columns or rows cannot go
// unnoticed. The numbers skip 5, the column of the rotation, which is not text.
TEST_F(Main1Test, ListRoundTripKeepsEveryCell)
{
    for (int i = 0; i < 3; ++i) {
        Product row;
        int c = 0;
        for (QString* cell : { &row.name, &row.description, &row.shortDescription, &row.optionFlags, &row.imagePath })
            *cell = QStringLiteral("p%1 cell %2").arg(i).arg(c++);
        // The rotations run from one to three quarters and leave out "none", since a lost rotation
        // could pass for that one.
        row.rotation = rotationOfQuarters(i + 1);
        c = 6;
        for (auto set : { &setOwnNames, &setOwnCosts, &setOwnShipping })
            set(row, QStringLiteral("p%1 cell %2").arg(i).arg(c++));
        prefs.products.append(row);
    }
    const QList<Product> before = prefs.products;
    Main1& m = main1();
    m.ReBuildOrderBox();
    EXPECT_EQ(m.OrderBox.Cell(2, ProductColumn::IndividualShip), QStringLiteral("p2 cell 8"));
    // updateOrderBox ends with row lb selected, hence the expected index 1 below.
    m.lb = 1;
    m.updateOrderBox();
    ASSERT_EQ(prefs.products.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(prefs.products.value(i), before.at(i)) << i;
    EXPECT_EQ(m.OrderBox.ListIndex(), 1);

    // A mirror that does not stand for the products one by one is refilled, not written over them.
    Product stray;
    stray.name = QStringLiteral("stray");
    m.OrderBox.AddRow(stray);
    // The mirror now has 4 rows for 3 products. Writing it back by position would bring the stray
    // row into the project.
    m.updateOrderBox();
    ASSERT_EQ(prefs.products.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(prefs.products.value(i), before.at(i)) << i;
    EXPECT_EQ(m.OrderBox.ListCount(), 3);

    // Nothing happens while a ticked row lacks a cost.
    m.OrderBox.setCell(0, ProductColumn::Name, QStringLiteral("renamed"));
    m.OptionBox[0] = true;
    m.CostField[0] = QString();
    m.updateOrderBox();
    // The old name shows that the cost check comes before any cell is written back.
    EXPECT_EQ(prefs.products.first().name, QStringLiteral("p0 cell 0"));
    EXPECT_EQ(testNotifier().messages.size(), 1);
}

// Only the first 30 characters are replaced in each product. Empty and one character flags grow to
// 30, and the third product keeps its "101010" behind them.
TEST_F(Main1Test, GiveAllKeepsEachProductsOwnFlags)
{
    const QString own = QStringLiteral("101010");
    const QStringList flags { QString(), QStringLiteral("1"), QString(30, QLatin1Char('1')) + own };
    for (const QString& f : flags) {
        Product row;
        row.name = QStringLiteral("p");
        row.optionFlags = f;
        prefs.products.append(row);
    }
    Main1& m = main1();
    m.ReBuildOrderBox();
    m.OptionBox[3] = true;
    m.CostField[3] = QStringLiteral(" 2.50 ");
    m.GiveAllButton_Action();
    const QString common = QStringLiteral("0001") + QString(26, QLatin1Char('0'));
    EXPECT_EQ(column(prefs.products, &Product::optionFlags), (QStringList { common, common, common + own }));
    // The mirror has to take the new flags as well, or the next updateOrderBox would write the old
    // ones back to the products.
    EXPECT_EQ(m.OrderBox.Cell(2, ProductColumn::Options), common + own);
    EXPECT_EQ(m.CostField[3], QStringLiteral("2.50"));
}

// A rotation button changes the window state and the shown preview at once, but the product only
// on saving. Its argument is the number of quarter turns, so 2 presses Bevel180.
TEST_F(Main1Test, RotationButtonsWaitForSave)
{
    Product row;
    row.name = QStringLiteral("p");
    row.imagePath = writePicture(dir(), QStringLiteral("p.png"), 150, 100);
    row.rotation = Rotation::None;
    prefs.products.append(row);
    Main1& m = main1();
    // Without a preview only the buttons change.
    m.rotationButton_Action(2);
    EXPECT_TRUE(m.Bevel180);
    EXPECT_FALSE(m.Bevel0);
    EXPECT_TRUE(m.PCanvas.backdrop.isNull());

    showProduct0();
    m.rotationButton_Action(1);
    EXPECT_EQ(m.PCanvas.size, QSize(100, 150));
    EXPECT_TRUE(m.Bevel90);
    EXPECT_FALSE(m.Bevel0 || m.Bevel180 || m.Bevel270);
    // The preview is already turned here while the project still holds the old rotation, so
    // leaving without saving has nothing to undo.
    EXPECT_EQ(prefs.products.first().rotation, Rotation::None);
    m.SaveButton1_Action();
    EXPECT_EQ(prefs.products.first().rotation, Rotation::Quarter);
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

} // namespace

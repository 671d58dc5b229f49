/*
 * Drives the add-products window with simulated clicks and keystrokes, then checks the rows that
 * land in prefs.products, what the window shows and what the main window is told. The fixture
 * swaps the file choosers for queues and the main-window link for two recording lambdas, so a test
 * enqueues a path, clicks, and reads back shown and raised. addText() returns the same window
 * while it is open and a fresh one after it has closed. A test that continues past a close must
 * therefore call addText() again and store the result in m_window, because w() dereferences that
 * pointer.
 */
#include "ProductWindowsSupport.h"

#include "mainwindow/AddText.h"
#include "project/ProductInsert.h"
#include "widgets/FileChoosers.h"

#include "widgets/EditSelectAllField.h"
#include "support/ProductLists.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QQueue>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

namespace {

// Answers the choosers from queues ("" = cancelled) and keeps what they were asked.
class QueuedChoosers : public FileChoosers {
public:
    QString chooseFolder(const QString& title, const QString& acceptCaption, const QString& startFolder) override
    {
        // Joins the three arguments with bars so that one string comparison covers them all, as in
        // "Select the folder of images|Select Folder|" followed by the start folder.
        asked << title + QLatin1Char('|') + acceptCaption + QLatin1Char('|') + startFolder;
        // dequeue() needs a non-empty queue, so the check comes first; a test that enqueues
        // nothing gets the answer of a cancelled chooser.
        return folders.isEmpty() ? QString() : folders.dequeue();
    }
    QString chooseOpenFile(const QString&, const QString&, const QStringList& nameFilters) override
    {
        // Replaced on each call, unlike asked, which grows: only the filters of the latest file
        // chooser can be read back.
        filters = nameFilters;
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QQueue<QString> folders;
    QQueue<QString> files;
    QStringList asked;
    QStringList filters;
};

class AddTextTest : public ProductWindowsTest {
protected:
    void SetUp() override
    {
        ProductWindowsTest::SetUp();
        // The choosers are a member of the fixture, so this pointer must be withdrawn in TearDown
        // before the fixture is destroyed.
        setFileChoosers(&m_choosers);
        MainWindowLink link;
        // Records the row instead of showing it. The value -1 is recorded like any other, which is
        // how a test sees that no product was selected.
        link.showProduct = [this](int index) { shown << index; };
        link.raise = [this] { ++raised; };
        setMainWindowLink(link);
        m_window = &addText();
        m_window->show();
    }
    // Order matters: the window goes first, then deletions still pending, and only then are the
    // fake choosers withdrawn and the base fixture taken down.
    void TearDown() override
    {
        // m_window turns null by itself when the window is destroyed, so a window that has already
        // gone is not deleted twice.
        if (m_window)
            delete m_window.data();
        // Closed windows may still be waiting for a deferred delete. No event loop runs between
        // tests, so the pending deletions are delivered here by hand, for all receivers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setFileChoosers(nullptr);
        ProductWindowsTest::TearDown();
    }

    // Valid only while the window object exists; after a close, assign m_window anew before
    // calling this.
    AddText& w() { return *m_window; }
    // Sends real key events, so the text is added to what the field holds already. An empty string
    // sends no keys and leaves that field alone.
    void type(const QString& name, const QString& desc)
    {
        QTest::keyClicks(w().NameField, name);
        QTest::keyClicks(w().DescField, desc);
    }
    // A closed window is either destroyed already or still allocated and marked closed. The null
    // check has to come first, since isClosed() needs an object.
    bool closed() { return !m_window || m_window->isClosed(); }

    QueuedChoosers m_choosers;
    QPointer<AddText> m_window;
    // Rows passed to showProduct, in order of the calls. Tests that loop over cases clear it each
    // round so that exactly one entry is expected.
    QList<int> shown;
    int raised = 0;
};

TEST_F(AddTextTest, OpensCentredInTextMode)
{
    EXPECT_EQ(w().windowTitle(), QStringLiteral("Add Text, Image, Folder"));
    EXPECT_EQ(w().size(), QSize(549, 343));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Both halves are integer divisions: 549 / 2 is 274 and 343 / 2 is 171, so a screen of 1920 x
    // 1080 puts the window at (686, 369). The position uses the whole screen, not the area left
    // free by panels.
    EXPECT_EQ(w().pos(), QPoint(screen.width() / 2 - 549 / 2, screen.height() / 2 - 343 / 2));
    EXPECT_TRUE(w().TextRadio->isChecked());
    EXPECT_TRUE(w().NameField->text().isEmpty());
    EXPECT_TRUE(w().DescField->toPlainText().isEmpty());
    EXPECT_FALSE(w().checkbox1->isChecked());
    EXPECT_FALSE(w().CheckBox2->isChecked());
    EXPECT_TRUE(w().PCanvas->pixmap().isNull());
    EXPECT_TRUE(w().ProductName.isEmpty());
    EXPECT_TRUE(w().paths1.isEmpty());
    // A second use finds the same window.
    EXPECT_EQ(&addText(), m_window.data());
}

// Each mode enables just its own control: the image button, the folder button or the name field.
// The Enter key's default button moves along with it.
TEST_F(AddTextTest, ModesEnableTheirControls)
{
    struct Case {
        // Pointers to members let one loop reach a different radio button and default button per
        // case without naming the widgets again.
        QRadioButton* AddText::*radio;
        bool image, folder, name;
        QPushButton* AddText::*defaultButton;
    };
    const Case cases[] = {
        { &AddText::ImageRadio, true, false, false, &AddText::ImageButton },
        { &AddText::FolderRadio, false, true, false, &AddText::FolderButton },
        { &AddText::TextRadio, false, false, true, nullptr },
    };
    // Text is the mode the window opens in, so it comes last; that way each click really changes
    // the mode.
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable((w().*c.radio)->text()));
        QTest::mouseClick(w().*c.radio, Qt::LeftButton);
        EXPECT_TRUE((w().*c.radio)->isChecked());
        EXPECT_EQ(w().ImageButton->isEnabled(), c.image);
        EXPECT_EQ(w().FolderButton->isEnabled(), c.folder);
        EXPECT_EQ(w().NameField->isEnabled(), c.name);
        // For Text mode defaultButton is null, which equals neither member, so both buttons are
        // expected not to be the default.
        EXPECT_EQ(w().ImageButton->isDefault(), c.defaultButton == &AddText::ImageButton);
        EXPECT_EQ(w().FolderButton->isDefault(), c.defaultButton == &AddText::FolderButton);
    }
}

// Each box puts the name and a carriage return in front of its own description. With a box off,
// that description is just the typed text, so "Brass" reaches both fields even when neither box is
// set.
TEST_F(AddTextTest, TypedDescriptionReachesTheLongDescription)
{
    struct Case {
        bool shortBox, longBox;
        const char* sdesc;
        const char* desc;
    };
    const Case cases[] = {
        { false, false, "Brass", "Brass" },
        { true, false, "Lamp\rBrass", "Brass" },
        { false, true, "Brass", "Lamp\rBrass" },
        { true, true, "Lamp\rBrass", "Lamp\rBrass" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(QStringLiteral("boxes %1 %2").arg(c.shortBox).arg(c.longBox)));
        // Starts each case with an empty list, so that the new product is row 0 and first() is the
        // one under test.
        prefs.products.clear();
        shown.clear();
        // The first round gets the window opened by SetUp; later rounds need a new one because
        // Insert - Close closed the last.
        m_window = &addText();
        m_window->show();
        type(QStringLiteral("Lamp"), QStringLiteral("Brass"));
        w().checkbox1->setChecked(c.shortBox);
        w().CheckBox2->setChecked(c.longBox);
        QTest::mouseClick(w().ICButton, Qt::LeftButton);

        // An assertion rather than an expectation: the lines below call first(), which must not
        // run on an empty list.
        ASSERT_EQ(column(prefs.products, &Product::name), QStringList { "Lamp" });
        EXPECT_EQ(prefs.products.first().shortDescription, QLatin1String(c.sdesc));
        EXPECT_EQ(prefs.products.first().description, QLatin1String(c.desc));
        EXPECT_EQ(prefs.products.first().imagePath, QString());
        // A product typed here gets flags that start with 1, whereas a folder import writes twenty
        // zeros; the two ways of adding must not be merged carelessly.
        EXPECT_EQ(prefs.products.first().optionFlags, QStringLiteral("1000000000000000000000000000000"));
        EXPECT_EQ(prefs.products.first().rotation, Rotation::None);
        EXPECT_EQ(ownNames(prefs.products.first()), QString());
        EXPECT_EQ(ownCosts(prefs.products.first()), QStringLiteral("0"));
        EXPECT_EQ(ownShipping(prefs.products.first()), QStringLiteral("0"));
        EXPECT_EQ(shown, QList<int> { 0 });
        EXPECT_TRUE(closed()); // Insert - Close closes the window
    }
}

// The carriage return after the name is written even when no description follows it. The long
// description stays empty because its own box is off.
TEST_F(AddTextTest, EmptyDescriptionWithTheNameInTheShortDescription)
{
    type(QStringLiteral("Lamp"), QString());
    w().checkbox1->setChecked(true);
    QTest::mouseClick(w().ICButton, Qt::LeftButton);
    EXPECT_EQ(column(prefs.products, &Product::shortDescription), QStringList { "Lamp\r" });
    EXPECT_EQ(column(prefs.products, &Product::description), QStringList { "" });
}

// The picked file supplies the name, the stored path and the preview, while the description is
// still typed by hand. The second half shows that the mode at the time of the insert decides
// whether the picture is used.
TEST_F(AddTextTest, ImageProductFromTheChosenPicture)
{
    const QString picture = writePicture(dir(), QStringLiteral("rose garden.png"), 300, 100);
    m_choosers.files.enqueue(picture);
    QTest::mouseClick(w().ImageRadio, Qt::LeftButton);
    QTest::mouseClick(w().ImageButton, Qt::LeftButton);

    EXPECT_EQ(w().NameField->text(), QStringLiteral("rose garden.png"));
    EXPECT_FALSE(w().NameField->isEnabled());
    EXPECT_EQ(w().ProductName, QStringLiteral("rose garden.png"));
    EXPECT_EQ(w().paths1, QFileInfo(picture).absoluteFilePath());
    // A picture of 300 x 100 is cut to the preview width of 200; its height becomes 100 * 200 /
    // 300 = 66.67, truncated to 66.
    EXPECT_EQ(w().PCanvas->size(), QSize(200, 66));
    EXPECT_EQ(w().PCanvas->pos(), QPoint(375, 130));
    EXPECT_EQ(w().PCanvas->pixmap().size(), QSize(200, 66));
    // Must hold before first() is called on the list in the next check.
    ASSERT_FALSE(m_choosers.filters.isEmpty());
    EXPECT_TRUE(m_choosers.filters.first().contains(QLatin1String("*.png")));

    QTest::keyClicks(w().DescField, QStringLiteral("Red roses"));
    QTest::mouseClick(w().ICButton, Qt::LeftButton);
    ASSERT_EQ(column(prefs.products, &Product::name), QStringList { "rose garden.png" });
    EXPECT_EQ(prefs.products.first().imagePath, QFileInfo(picture).absoluteFilePath());
    EXPECT_EQ(prefs.products.first().description, QStringLiteral("Red roses"));

    // Switching to Text mode afterwards enables the field with the name in it.
    m_window = &addText();
    m_window->show();
    // The first answer was consumed by the earlier click, so the same picture has to be queued
    // again.
    m_choosers.files.enqueue(picture);
    QTest::mouseClick(w().ImageRadio, Qt::LeftButton);
    QTest::mouseClick(w().ImageButton, Qt::LeftButton);
    QTest::mouseClick(w().TextRadio, Qt::LeftButton);
    EXPECT_TRUE(w().NameField->isEnabled());
    EXPECT_EQ(w().NameField->text(), QStringLiteral("rose garden.png"));
    // In Text mode the chosen picture is not used: a text product.
    QTest::mouseClick(w().ICButton, Qt::LeftButton);
    // last() is the product of this second insert; the image product from the first half is still
    // in front of it.
    EXPECT_EQ(prefs.products.last().imagePath, QString());
}

// App.quick decides which kinds are offered: with 0 only JPEG and GIF, with 1 the longer list. The
// chooser's filters must follow the same setting.
TEST_F(AddTextTest, ChooserOffersJpegAndGifOnlyWithoutTheFullReaders)
{
    App.quick = 0;
    EXPECT_EQ(AddText::imageKinds(), QStringLiteral("image/jpeg;image/gif;"));
    QTest::mouseClick(w().ImageRadio, Qt::LeftButton);
    // The queue is empty, so the chooser returns an empty path, yet it has already recorded its
    // filters for the loop below.
    QTest::mouseClick(w().ImageButton, Qt::LeftButton); // cancelled: nothing changes
    EXPECT_TRUE(w().NameField->text().isEmpty());
    EXPECT_TRUE(w().paths1.isEmpty());
    for (const QString& filter : m_choosers.filters)
        EXPECT_TRUE(filter.contains(QLatin1String("*.jpg")) || filter.contains(QLatin1String("*.gif")))
            << qPrintable(filter);
    App.quick = 1;
    // The list ends with a semicolon, as the two-kind string above shows, so a plain split would
    // count one empty part too many.
    EXPECT_EQ(AddText::imageKinds().split(QLatin1Char(';'), Qt::SkipEmptyParts).size(), 28);
}

// A picture that fails to decode costs only its preview. The user gets a message, but the name and
// path are kept and the insert still makes an image product.
TEST_F(AddTextTest, PictureThatCannotBeOpened)
{
    const QString broken = writeBytes(dir(), QStringLiteral("broken.jpg"), damagedJpeg());
    m_choosers.files.enqueue(broken);
    QTest::mouseClick(w().ImageRadio, Qt::LeftButton);
    QTest::mouseClick(w().ImageButton, Qt::LeftButton);
    EXPECT_EQ(testNotifier().messages, QStringList { "unable to open picture" });
    EXPECT_EQ(w().NameField->text(), QStringLiteral("broken.jpg"));
    QTest::mouseClick(w().ICButton, Qt::LeftButton);
    EXPECT_EQ(column(prefs.products, &Product::imagePath), QStringList { QFileInfo(broken).absoluteFilePath() });
}

// The preview must fit 200 x 130, keeps its proportions and is never enlarged. For 100 x 131 the
// height is cut to 130 and the width becomes 100 * 130 / 131 = 99.2, so 99. A side that would
// truncate to 0 is held at 1: 1000 x 1 gives 1 * 200 / 1000 = 0.2, shown as 1.
TEST_F(AddTextTest, PreviewSizes)
{
    struct Case {
        int w, h, pw, ph;
    };
    const Case cases[] = {
        { 300, 100, 200, 66 },
        { 200, 100, 200, 100 },
        { 400, 260, 200, 130 },
        { 100, 130, 100, 130 },
        { 100, 131, 99, 130 },
        { 1000, 1, 200, 1 },
        { 1, 5000, 1, 130 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1x%2").arg(c.w).arg(c.h)));
        EXPECT_EQ(addTextPreviewSize(QSize(c.w, c.h)), QSize(c.pw, c.ph));
    }
}

// Insert - Next clears what belongs to one product (name, description, preview) and keeps the
// choices that apply to the next: the mode and the boxes.
TEST_F(AddTextTest, InsertNextEmptiesTheWindowAndKeepsItOpen)
{
    const QString picture = writePicture(dir(), QStringLiteral("a.png"), 40, 30);
    m_choosers.files.enqueue(picture);
    QTest::mouseClick(w().ImageRadio, Qt::LeftButton);
    w().CheckBox2->setChecked(true);
    QTest::mouseClick(w().ImageButton, Qt::LeftButton);
    QTest::keyClicks(w().DescField, QStringLiteral("first"));
    QTest::mouseClick(w().INButton, Qt::LeftButton);

    EXPECT_FALSE(closed());
    EXPECT_TRUE(w().NameField->text().isEmpty());
    EXPECT_TRUE(w().DescField->toPlainText().isEmpty());
    EXPECT_TRUE(w().PCanvas->pixmap().isNull());
    EXPECT_TRUE(w().ImageRadio->isChecked());
    EXPECT_TRUE(w().CheckBox2->isChecked());
    // The path outlives the insert although the preview is gone, so an empty preview does not mean
    // that paths1 is empty.
    EXPECT_EQ(w().paths1, QFileInfo(picture).absoluteFilePath());
    EXPECT_EQ(column(prefs.products, &Product::description), QStringList { "a.png\rfirst" });

    // The name field was emptied and cannot be typed into in Image mode: the next insert is refused.
    QTest::mouseClick(w().INButton, Qt::LeftButton);
    EXPECT_EQ(testNotifier().messages, QStringList { "Missing Name Field\rPlease add a name" });
    // A refused insert must leave the list as it was and must not call showProduct again, hence
    // one product and one recorded row.
    EXPECT_EQ(prefs.products.size(), 1);
    EXPECT_EQ(shown, QList<int> { 0 });
}

// A new product is appended and its row is reported as current. The exception is a list holding a
// single unnamed product, which is overwritten, so the row is 0. With "" and "B" there are two
// rows, nothing is replaced, and the new one is row 2.
TEST_F(AddTextTest, NewProductGoesAtTheEnd)
{
    struct Case {
        const char* what;
        QStringList before;
        QStringList after;
        int current;
    };
    const Case cases[] = {
        { "three products", { "A", "B", "C" }, { "A", "B", "C", "Lamp" }, 3 },
        { "one unnamed product is replaced", { "" }, { "Lamp" }, 0 },
        { "an unnamed first product does not cost the others", { "", "B" }, { "", "B", "Lamp" }, 2 },
        { "a name of one blank is a name", {}, { " " }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs.products.clear();
        shown.clear();
        for (const QString& name : c.before)
            prefs.products.append(insertedProduct(name, QString(), QString(), false, false));
        m_window = &addText();
        m_window->show();
        // The name to type is the last one expected. A single blank counts as a name, so the name
        // is not trimmed before the check for a missing one.
        type(c.after.last(), QString());
        QTest::mouseClick(w().ICButton, Qt::LeftButton);
        EXPECT_EQ(column(prefs.products, &Product::name), c.after);
        EXPECT_EQ(shown, QList<int> { c.current });
    }
}

// Picking a folder imports at once, with no insert button, and closes the window. The
// short-description box turns into prefs.fileBox and the long one into prefs.filebox1, which the
// import then reads.
TEST_F(AddTextTest, FolderOfImages)
{
    const QString folder = subFolder(QStringLiteral("new pictures"));
    writePicture(QDir(folder), QStringLiteral("one.jpg"), 20, 10, "JPEG");
    // Only the last extension is replaced, so this one is imported as "two.tif.jpg".
    writePicture(QDir(folder), QStringLiteral("two.tif.png"), 20, 10);
    writeBytes(QDir(folder), QStringLiteral("list.txt"), "text");
    // Expected back as the start folder in the chooser's recorded question; after the import it
    // holds the folder that was picked.
    prefs.LastFolderHolder = dir().path();
    // Inserted with both boxes off, so "Brass" is expected in both of its descriptions, untouched
    // by the import.
    Product lamp = insertedProduct(QStringLiteral("Lamp"), QStringLiteral("Brass"), QString(), false, false);
    prefs.products.append(lamp);

    m_choosers.folders.enqueue(folder);
    QTest::mouseClick(w().FolderRadio, Qt::LeftButton);
    w().checkbox1->setChecked(true);
    // Text typed into the description does not reach the imported products; their long
    // descriptions stay empty.
    type(QString(), QStringLiteral("not used"));
    QTest::mouseClick(w().FolderButton, Qt::LeftButton);

    EXPECT_EQ(m_choosers.asked, QStringList { "Select the folder of images|Select Folder|" + dir().path() });
    EXPECT_EQ(column(prefs.products, &Product::name), (QStringList { "Lamp", "one.jpg", "two.tif.jpg" }));
    EXPECT_EQ(column(prefs.products, &Product::shortDescription), (QStringList { "Brass", "one.jpg", "two.tif.jpg" }));
    EXPECT_EQ(column(prefs.products, &Product::description), (QStringList { "Brass", "", "" }));
    EXPECT_TRUE(prefs.fileBox);
    EXPECT_FALSE(prefs.filebox1);
    EXPECT_EQ(prefs.LastFolderHolder, QFileInfo(folder).absoluteFilePath());
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(shown, QList<int> { 2 }); // the last product becomes the current one
    EXPECT_TRUE(closed());
}

// An import that finds nothing still closes the window and reports a row, whereas a cancelled
// chooser does neither.
TEST_F(AddTextTest, FolderWithoutImagesOnAnEmptyList)
{
    const QString folder = subFolder(QStringLiteral("nothing"));
    m_choosers.folders.enqueue(folder);
    QTest::mouseClick(w().FolderRadio, Qt::LeftButton);
    QTest::mouseClick(w().FolderButton, Qt::LeftButton);
    EXPECT_EQ(testNotifier().messages.size(), 1);
    // No product: the main window is told that there is none, rather than to show row -1 as a product.
    EXPECT_EQ(shown, QList<int> { -1 });
    EXPECT_TRUE(closed());

    // A cancelled chooser changes nothing.
    m_window = &addText();
    m_window->show();
    QTest::mouseClick(w().FolderRadio, Qt::LeftButton);
    QTest::mouseClick(w().FolderButton, Qt::LeftButton);
    EXPECT_FALSE(closed());
    // Still the single entry from the first half: the cancelled chooser made no further call.
    EXPECT_EQ(shown, QList<int> { -1 });
}

TEST_F(AddTextTest, CloseAddsNothingAndTheNextWindowStartsAfresh)
{
    type(QStringLiteral("Lamp"), QStringLiteral("Brass"));
    QTest::mouseClick(w().CloseButton1, Qt::LeftButton);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(prefs.products.isEmpty());
    AddText& again = addText();
    // The closed window may still await its deferred delete, so addText() must not hand it out
    // again with the old text in it.
    EXPECT_NE(&again, m_window.data());
    EXPECT_TRUE(again.NameField->text().isEmpty());
    // Passes the new window to TearDown, which deletes whatever m_window points to.
    m_window = &again;
}

} // namespace

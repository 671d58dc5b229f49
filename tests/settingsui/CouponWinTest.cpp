// The coupon window: the list it loads from the coupon files, the editing buttons, what "Close and Save" and
// "Create Coupon File" write and store, and what Cancel, Ctrl+W and the close box leave alone.

#include "settingsui/CouponWin.h"

#include "coupons/CouponFiles.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "widgets/FileChoosers.h"
#include "widgets/WindowPlacement.h"
#include "widgets/WindowSeams.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "support/FileBytes.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/ScriptedChoosers.h"
#include "support/WindowLayout.h"

namespace {

class CouponWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs.reset();
        shoppingcart.reset();
        shoppingcart.ShoppingCartSetPrefsOnLoad();
        prefs.BasicBox = true; // the built-in page template, as the program starts
        prefs.filesuffix = QStringLiteral(".html");
        QFile::remove(CouponFiles::listPath());
        QFile::remove(CouponFiles::scriptPath());
        setFileChoosers(&m_choosers);
    }
    void TearDown() override
    {
        if (CouponWin* w = CouponWin::instanceIfOpen())
            w->discard();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setFileChoosers(nullptr);
        QFile::remove(CouponFiles::listPath());
        QFile::remove(CouponFiles::scriptPath());
    }
    static CouponWin& open()
    {
        openCouponWindow();
        CouponWin* w = CouponWin::instanceIfOpen();
        EXPECT_NE(w, nullptr);
        QApplication::setActiveWindow(w);
        return *w;
    }
    static bool isOpen()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return CouponWin::instanceIfOpen() != nullptr;
    }
    static QStringList codes(const CouponWin& w)
    {
        QStringList out;
        for (const Coupon& c : w.coupons().coupons())
            out << c.code;
        return out;
    }
    // Fills the edit controls as the user would.
    static void edit(CouponWin& w, const char* code, bool percent, const char* value, const char* expiry)
    {
        w.namefield->setText(QString::fromUtf8(code));
        (percent ? w.PercentRadio : w.AmoutRadio)->click();
        w.valuefield->setText(QString::fromUtf8(value));
        w.expirationField->setText(QString::fromUtf8(expiry));
    }

    ScriptedChoosers m_choosers;
};

} // namespace

TEST_F(CouponWinTest, OpensWithTheSettingsTodayAndNoCoupons)
{
    CouponWin& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Coupon Control"));
    // (The test's screen is narrower than the window with its frame: the window fits it, and its controls scroll.)
    EXPECT_EQ(sizeOfControls(w), QSize(800, 600));
    EXPECT_FALSE(w.UsingCouponsBox->isChecked());
    EXPECT_EQ(w.couponTextField->text(), QStringLiteral("Enter any coupons below for further savings"));
    EXPECT_EQ(w.couponButtonField->text(), QStringLiteral("Redeem Coupon"));
    EXPECT_EQ(w.couponPathField->text(), QStringLiteral("coupon.txt"));
    EXPECT_EQ(w.expirationField->text(), CouponList::today());
    EXPECT_EQ(w.Listbox1->model()->rowCount(), 0);
    EXPECT_TRUE(w.AmoutRadio->isChecked());
    EXPECT_EQ(w.OutputFolder(), QString());
    expectTextsFit(w);
    const QStringList headings = { "Name", "Type", "Value", "Expiration" };
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(w.Listbox1->model()->headerData(c, Qt::Horizontal).toString(), headings[c]);
    EXPECT_EQ(w.GroupBox1->title(), QStringLiteral("Add / Delete Coupons"));
    // nothing answers Return
    for (QPushButton* b : w.findChildren<QPushButton*>())
        EXPECT_FALSE(b->isDefault() || b->autoDefault()) << b->objectName().toStdString();
}

TEST_F(CouponWinTest, OpensWithTheStoredList)
{
    writeFile(CouponFiles::listPath(), "TEN,1,10,12/31/2099\r\nHALF,2,50,01/01/2098\r\n");
    shoppingcart.CouponsEnabled = true;
    shoppingcart.couponsPath = QStringLiteral("/srv/coupon.txt");
    CouponWin& w = open();
    EXPECT_TRUE(w.UsingCouponsBox->isChecked());
    EXPECT_EQ(w.couponPathField->text(), QStringLiteral("/srv/coupon.txt"));
    EXPECT_EQ(codes(w), (QStringList { "TEN", "HALF" }));
    EXPECT_EQ(w.Listbox1->model()->data(w.Listbox1->model()->index(1, 1)).toString(), QStringLiteral("Percent Off"));
}

// A click on a row copies its coupon into the edit controls; a click on no row changes nothing.
TEST_F(CouponWinTest, RowClickFillsTheEditControls)
{
    writeFile(CouponFiles::listPath(), "TEN,1,10,12/31/2099\r\nHALF,2,50,01/01/2098\r\n");
    CouponWin& w = open();
    w.show();
    QApplication::processEvents();
    const QRect second = w.Listbox1->visualRect(w.Listbox1->model()->index(1, 2));
    QTest::mouseClick(w.Listbox1->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(w.namefield->text(), QStringLiteral("HALF"));
    EXPECT_TRUE(w.PercentRadio->isChecked());
    EXPECT_EQ(w.valuefield->text(), QStringLiteral("50"));
    EXPECT_EQ(w.expirationField->text(), QStringLiteral("01/01/2098"));
    EXPECT_EQ(w.selectedRow(), 1);

    w.Listbox1_CellClick(0, 0);
    EXPECT_TRUE(w.AmoutRadio->isChecked());
    w.Listbox1_CellClick(-1, 0);
    w.Listbox1_CellClick(5, 0);
    EXPECT_EQ(w.namefield->text(), QStringLiteral("TEN"));
}

// Save with no row selected appends and selects the new row, so a second Save overwrites it; New appends and leaves
// the selection; Delete removes the selected row, and with none selected says so.
TEST_F(CouponWinTest, EditingButtonsFollowTheSelection)
{
    CouponWin& w = open();
    edit(w, "FIRST", false, "5", "12/31/2099");
    QTest::mouseClick(w.SaveButton1, Qt::LeftButton);
    EXPECT_EQ(w.selectedRow(), 0);
    edit(w, "FIRST2", true, "7", "12/31/2098");
    QTest::mouseClick(w.SaveButton1, Qt::LeftButton);
    EXPECT_EQ(codes(w), QStringList { "FIRST2" });
    EXPECT_EQ(w.coupons().coupons().first().type, CouponType::PercentOff);

    edit(w, "NEW", false, "1", "12/31/2099");
    QTest::mouseClick(w.NewButton1, Qt::LeftButton);
    QTest::mouseClick(w.NewButton1, Qt::LeftButton);
    EXPECT_EQ(codes(w), (QStringList { "FIRST2", "NEW", "NEW" }));
    EXPECT_EQ(w.selectedRow(), 0);
    edit(w, "OVER", false, "2", "12/31/2099");
    QTest::mouseClick(w.SaveButton1, Qt::LeftButton);
    EXPECT_EQ(codes(w), (QStringList { "OVER", "NEW", "NEW" }));

    QTest::mouseClick(w.deletebutton, Qt::LeftButton);
    EXPECT_EQ(codes(w), (QStringList { "NEW", "NEW" }));
    w.Listbox1->clearSelection();
    QTest::mouseClick(w.deletebutton, Qt::LeftButton);
    EXPECT_EQ(codes(w), (QStringList { "NEW", "NEW" }));
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("No coupon selected, please select a coupon") });

    // a comma would break the list's line: refused
    testNotifier().clear();
    edit(w, "A,B", false, "1", "12/31/2099");
    QTest::mouseClick(w.NewButton1, Qt::LeftButton);
    EXPECT_EQ(codes(w), (QStringList { "NEW", "NEW" }));
    EXPECT_EQ(
        testNotifier().messages, QStringList { QStringLiteral("A coupon name cannot hold a comma or a line end") });
}

// With the keyboard only: Tab goes once through the list and on, choosing no coupon, so that Save after typing a new
// coupon appends it and overwrites none; with a coupon clicked, Tab round the window leaves it the one Save writes.
// A coupon chosen with the arrow keys shows in the fields, so Save writes back what the fields show of it.
TEST_F(CouponWinTest, TheKeyboardOverwritesOnlyTheCouponItChose)
{
    writeFile(CouponFiles::listPath(), "TEN,1,10,12/31/2099\r\nHALF,2,50,01/01/2098\r\nTHIRD,1,3,12/31/2097\r\n");
    CouponWin& w = open();
    w.show();
    QApplication::processEvents();
    // From the name field round the window and back: one stop in the list.
    const auto tabRound = [&w] {
        w.namefield->setFocus(Qt::TabFocusReason);
        int listStops = 0;
        for (int i = 0; i < 60 && (i == 0 || QApplication::focusWidget() != w.namefield); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            listStops += QApplication::focusWidget() == w.Listbox1;
        }
        EXPECT_EQ(QApplication::focusWidget(), w.namefield) << "Tab comes back round";
        EXPECT_EQ(listStops, 1);
    };
    tabRound();
    EXPECT_EQ(w.selectedRow(), -1);
    EXPECT_FALSE(w.Listbox1->currentIndex().isValid());
    edit(w, "NEW", false, "4", "12/31/2099");
    QTest::keyClick(w.SaveButton1, Qt::Key_Space);
    EXPECT_EQ(codes(w), (QStringList { "TEN", "HALF", "THIRD", "NEW" })) << "appended, nothing overwritten";

    // A coupon clicked stays the one chosen, whatever Tab passes.
    const QRect second = w.Listbox1->visualRect(w.Listbox1->model()->index(1, 0));
    QTest::mouseClick(w.Listbox1->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(w.selectedRow(), 1);
    tabRound();
    EXPECT_EQ(w.selectedRow(), 1);
    EXPECT_EQ(w.Listbox1->currentIndex().row(), 1);

    // The arrow keys choose within the list, and the fields follow; Save then changes nothing of the coupon.
    w.Listbox1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.Listbox1, Qt::Key_Down);
    EXPECT_EQ(w.selectedRow(), 2);
    EXPECT_EQ(w.namefield->text(), QStringLiteral("THIRD"));
    EXPECT_EQ(w.valuefield->text(), QStringLiteral("3"));
    EXPECT_TRUE(w.AmoutRadio->isChecked());
    QTest::keyClick(w.Listbox1, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), w.Listbox1);
    EXPECT_EQ(w.selectedRow(), 2);
    QTest::mouseClick(w.SaveButton1, Qt::LeftButton);
    EXPECT_EQ(codes(w), (QStringList { "TEN", "HALF", "THIRD", "NEW" }));
    EXPECT_EQ(w.coupons().coupons().at(2).value, QStringLiteral("3"));
}

// A coupon saved or added with today's date (the expiry field's first value) or an earlier one is one the store
// refuses from the start: the window says so below the list, and says nothing of a coupon still to come. A coupon
// without a value, or with a date the store cannot read, is refused, naming the field, and the list keeps what it
// had.
TEST_F(CouponWinTest, SaysWhenACouponIsExpiredAlreadyAndRefusesOneWithoutAValueOrADate)
{
    CouponWin& w = open();
    const QString note = QStringLiteral("this coupon is expired already: the store accepts it until the day before its "
                                        "date");
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("MM/dd/yyyy"));
    const QString tomorrow = QDate::currentDate().addDays(1).toString(QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(w.msgtext->text(), QString());

    w.namefield->setText(QStringLiteral("TODAY"));
    w.valuefield->setText(QStringLiteral("5"));
    QTest::mouseClick(w.SaveButton1, Qt::LeftButton);
    EXPECT_EQ(codes(w), QStringList { "TODAY" });
    EXPECT_EQ(w.msgtext->text(), note);
    expectTextsFit(w);

    edit(w, "LATER", false, "5", tomorrow.toLatin1().constData());
    QTest::mouseClick(w.NewButton1, Qt::LeftButton);
    EXPECT_EQ(w.msgtext->text(), QString());
    edit(w, "PAST", true, "10", yesterday.toLatin1().constData());
    QTest::mouseClick(w.NewButton1, Qt::LeftButton);
    EXPECT_EQ(w.msgtext->text(), note);
    EXPECT_EQ(codes(w), (QStringList { "TODAY", "LATER", "PAST" }));
    // a click on a row says it of that coupon
    w.Listbox1_CellClick(1, 0);
    EXPECT_EQ(w.msgtext->text(), QString());
    w.Listbox1_CellClick(0, 0);
    EXPECT_EQ(w.msgtext->text(), note);

    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join(QLatin1Char('\n')).toStdString();
    struct Refused {
        const char* value;
        const char* expiry; // (nullptr: tomorrow)
        const char* field;
    };
    // (the dates as the window's date field holds them: a month or a day out of range, a short year, nothing typed)
    const Refused refused[] = { { "", nullptr, "\"Value\"" }, { " ", nullptr, "\"Value\"" },
        { "0", nullptr, "\"Value\"" }, { "none", nullptr, "\"Value\"" }, { "5", "13/45/2026", "\"Expiration\"" },
        { "5", "02/30/2099", "\"Expiration\"" }, { "5", "12/31/26", "\"Expiration\"" }, { "5", "", "\"Expiration\"" } };
    for (const Refused& c : refused) {
        SCOPED_TRACE(std::string(c.value) + "|" + (c.expiry ? c.expiry : "tomorrow"));
        for (QPushButton* button : { w.SaveButton1, w.NewButton1 }) {
            testNotifier().clear();
            edit(w, "EMPTY", false, c.value, c.expiry ? c.expiry : tomorrow.toLatin1().constData());
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(codes(w), (QStringList { "TODAY", "LATER", "PAST" }));
            ASSERT_EQ(testNotifier().messages.size(), 1);
            EXPECT_TRUE(testNotifier().messages.first().contains(QLatin1String(c.field)))
                << testNotifier().messages.first().toStdString();
        }
    }
    EXPECT_TRUE(isOpen());
}

// "Close and Save" writes both files into the data folder and stores the four settings, coupons on or off; an
// empty path field becomes "coupon.txt" in the script and the setting.
TEST_F(CouponWinTest, CloseAndSaveWritesTheFilesAndStoresTheSettings)
{
    CouponWin& w = open();
    edit(w, "SPRING", true, "15", "04/30/2099");
    QTest::mouseClick(w.NewButton1, Qt::LeftButton);
    edit(w, "   ", false, "1", "04/30/2099");
    QTest::mouseClick(w.NewButton1, Qt::LeftButton);
    w.couponTextField->setText(QStringLiteral("Got a code?"));
    w.couponPathField->clear();
    QTest::mouseClick(w.CloseButton12, Qt::LeftButton);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(contents(CouponFiles::listPath()), QByteArray("SPRING,2,15,04/30/2099\r\n"));
    EXPECT_TRUE(contents(CouponFiles::scriptPath()).endsWith("__halt_compiler();\nSPRING,2,15,04/30/2099\r\n"));
    EXPECT_EQ(shoppingcart.CouponsText, QStringLiteral("Got a code?"));
    EXPECT_EQ(shoppingcart.couponsPath, QStringLiteral("coupon.txt"));
    EXPECT_FALSE(shoppingcart.CouponsEnabled);
    EXPECT_EQ(shoppingcart.CouponsButtontext, QStringLiteral("Redeem Coupon"));
    EXPECT_TRUE(testNotifier().messages.isEmpty());

    CouponWin& again = open();
    EXPECT_EQ(codes(again), QStringList { "SPRING" });
    EXPECT_EQ(again.couponTextField->text(), QStringLiteral("Got a code?"));
}

// A list that cannot be written is reported; the window stays open with the list and stores nothing, so nothing
// is lost.
TEST_F(CouponWinTest, UnwrittenListKeepsTheWindowOpen)
{
    ASSERT_TRUE(QDir().mkpath(CouponFiles::listPath())); // a folder where the list would go
    CouponWin& w = open();
    edit(w, "KEEP", false, "5", "04/30/2099");
    QTest::mouseClick(w.NewButton1, Qt::LeftButton);
    QTest::mouseClick(w.UsingCouponsBox, Qt::LeftButton);
    QTest::mouseClick(w.CloseButton12, Qt::LeftButton);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(codes(w), QStringList { "KEEP" });
    EXPECT_FALSE(shoppingcart.CouponsEnabled);
    ASSERT_EQ(testNotifier().messages.size(), 1);
    EXPECT_TRUE(testNotifier().messages[0].contains(QStringLiteral("coupon.txt")));
    QDir(CouponFiles::listPath()).removeRecursively();

    // A list loaded with a date the store cannot read is not written until the coupon is corrected.
    testNotifier().clear();
    w.LoadCoupon(QStringLiteral("KEEP,1,5,12/31/26\r\n"));
    QTest::mouseClick(w.CloseButton12, Qt::LeftButton);
    EXPECT_TRUE(isOpen());
    EXPECT_FALSE(QFileInfo::exists(CouponFiles::listPath()));
    ASSERT_EQ(testNotifier().messages.size(), 1);
    EXPECT_TRUE(testNotifier().messages[0].startsWith(QStringLiteral("The coupon \"KEEP\" needs a date")))
        << testNotifier().messages[0].toStdString();
    w.Listbox1->selectRow(0);
    w.Listbox1_CellClick(0, 0);
    w.expirationField->setText(QStringLiteral("12/31/2099"));
    QTest::mouseClick(w.SaveButton1, Qt::LeftButton);
    QTest::mouseClick(w.CloseButton12, Qt::LeftButton);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(contents(CouponFiles::listPath()), QByteArray("KEEP,1,5,12/31/2099\r\n"));
}

// Cancel, Ctrl+W and the close box write no file and store no setting; the next opening shows the files as last
// written and the settings as stored.
TEST_F(CouponWinTest, LeavingWithoutSavingWritesNothing)
{
    writeFile(CouponFiles::listPath(), "OLD,1,1,12/31/2099\r\n");
    const ShoppingCart before = shoppingcart;
    for (const char* how : { "Cancel", "Ctrl+W", "close box" }) {
        SCOPED_TRACE(how);
        CouponWin& w = open();
        edit(w, "NEW", false, "5", "04/30/2099");
        QTest::mouseClick(w.NewButton1, Qt::LeftButton);
        QTest::mouseClick(w.UsingCouponsBox, Qt::LeftButton);
        w.couponButtonField->setText(QStringLiteral("Go"));
        if (QByteArray(how) == "Cancel")
            QTest::mouseClick(w.cancelButton, Qt::LeftButton);
        else if (QByteArray(how) == "Ctrl+W")
            QTest::keyClick(&w, Qt::Key_W, Qt::ControlModifier);
        else
            w.close();
        EXPECT_FALSE(isOpen());
        EXPECT_TRUE(shoppingcart == before);
        EXPECT_EQ(contents(CouponFiles::listPath()), QByteArray("OLD,1,1,12/31/2099\r\n"));
        EXPECT_FALSE(QFile::exists(CouponFiles::scriptPath()));
        EXPECT_EQ(codes(open()), QStringList { "OLD" });
        CouponWin::instanceIfOpen()->discard();
        EXPECT_FALSE(isOpen());
    }
}

// "Load Coupon.txt file" replaces the list with the chosen file's coupons; a cancelled chooser changes nothing, a
// file that exists but cannot be read empties the list; the data folder's files do not change.
TEST_F(CouponWinTest, LoadReplacesTheList)
{
    QTemporaryDir dir;
    writeFile(CouponFiles::listPath(), "OLD,1,1,12/31/2099\r\n");
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    writeFile(other, "X,1,1,12/31/2099\rY,2,2,12/31/2099\r");
    CouponWin& w = open();

    QTest::mouseClick(w.LoadCoupontxtbutton, Qt::LeftButton); // cancelled
    EXPECT_EQ(codes(w), QStringList { "OLD" });
    EXPECT_EQ(m_choosers.titles.size(), 1);
    EXPECT_FALSE(m_choosers.filters.isEmpty());

    m_choosers.files.enqueue(other);
    QTest::mouseClick(w.LoadCoupontxtbutton, Qt::LeftButton);
    EXPECT_EQ(codes(w), (QStringList { "X", "Y" }));

    m_choosers.files.enqueue(dir.filePath(QStringLiteral("missing.txt")));
    QTest::mouseClick(w.LoadCoupontxtbutton, Qt::LeftButton);
    EXPECT_EQ(codes(w), (QStringList { "X", "Y" }));

    m_choosers.files.enqueue(dir.path()); // exists, cannot be read as a file
    QTest::mouseClick(w.LoadCoupontxtbutton, Qt::LeftButton);
    EXPECT_EQ(codes(w), QStringList());
    EXPECT_EQ(contents(CouponFiles::listPath()), QByteArray("OLD,1,1,12/31/2099\r\n"));
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

// "Create Coupon File" with no output folder is refused before anything is written; with one, it writes the coupon
// files and the cart pages with the settings as stored (the coupon script only with coupons on), stores no
// setting, stays open and shows the data folder.
TEST_F(CouponWinTest, CreateCouponFileNeedsAnOutputFolder)
{
    writeFile(CouponFiles::listPath(), "OLD,1,1,12/31/2099\r\n");
    CouponWin& w = open();
    edit(w, "NEW", false, "5", "04/30/2099");
    QTest::mouseClick(w.NewButton1, Qt::LeftButton);
    QTest::mouseClick(w.CreateButton, Qt::LeftButton);
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("Please select an output folder") });
    EXPECT_EQ(contents(CouponFiles::listPath()), QByteArray("OLD,1,1,12/31/2099\r\n"));
    EXPECT_FALSE(QFile::exists(CouponFiles::scriptPath()));
    EXPECT_TRUE(testLauncher().opened.isEmpty());

    QTemporaryDir site;
    prefs.outputFolder = site.path();
    testNotifier().clear();
    QTest::mouseClick(w.UsingCouponsBox, Qt::LeftButton);
    QTest::mouseClick(w.CreateButton, Qt::LeftButton);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(contents(CouponFiles::listPath()), QByteArray("OLD,1,1,12/31/2099\r\nNEW,1,5,04/30/2099\r\n"));
    EXPECT_TRUE(QFile::exists(CouponFiles::scriptPath()));
    EXPECT_EQ(w.OutputFolder(), CouponFiles::folder());
    EXPECT_FALSE(shoppingcart.CouponsEnabled) << "the pages are written with the settings as stored";
    EXPECT_EQ(QDir(site.path()).entryList(QDir::Files),
        (QStringList { QStringLiteral("checkout.html"), QStringLiteral("checkout1.html"), QStringLiteral("search.html"),
            QStringLiteral("viewcart.html") }));
    EXPECT_FALSE(contents(site.filePath(QStringLiteral("checkout.html"))).contains("coupon.php"));
    EXPECT_EQ(testLauncher().opened, QList<QUrl> { QUrl::fromLocalFile(CouponFiles::folder()) });
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();

    // after "Close and Save" with coupons on, the pages carry the coupon box and the site gets the script, not the list
    QTest::mouseClick(w.CloseButton12, Qt::LeftButton);
    ASSERT_TRUE(shoppingcart.CouponsEnabled);
    QTest::mouseClick(open().CreateButton, Qt::LeftButton);
    EXPECT_TRUE(contents(site.filePath(QStringLiteral("checkout.html"))).contains("coupon.php"));
    EXPECT_TRUE(contents(site.filePath(QStringLiteral("coupon.php"))).endsWith("NEW,1,5,04/30/2099\r\n"));
    EXPECT_FALSE(QFile::exists(site.filePath(QStringLiteral("coupon.txt"))));

    // The site's coupon script reads the list where the window's field says, saved or not; the setting stays.
    CouponWin& again = *CouponWin::instanceIfOpen();
    again.couponPathField->setText(QStringLiteral("/srv/shared/coupon.txt"));
    QTest::mouseClick(again.CreateButton, Qt::LeftButton);
    const QByteArray script = contents(site.filePath(QStringLiteral("coupon.php")));
    EXPECT_TRUE(script.contains("\n$listFile = '/srv/shared/coupon.txt';\n")) << script.toStdString();
    EXPECT_FALSE(script.contains("NEW,1,5,04/30/2099"));
    EXPECT_EQ(shoppingcart.couponsPath, QStringLiteral("coupon.txt"));
}

// Discount values that the page scripts take as numbers are checked before the pages are written, naming the value;
// nothing is written then.
TEST_F(CouponWinTest, CreateCouponFileChecksTheDiscountValues)
{
    QTemporaryDir site;
    prefs.outputFolder = site.path();
    shoppingcart.Discount = true;
    shoppingcart.DiscountLevel = QStringLiteral("1.2.3");
    CouponWin& w = open();
    QTest::mouseClick(w.CreateButton, Qt::LeftButton);
    ASSERT_EQ(testNotifier().messages.size(), 1);
    EXPECT_TRUE(testNotifier().messages[0].contains(QStringLiteral("\"1.2.3\"")))
        << testNotifier().messages[0].toStdString();
    EXPECT_EQ(QDir(site.path()).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(testLauncher().opened.isEmpty());
}

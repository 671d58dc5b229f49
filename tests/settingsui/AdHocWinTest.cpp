// The ad hoc cart maker: its controls and their enabled state by cart kind, the PayPal and Google settings it
// opens, the code "Create My Button" puts into the two fields, and the sample page.

#include "settingsui/AdHocWin.h"

#include "Windows.h"
#include "cartbuttons/ButtonsForCart.h"
#include "coupons/AdHocSample.h"
#include "coupons/CouponFiles.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/AppPaths.h"
#include "sitekit/AdHocRecords.h"
#include "sitekit/ScriptFile.h"
#include "sitekit/SiteRun.h"
#include "widgets/WindowSeams.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/RequirePeer.h"
#include "support/WindowLayout.h"

namespace {

class AdHocWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppPaths::setShippedDataDir(QStringLiteral(KESTRIX_SOURCE_DIR "/data"));
        prefs.reset();
        shoppingcart.reset();
        shoppingcart.ShoppingCartSetPrefsOnLoad();
        prefs.BasicBox = true; // the built-in page template, as the program starts
        ButtonsForCart.reset();
        App.KCr = QStringLiteral("\r");
        prefs.filesuffix = QStringLiteral(".html");
        prefs.textcartAddtocart = QStringLiteral("Add to cart");
        setWindowOpener(QStringLiteral("PayPal"), [this] { m_opened << QStringLiteral("PayPal"); });
        setWindowOpener(QStringLiteral("GoogleWin"), [this] { m_opened << QStringLiteral("GoogleWin"); });
    }
    void TearDown() override
    {
        if (AdHocWin* w = AdHocWin::instanceIfOpen())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        installWindows();
        AppPaths::setShippedDataDir(QString());
        ButtonsForCart.reset();
        QDir(AdHocSample::folder()).removeRecursively();
    }
    static AdHocWin& open()
    {
        openAdHocWindow();
        AdHocWin* w = AdHocWin::instanceIfOpen();
        EXPECT_NE(w, nullptr);
        QApplication::setActiveWindow(w);
        return *w;
    }
    static bool isOpen()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return AdHocWin::instanceIfOpen() != nullptr;
    }

    QStringList m_opened;
};

} // namespace

TEST_F(AdHocWinTest, OpensWithItsLayoutValues)
{
    AdHocWin& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ad hoc cart maker"));
    EXPECT_EQ(w.size(), QSize(730, 640));
    EXPECT_TRUE(w.RadioNormal->isChecked());
    EXPECT_EQ(w.namefield->text(), QString());
    EXPECT_EQ(w.numberfield->text(), QString());
    EXPECT_EQ(w.CostField->text(), QStringLiteral("0"));
    EXPECT_EQ(w.ShipField->text(), QStringLiteral("0"));
    EXPECT_FALSE(w.UserCostBox->isChecked());
    EXPECT_EQ(w.headerField->toPlainText(), QString());
    EXPECT_TRUE(w.CreateButton->isDefault());
    for (QWidget* c : w.findChildren<QWidget*>())
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    expectTextsFit(w);
    // the labels that name HTML tags show them
    const QStringList shown = [&] {
        QStringList texts;
        for (QLabel* l : w.findChildren<QLabel*>())
            texts << l->text();
        return texts;
    }();
    EXPECT_TRUE(
        shown.contains(QStringLiteral("Put the below in the head section (between the <head> and </head tags)")));
}

// Closed and opened again, the window starts from its layout values; asked for while open, it is the same window.
TEST_F(AdHocWinTest, OneWindowAtATime)
{
    AdHocWin& w = open();
    w.namefield->setText(QStringLiteral("Tea"));
    openAdHocWindow();
    EXPECT_EQ(AdHocWin::instanceIfOpen(), &w);
    EXPECT_EQ(w.namefield->text(), QStringLiteral("Tea"));
    QTest::mouseClick(w.PushButton3, Qt::LeftButton);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(open().namefield->text(), QString());
}

// What each kind leaves enabled, whichever kind came before; no field is cleared by a switch.
TEST_F(AdHocWinTest, EnabledStateFollowsTheKind)
{
    prefs.PayEmail = QStringLiteral("shop@example.com");
    struct Case {
        const char* kind;
        bool ship, userCost, header, body;
    };
    const Case cases[] = {
        { "PayPal", false, true, true, true },
        { "Normal", true, true, true, true },
        { "Google", true, false, false, true },
        { "PayPal", false, true, true, true },
        { "Google", true, false, false, true },
        { "Normal", true, true, true, true },
    };
    AdHocWin& w = open();
    QTest::mouseClick(w.UserCostBox, Qt::LeftButton);
    w.headerField->setPlainText(QStringLiteral("kept"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QRadioButton* radio = c.kind[0] == 'N' ? w.RadioNormal : c.kind[0] == 'P' ? w.RadioPaypal : w.RadioGoogle;
        QTest::mouseClick(radio, Qt::LeftButton);
        EXPECT_TRUE(radio->isChecked());
        EXPECT_EQ(w.ShipField->isEnabled(), c.ship);
        EXPECT_EQ(w.UserCostBox->isEnabled(), c.userCost);
        EXPECT_EQ(w.headerField->isEnabled(), c.header);
        EXPECT_EQ(w.bodyfield->isEnabled(), c.body);
        EXPECT_TRUE(w.UserCostBox->isChecked());
        EXPECT_EQ(w.headerField->toPlainText(), QStringLiteral("kept"));
    }
    EXPECT_TRUE(testNotifier().messages.isEmpty());
    EXPECT_TRUE(m_opened.isEmpty());
}

// Choosing PayPal without a PayPal account address asks for it and opens the PayPal settings; with the address
// (whatever the item-name setting says) nothing comes up. Both "Configure" buttons open their settings window.
TEST_F(AdHocWinTest, PayPalAndGoogleSettings)
{
    AdHocWin& w = open();
    prefs.PayName = QStringLiteral("named, but no account");
    QTest::mouseClick(w.RadioPaypal, Qt::LeftButton);
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("please configure your paypal account") });
    EXPECT_EQ(m_opened, QStringList { QStringLiteral("PayPal") });
    EXPECT_TRUE(w.RadioPaypal->isChecked());

    testNotifier().clear();
    m_opened.clear();
    prefs.PayName.clear();
    prefs.PayEmail = QStringLiteral("shop@example.com");
    QTest::mouseClick(w.RadioNormal, Qt::LeftButton);
    QTest::mouseClick(w.RadioPaypal, Qt::LeftButton);
    EXPECT_TRUE(testNotifier().messages.isEmpty());
    EXPECT_TRUE(m_opened.isEmpty());

    QTest::mouseClick(w.PushButton2, Qt::LeftButton);
    QTest::mouseClick(w.PushButton1, Qt::LeftButton);
    EXPECT_EQ(m_opened, (QStringList { QStringLiteral("GoogleWin"), QStringLiteral("PayPal") }));
}

// "Create My Button": a blank name or number is refused with its message and the focus in the field; otherwise the
// kind's code goes into the fields, the head code left alone by PayPal and emptied by Google.
TEST_F(AdHocWinTest, CreateFillsTheCodeFields)
{
    prefs.PayEmail = QStringLiteral("shop@example.com");
    AdHocWin& w = open();
    w.namefield->setText(QStringLiteral("   "));
    QTest::mouseClick(w.CreateButton, Qt::LeftButton);
    EXPECT_EQ(testNotifier().messages, QStringList { QStringLiteral("Please enter a name for the item to add") });
    EXPECT_TRUE(w.namefield->hasFocus());
    testNotifier().clear();
    w.namefield->setText(QStringLiteral("Tea"));
    QTest::mouseClick(w.CreateButton, Qt::LeftButton);
    EXPECT_EQ(testNotifier().messages,
        QStringList { QStringLiteral("Please enter a cart number for the item to add (must be unique)") });
    EXPECT_TRUE(w.numberfield->hasFocus());
    EXPECT_EQ(w.bodyfield->toPlainText(), QString());

    testNotifier().clear();
    w.numberfield->setText(QStringLiteral("7"));
    w.CostField->setText(QStringLiteral("2.50"));
    // Return in a one-line field presses "Create My Button"
    w.namefield->setFocus();
    QTest::keyClick(w.namefield, Qt::Key_Return);
    const QString normalHead = w.headerField->toPlainText();
    EXPECT_TRUE(normalHead.contains(QStringLiteral("function setCookie(")));
    EXPECT_FALSE(normalHead.contains(QLatin1Char('\r')));
    EXPECT_TRUE(w.bodyfield->toPlainText().startsWith(QStringLiteral("<form name=\"addToCart7\"")));
    EXPECT_TRUE(w.bodyfield->toPlainText().contains(QStringLiteral("setCookie('7','Tea', '1','2.50','0')")));
    // The project keeps the cookie cart's item for the order scripts' price rules.
    EXPECT_EQ(adHocRecords(SiteRun::forOneWriter()),
        (QList<AdHocRecord> {
            { QStringLiteral("7"), QStringLiteral("Tea"), QStringLiteral("2.50"), w.ShipField->text(), false } }));

    QTest::mouseClick(w.RadioPaypal, Qt::LeftButton);
    QTest::mouseClick(w.CreateButton, Qt::LeftButton);
    EXPECT_EQ(w.headerField->toPlainText(), normalHead);
    EXPECT_TRUE(w.bodyfield->toPlainText().contains(QStringLiteral("&item_name=Tea+7&amount=2.50")));

    QTest::mouseClick(w.RadioGoogle, Qt::LeftButton);
    QTest::mouseClick(w.CreateButton, Qt::LeftButton);
    EXPECT_EQ(w.headerField->toPlainText(), QString());
    EXPECT_EQ(
        adHocRecords(SiteRun::forOneWriter()).size(), 1); // PayPal's and Google's items never reach the order scripts
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
}

// A cookie cart item is ordered through the store's order scripts, which take only items they know: "Create My
// Button" has the built site's scripts know it at once, or says before the code is there that the site must be
// created again. Stores whose orders no script of theirs checks need neither.
TEST_F(AdHocWinTest, CreateMakesTheItemSellableOnTheBuiltSite)
{
    const QString marker = ScriptFile::phpMarkerLine();
    struct Case {
        const char* name;
        QStringList built; // the marked order scripts in the output folder
        bool phpOrders; // the checkout posts to the store's PHP order script
        bool sellable;
    };
    const Case cases[] = {
        { "a site whose scripts read the ad hoc items' file",
            { QStringLiteral("orderrules.php"), QStringLiteral("orderadhoc.php"), QStringLiteral("orderkit.php") },
            true, true },
        // scripts that include the file as code would stop at the exit line of its data form
        { "a site whose scripts include the ad hoc items' file",
            { QStringLiteral("orderrules.php"), QStringLiteral("orderadhoc.php") }, true, false },
        { "a site of an older build", { QStringLiteral("orderrules.php") }, true, false },
        { "an older build whose settings since chose form mail", { QStringLiteral("orderrules.php") }, false, false },
        { "no site yet, PHP orders", {}, true, false },
        { "no site yet, orders by form mail", {}, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testNotifier().clear();
        QTemporaryDir out;
        prefs.outputFolder = out.path();
        prefs.BevelPHPEmail = c.phpOrders;
        shoppingcart.BevelFormmail = !c.phpOrders;
        for (const QString& script : c.built) {
            QFile file(QDir(out.path()).filePath(script));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write((marker
                + (script == QStringLiteral("orderkit.php")
                        ? QStringLiteral("<?php\nfunction kx_adhoc_items(): array\n{\n    return [];\n}\n")
                        : QStringLiteral("<?php return array();\n")))
                           .toUtf8());
        }
        AdHocWin& w = open();
        w.namefield->setText(QStringLiteral("Gift wrap"));
        w.numberfield->setText(QStringLiteral("AH'1"));
        w.CostField->setText(QStringLiteral("3.25"));
        QTest::mouseClick(w.CreateButton, Qt::LeftButton);
        EXPECT_TRUE(w.bodyfield->toPlainText().contains(QStringLiteral("addToCartAH")));
        QFile rules(QDir(out.path()).filePath(QStringLiteral("orderadhoc.php")));
        if (c.sellable) {
            EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
        } else {
            ASSERT_EQ(testNotifier().messages.size(), 1);
            EXPECT_TRUE(testNotifier().messages[0].contains(QStringLiteral("\"Gift wrap\"")));
            EXPECT_TRUE(testNotifier().messages[0].contains(QStringLiteral("create the site again")));
        }
        if (c.sellable && c.built.contains(QStringLiteral("orderadhoc.php"))) {
            // the items as data after the exit line, never as code
            ASSERT_TRUE(rules.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(rules.readAll());
            EXPECT_EQ(text,
                marker
                    + QStringLiteral("<?php exit; __halt_compiler();\n{\"AH'1\":{\"cost\":\"3.25\",\"name\":\"Gift "
                                     "wrap\",\"ship\":\"0\",\"typed\":false}}\n"));
        } else if (c.built.contains(QStringLiteral("orderadhoc.php"))) {
            // scripts that include it keep the file they can read until a build
            ASSERT_TRUE(rules.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(rules.readAll()), marker + QStringLiteral("<?php return array();\n"));
        } else {
            EXPECT_FALSE(rules.exists()); // no order script appears but by a build
        }
        w.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shoppingcart.AdHocItems.clear();
    }
}

// A cost that is not a plain number (typed or pasted in the course of editing) is named, and no button is made that
// the cart would take at 0.
TEST_F(AdHocWinTest, CreateRefusesACostThatIsNoNumber)
{
    prefs.PayEmail = QStringLiteral("shop@example.com");
    AdHocWin& w = open();
    w.namefield->setText(QStringLiteral("Tea"));
    w.numberfield->setText(QStringLiteral("7"));
    w.CostField->setFocus();
    w.CostField->selectAll();
    QTest::keyClicks(w.CostField, QStringLiteral("abc1.2.3"));
    EXPECT_EQ(w.CostField->text(), QStringLiteral("1.2.3")) << "letters are refused as they are typed";
    for (QRadioButton* kind : { w.RadioNormal, w.RadioPaypal, w.RadioGoogle }) {
        SCOPED_TRACE(kind->objectName().toStdString());
        testNotifier().clear();
        QTest::mouseClick(kind, Qt::LeftButton);
        QTest::mouseClick(w.CreateButton, Qt::LeftButton);
        EXPECT_EQ(testNotifier().messages,
            QStringList { QStringLiteral(
                "Item Cost: please enter a plain number, digits with at most one \".\", for example 2.50.") });
        EXPECT_TRUE(w.CostField->hasFocus());
        EXPECT_EQ(w.bodyfield->toPlainText(), QString());
    }
    EXPECT_TRUE(adHocRecords(SiteRun::forOneWriter()).isEmpty());
    // A cost of 0 would make a button that gives the item away.
    w.CostField->setText(QStringLiteral("0"));
    for (QRadioButton* kind : { w.RadioNormal, w.RadioPaypal }) {
        SCOPED_TRACE(kind->objectName().toStdString());
        testNotifier().clear();
        QTest::mouseClick(kind, Qt::LeftButton);
        QTest::mouseClick(w.CreateButton, Qt::LeftButton);
        ASSERT_EQ(testNotifier().messages.size(), 1);
        EXPECT_TRUE(testNotifier().messages.first().startsWith(QStringLiteral("Item Cost is 0")));
        EXPECT_TRUE(w.CostField->hasFocus());
        EXPECT_EQ(w.bodyfield->toPlainText(), QString());
    }
    EXPECT_TRUE(adHocRecords(SiteRun::forOneWriter()).isEmpty());
    testNotifier().clear();
    QTest::mouseClick(w.RadioNormal, Qt::LeftButton);
    w.CostField->setText(QStringLiteral("2.50"));
    w.ShipField->setText(QStringLiteral("."));
    QTest::mouseClick(w.SampleButton, Qt::LeftButton);
    EXPECT_EQ(testNotifier().messages,
        QStringList { QStringLiteral(
            "Item Shipping: please enter a plain number, digits with at most one \".\", for example 2.50.") });
    EXPECT_FALSE(QFile::exists(AdHocSample::folder()));
}

// A wider window widens the code fields and their labels; the right-hand controls keep to the right edge and
// "Show sample page" to the bottom right corner.
TEST_F(AdHocWinTest, ResizingKeepsTheAnchors)
{
    AdHocWin& w = open();
    const QRect header = w.headerField->geometry();
    const QRect number = w.numberfield->geometry();
    const QRect sample = w.SampleButton->geometry();
    const QRect close = w.PushButton3->geometry();
    w.resize(830, 700);
    QApplication::processEvents();
    EXPECT_EQ(w.headerField->geometry(), header.adjusted(0, 0, 100, 0));
    EXPECT_EQ(w.numberfield->geometry(), number.translated(100, 0));
    EXPECT_EQ(w.SampleButton->geometry(), sample.translated(100, 60));
    EXPECT_EQ(w.PushButton3->geometry(), close.translated(0, 60));
}

// "Show sample page" needs a name and a number like "Create My Button", and writes nothing without them.
TEST_F(AdHocWinTest, SampleNeedsANameAndANumber)
{
    AdHocWin& w = open();
    w.namefield->setText(QStringLiteral("Tea"));
    w.numberfield->setText(QStringLiteral("  "));
    QTest::mouseClick(w.SampleButton, Qt::LeftButton);
    EXPECT_EQ(testNotifier().messages,
        QStringList { QStringLiteral("Please enter a cart number for the item to add (must be unique)") });
    EXPECT_TRUE(w.numberfield->hasFocus());
    EXPECT_FALSE(QFile::exists(AdHocSample::folder()));
    EXPECT_TRUE(testLauncher().opened.isEmpty());
}

// The sample goes into its own folder in the per-user data folder: the page with the code, the cart pages with the
// style sheet and texts they load, the coupon script (coupons on), the logo and the button's picture, and no order
// script; the output folder setting
// and the output folder stay as they were. The page and the folder are opened; the local-viewing note comes once.
TEST_F(AdHocWinTest, SampleIsWrittenIntoItsOwnFolder)
{
    QTemporaryDir out;
    prefs.outputFolder = out.path();
    shoppingcart.CouponsEnabled = true;
    prefs.BevelPHPEmail = true; // the checkout page posts to the PHP order script
    ButtonsForCart.CurrentTheme = 1;
    AdHocWin& w = open();
    w.namefield->setText(QStringLiteral("Thé \"vert\" & co"));
    w.numberfield->setText(QStringLiteral("7"));
    w.CostField->setText(QStringLiteral("1.50"));
    QTest::mouseClick(w.SampleButton, Qt::LeftButton);
    EXPECT_EQ(prefs.outputFolder, out.path());
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    const QString folder = AdHocSample::folder();
    EXPECT_EQ(folder, AppPaths::userDataFile(QStringLiteral("Samples")));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    for (const char* name : { "AddToCartPic1.gif", "CheckoutPic1.gif", "KVRDefault.css", "Sample.html", "checkout.html",
             "checkout1.html", "coupon.php", "search.html", "viewcart.html", "wcreated.jpg" })
        EXPECT_TRUE(files.contains(QString::fromLatin1(name))) << name;
    for (const QString& file : files)
        EXPECT_FALSE(file.endsWith(QStringLiteral(".php")) && file != QStringLiteral("coupon.php"))
            << file.toStdString();
    EXPECT_FALSE(files.contains(QStringLiteral("coupon.txt")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/includes/above.js")));
    QFile page(folder + QStringLiteral("/Sample.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(page.readAll()).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.first(), QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Demo ad hoc</title> "));
    const int bodyLine = int(lines.indexOf(QStringLiteral("<body>")));
    ASSERT_GT(bodyLine, 0);
    EXPECT_TRUE(
        lines[bodyLine + 1].startsWith(QStringLiteral("My Product || Costs 1.50   <br> <form name=\"addToCart7\"")));
    EXPECT_TRUE(lines[bodyLine + 1].contains(QStringLiteral("<img src=\"AddToCartPic1.gif\"")));
    EXPECT_TRUE(lines[bodyLine - 1].endsWith(QStringLiteral("</head>")));

    EXPECT_EQ(testLauncher().opened,
        (QList<QUrl> { QUrl::fromLocalFile(folder + QStringLiteral("/Sample.html")), QUrl::fromLocalFile(folder) }));
    ASSERT_EQ(testNotifier().messages.size(), 1);
    EXPECT_TRUE(testNotifier().messages[0].startsWith(QStringLiteral("Please remember that pages opened from disk")));
    EXPECT_TRUE(prefs.ShowedMacWarning);

    // a second sample reuses the folder and shows no note
    testNotifier().clear();
    QTest::mouseClick(w.SampleButton, Qt::LeftButton);
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join('|').toStdString();
    EXPECT_EQ(prefs.outputFolder, out.path());
}

// With no output folder chosen the sample still works, and the setting stays empty.
TEST_F(AdHocWinTest, SampleWithoutAnOutputFolder)
{
    AdHocWin& w = open();
    w.namefield->setText(QStringLiteral("Tea"));
    w.numberfield->setText(QStringLiteral("7"));
    w.CostField->setText(QStringLiteral("2.50"));
    QTest::mouseClick(w.SampleButton, Qt::LeftButton);
    EXPECT_EQ(prefs.outputFolder, QString());
    EXPECT_TRUE(QFile::exists(AdHocSample::folder() + QStringLiteral("/viewcart.html")));
    EXPECT_EQ(testNotifier().messages.size(), 1); // the local-viewing note only
}

namespace {

void writePage(const QString& folder, const char* name, AdHocWin& w)
{
    QFile page(QDir(folder).filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(
        AdHocSample::pageText(w.headerField->toPlainText(), w.CostField->text(), w.bodyfield->toPlainText()).toUtf8());
}

} // namespace

// The code of each kind at work in Chromium, beside the cart pages that the sample writes: the cookie cart's button
// (a name with both quotes and "&") adds the item and leads to the cart page, also with the shopper's own cost;
// the PayPal link asks PayPal's cart for the encoded name, number, amount and currency.
TEST_F(AdHocWinTest, CodeWorksBesideTheCartPagesInChromium)
{
    QTemporaryDir out; // where "Create My Button" copies the button's picture outside the sample
    prefs.outputFolder = out.path();
    prefs.dollars = QStringLiteral("$");
    prefs.PayEmail = QStringLiteral("shop@example.com");
    shoppingcart.PayCurrency = QStringLiteral("EUR");
    ButtonsForCart.CurrentTheme = 1;
    const QString name = QStringLiteral("Tom's \"green\" tea & co");
    AdHocWin& w = open();
    w.namefield->setText(name);
    w.numberfield->setText(QStringLiteral("7"));
    w.CostField->setText(QStringLiteral("2.50"));
    QTest::mouseClick(w.SampleButton, Qt::LeftButton);
    const QString folder = AdHocSample::folder();
    QTest::mouseClick(w.UserCostBox, Qt::LeftButton);
    QTest::mouseClick(w.CreateButton, Qt::LeftButton);
    writePage(folder, "usercost.html", w);
    QTest::mouseClick(w.RadioPaypal, Qt::LeftButton);
    QTest::mouseClick(w.CreateButton, Qt::LeftButton);
    writePage(folder, "paypal-usercost.html", w);
    QTest::mouseClick(w.UserCostBox, Qt::LeftButton);
    QTest::mouseClick(w.CreateButton, Qt::LeftButton);
    writePage(folder, "paypal.html", w);
    ASSERT_EQ(testNotifier().messages.size(), 1) << testNotifier().messages.join('|').toStdString(); // the note

    KX_REQUIRE_PEER(QFile::exists(QStringLiteral("/usr/bin/chromium")), "Chromium (/usr/bin/chromium)");
    KX_REQUIRE_PEER(installed("node"), "node");
    QProcess node;
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start(QStandardPaths::findExecutable(QStringLiteral("node")),
        { QStringLiteral(KESTRIX_SOURCE_DIR "/tests/settingsui/node/adhoc-chromium.mjs"), folder, name,
            QStringLiteral("7") });
    KX_REQUIRE_PEER(node.waitForStarted(120000), "node") << node.errorString().toStdString();
    ASSERT_TRUE(node.waitForFinished(300000)) << "node did not finish";
    const QString output = QString::fromUtf8(node.readAll());
    EXPECT_EQ(node.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(node.exitCode(), 0) << output.toStdString();
}

// The Google kind's form carries the cart and its HMAC-SHA1 signature under the merchant key, which PHP's own
// hash_hmac confirms; the key is nowhere in the code.
TEST_F(AdHocWinTest, GoogleSignatureAsPhpMakesIt)
{
    shoppingcart.GoogleID = QStringLiteral("1234567890");
    shoppingcart.GoogleKey = QStringLiteral("k3y-\"of'the$shop");
    AdHocWin& w = open();
    w.namefield->setText(QStringLiteral("Thé & <co>"));
    w.numberfield->setText(QStringLiteral("7"));
    w.CostField->setText(QStringLiteral("2.50"));
    QTest::mouseClick(w.RadioGoogle, Qt::LeftButton);
    QTest::mouseClick(w.CreateButton, Qt::LeftButton);
    const QString body = w.bodyfield->toPlainText();
    EXPECT_FALSE(body.contains(shoppingcart.GoogleKey));
    const QRegularExpression field(QStringLiteral("name=\"(cart|signature)\" type=\"hidden\" value=\"([^\"]*)\""));
    QHash<QString, QString> values;
    for (auto m = field.globalMatch(body); m.hasNext();) {
        const QRegularExpressionMatch hit = m.next();
        values.insert(hit.captured(1), hit.captured(2));
    }
    ASSERT_TRUE(values.contains(QStringLiteral("cart")) && values.contains(QStringLiteral("signature")))
        << body.toStdString();
    const QByteArray cart = QByteArray::fromBase64(values.value(QStringLiteral("cart")).toLatin1());
    EXPECT_TRUE(cart.contains("Th\xC3\xA9 &amp; &lt;co&gt;")) << cart.toStdString();

    KX_REQUIRE_PEER(installed("php"), "php");
    QProcess php;
    php.start(QStandardPaths::findExecutable(QStringLiteral("php")),
        { QStringLiteral("-r"),
            QStringLiteral("echo base64_encode(hash_hmac('sha1', base64_decode($argv[1]), $argv[2], true));"),
            values.value(QStringLiteral("cart")), shoppingcart.GoogleKey });
    ASSERT_TRUE(php.waitForFinished(120000));
    EXPECT_EQ(php.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(php.exitCode(), 0) << php.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromLatin1(php.readAllStandardOutput()), values.value(QStringLiteral("signature")));
}

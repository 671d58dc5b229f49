// The Cart Setup pages of the site properties window driven as a user would: cart details, options, billing and
// shipping, the simple login, the advanced page and the buttons that open other windows.

#include "MainTestSupport.h"

#include "settingsui/MainLayout.h"
#include "sitekit/PreprocessSnippets.h"
#include "sitekit/ProjectSettings.h"
#include "widgets/WindowSeams.h"

#include <QRegularExpression>

namespace {

// The tests put values straight into prefs and shoppingcart, open the window on them, work its
// controls and read the same two objects back after save() or Cancel.
class MainCartPages : public MainWindowTest { };

TEST_F(MainCartPages, TheCustomTextIsForTheCustomKindsOnly)
{
    Main& w = open();
    for (int index = 0; index < w.scdescPop->count(); ++index) {
        SCOPED_TRACE(index);
        w.scdescPop->setCurrentIndex(index);
        // The indices of the kinds that use the custom text. The loop runs over the whole menu, so
        // a kind added later is expected to disable the field until its index is listed here.
        const bool custom = index == 2 || index == 3 || index == 5 || index == 7 || index == 9;
        EXPECT_EQ(w.SCdescCustomText->isEnabled(), custom);
    }
    w.SCdescCustomText->setText(QStringLiteral("Gift: "));
    // Index 4 is not a custom kind, so the field is disabled by the time of the save; its text
    // must reach scdescCustom all the same.
    w.scdescPop->setCurrentIndex(4);
    ASSERT_TRUE(w.save());
    EXPECT_EQ(prefs.scdesc, 4);
    EXPECT_EQ(prefs.scdescCustom, "Gift: ") << "a disabled field is still saved";
}

TEST_F(MainCartPages, TheCurrencySignFollowsIncludeThe)
{
    struct Case {
        bool include;
        const char* sign;
        const char* onPrices;
    };
    // The typed sign and the sign put on prices are stored apart. With the box off, "€" stays in
    // dollarfieldText while dollars becomes empty, so turning the box on later finds the sign
    // again.
    const Case cases[] = { { false, "€", "" }, { true, "€", "€" }, { true, "", "" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sign) + (c.include ? " included" : " left out"));
        // Starts at the opposite of the wanted value, because the single click on CheckBox4 below
        // toggles it. For the first row true is stored, the click turns it off, and false is
        // expected after the save.
        prefs.dollarfieldenabled = !c.include;
        Main& w = open();
        w.CheckBox4->click();
        // The euro sign is several bytes in UTF-8; read as Latin-1 it would become several
        // characters and the comparisons would fail.
        w.dollarfield->setText(QString::fromUtf8(c.sign));
        ASSERT_TRUE(w.save());
        settle();
        EXPECT_EQ(prefs.dollarfieldenabled, c.include);
        EXPECT_EQ(prefs.dollarfieldText, QString::fromUtf8(c.sign)) << "the typed sign is kept";
        EXPECT_EQ(prefs.dollars, QString::fromUtf8(c.onPrices));
    }
}

TEST_F(MainCartPages, NothingIsWrittenBeforeSave)
{
    Main& w = open();
    // The starting value is remembered, not assumed, so the test holds whichever way the factory
    // settings have it.
    const bool single = shoppingcart.SingleOptionPulldown;
    w.fsingleoptionBox->click();
    EXPECT_EQ(shoppingcart.SingleOptionPulldown, single);
    w.CancelButton1->click();
    settle();
    EXPECT_EQ(shoppingcart.SingleOptionPulldown, single);
}

TEST_F(MainCartPages, TheBaseAddressIsForTheAdvancedThumbnails)
{
    shoppingcart.ShowImageinCart = true;
    Main& w = open();
    w.fShowImageinCartAdvanced->click();
    EXPECT_TRUE(w.fShowImageinCartURL->isEnabled());
    // This click turns the box off, which disables both the address and the basic choice. The
    // advanced choice made just before is kept, so ShowImageinCartAdvanced is saved as true
    // although ShowImageinCart is false.
    w.fShowImageinCart->click();
    EXPECT_FALSE(w.fShowImageinCartURL->isEnabled());
    EXPECT_FALSE(w.fShowImageinCartBasic->isEnabled());
    ASSERT_TRUE(w.save());
    EXPECT_FALSE(shoppingcart.ShowImageinCart);
    EXPECT_TRUE(shoppingcart.ShowImageinCartAdvanced);
    EXPECT_FALSE(shoppingcart.ShowImageinCartBasic);
}

TEST_F(MainCartPages, TheTaxRateShowsTrimmedAndIsStoredOnlyWhenEdited)
{
    // The blanks around the number tell the two texts apart: the field shows "6.5", and since
    // nobody edits it the save must leave " 6.5 " with its blanks. Writing the field back
    // unconditionally would change the project.
    prefs.SalesValue = QStringLiteral(" 6.5 ");
    Main& w = open();
    EXPECT_EQ(w.fSalesValue->text(), "6.5");
    ASSERT_TRUE(w.save());
    EXPECT_EQ(prefs.SalesValue, " 6.5 ");
}

TEST_F(MainCartPages, SelectAndReleaseAllChangeOnlyTheBoxes)
{
    Main& w = open();
    // Copies, not references, so they still hold the values from before the clicks when they are
    // compared after Cancel.
    const auto bi = prefs.BI;
    const auto si = prefs.SI;
    const bool same = prefs.SISameBI;
    w.SelectBI->click();
    for (QCheckBox* box : w.fBI)
        EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
    w.ReleaseBI->click();
    for (QCheckBox* box : w.fBI)
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    w.SelectSI->click();
    for (QCheckBox* box : w.fSI)
        EXPECT_TRUE(box->isChecked());
    // The second pair of buttons also sets fSISameBI, which is not in the fSI list and so needs
    // its own check here and after the release.
    EXPECT_TRUE(w.fSISameBI->isChecked());
    w.ReleaseSI->click();
    for (QCheckBox* box : w.fSI)
        EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(w.fSISameBI->isChecked());
    w.CancelButton1->click();
    settle();
    EXPECT_EQ(prefs.BI, bi);
    EXPECT_EQ(prefs.SI, si);
    EXPECT_EQ(prefs.SISameBI, same);
}

TEST_F(MainCartPages, TheBillingAndShippingWindowIsShownTheBoxes)
{
    QStringList opened;
    // A recorder takes the place of the real opener, so a press adds a name to the list and
    // creates no window.
    setWindowOpener(QStringLiteral("BSWin"), [&opened] { opened << QStringLiteral("BSWin"); });
    EXPECT_FALSE(sitePropertiesCheckoutSwitches()) << "nothing while the window is not open";
    // Set before open(), as the captions are expected to be taken over when the window is built.
    // Box 0 below shows the caption that is there without such a change.
    shoppingcart.BIText[7] = QStringLiteral("Telephone:");
    Main& w = open();
    EXPECT_EQ(w.fBI[7]->text(), "Telephone:") << "the boxes carry the checkout page's captions";
    EXPECT_EQ(w.fBI[0]->text(), "Include Billing Information");
    const auto bi = prefs.BI;
    // One toggle that is not saved. The window must report box 4 as the opposite of the stored
    // value while prefs.BI itself stays as it was.
    w.fBI[4]->click();
    w.PushButton6->click();
    EXPECT_EQ(opened, QStringList { QStringLiteral("BSWin") });
    const std::optional<CheckoutSwitches> shown = sitePropertiesCheckoutSwitches();
    // Must hold before the next line: reading through an empty optional is undefined behaviour.
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->BI[4], !bi[4]);
    EXPECT_EQ(prefs.BI, bi) << "the switches are stored by that window's Save or this one's";
    // The recorder refers to the local list, so it has to be taken out before the list goes out of
    // scope.
    setWindowOpener(QStringLiteral("BSWin"), {});
}

TEST_F(MainCartPages, ButtonsOpenTheirWindows)
{
    struct Case {
        const char* button;
        const char* window;
    };
    const Case cases[] = {
        { "oButtonPayPal", "PayPal" },
        { "oButtonFormmail", "formMailWin" },
        { "oButtonASPemail", "ASPEmail" },
        { "oButtonPHPemail", "PHPEmail" },
        { "oButtonVerisign", "VeriWin" },
        { "oButtonAuthorizenet", "authWin" },
        { "oButtonECHO", "echoWin" },
        { "oButtonPHPprint", "PHPprint" },
        { "PushButton3", "TwoCheckoutWin" },
        { "PushButton10", "GoogleWin" },
        { "PushButton11", "PayPalProWin" },
        { "PushButton2", "DiscountWin" },
        { "PushButton12", "CouponWin" },
        { "PushButton1", "winVerify" },
        { "PushButton4", "SalesWin" },
        { "PushButton5", "BSWin" },
        { "fPreProcessbutton", "PreprocessWin" },
    };
    QStringList opened;
    for (const Case& c : cases) {
        const QString window = QString::fromLatin1(c.window);
        // The name is captured by value because the loop's own string ends with the round; the
        // list is captured by reference, so all recorders write to the same one.
        setWindowOpener(window, [&opened, window] { opened << window; });
    }
    prefs.SalesBox = true; // the tax exemptions button is enabled with the taxes
    Main& w = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Emptied before each press, so the comparison below proves that the button opened its own
        // window, once, and no other.
        opened.clear();
        find<QPushButton>(w, QString::fromLatin1(c.button))->click();
        EXPECT_EQ(opened, QStringList { QString::fromLatin1(c.window) });
        EXPECT_TRUE(w.oRadioNone->isChecked()) << "the processor choice stays";
    }
    for (const Case& c : cases)
        setWindowOpener(QString::fromLatin1(c.window), {});
}

TEST_F(MainCartPages, TheSimpleLoginKeepsThePreprocessingTextInStep)
{
    const QString other = QStringLiteral("<?php include 'auth.php'; ?>");
    struct Case {
        const char* what;
        bool loginBefore;
        const char* passwordBefore;
        int textBefore; // 0 empty, 1 blanks, 2 the login code, 3 other code
        bool loginAfter;
        const char* passwordAfter;
        int textAfter; // 0 empty, 2 the login code with the new password, 3 other code, 4 as before
    };
    // The rule behind the rows: the preprocessing text is replaced or emptied at Save only if it
    // is blank or is the login code itself. For "new password, login code" the code made with
    // "vhq" becomes the code made with "$x"; for "new password, other code" the text stays and
    // only the password changes.
    const Case cases[] = {
        { "turned on, empty text", false, "vhq", 0, true, "vhq", 2 },
        { "turned on, blank text", false, "vhq", 1, true, "a\"b", 2 },
        { "turned on, other code", false, "vhq", 3, true, "vhq", 3 },
        { "new password, login code", true, "vhq", 2, true, "$x", 2 },
        { "new password, other code", true, "vhq", 3, true, "$x", 3 },
        { "turned off, login code", true, "vhq", 2, false, "vhq", 0 },
        { "turned off, other code", true, "vhq", 3, false, "vhq", 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from factory settings, because the save of the row before has changed
        // the login, the password and the text.
        resetToFactory();
        prefs.filesuffix = QStringLiteral(".php");
        shoppingcart.PHPlogin = c.loginBefore;
        shoppingcart.PHPloginPass = QString::fromUtf8(c.passwordBefore);
        // Has to come after the two assignments above: the snippet is made from the live project,
        // so entry 2 carries the old password. Entry 1 is made of blanks and a carriage return,
        // which must count as empty.
        const QString texts[] = { QString(), QStringLiteral("  \r "), PreprocessSnippets::login(liveProject()), other };
        shoppingcart.PreprocessingText = texts[c.textBefore];
        const QString before = shoppingcart.PreprocessingText;
        Main& w = open();
        // The box is clicked only where the row changes it. In the "new password" rows it is
        // already on, and a click would turn the login off.
        if (w.fphploginbox->isChecked() != c.loginAfter)
            w.fphploginbox->click();
        w.fphploginpass->setText(QString::fromUtf8(c.passwordAfter));
        EXPECT_EQ(shoppingcart.PreprocessingText, before) << "nothing changes before Save";
        ASSERT_TRUE(w.save()) << testNotifier().messages.join(QLatin1Char('\n')).toStdString();
        settle();
        EXPECT_EQ(shoppingcart.PHPlogin, c.loginAfter);
        EXPECT_EQ(shoppingcart.PHPloginPass, QString::fromUtf8(c.passwordAfter));
        switch (c.textAfter) {
        case 0:
            EXPECT_EQ(shoppingcart.PreprocessingText, QString());
            break;
        case 2:
            // The snippet is made again after the save, now from the new password. Text still
            // holding the old password would differ from it.
            EXPECT_EQ(shoppingcart.PreprocessingText, PreprocessSnippets::login(liveProject()));
            break;
        case 3:
            EXPECT_EQ(shoppingcart.PreprocessingText, other);
            break;
        }
    }
}

TEST_F(MainCartPages, TurningTheLoginOffAndCancellingKeepsTheLoginCode)
{
    shoppingcart.PHPlogin = true;
    prefs.filesuffix = QStringLiteral(".php");
    shoppingcart.PreprocessingText = PreprocessSnippets::login(liveProject());
    Main& w = open();
    // Turning the login off would empty this text at Save, as the table in the test above shows.
    // Cancel has to leave both the text and the switch.
    w.fphploginbox->click();
    w.CancelButton1->click();
    settle();
    EXPECT_EQ(shoppingcart.PreprocessingText, PreprocessSnippets::login(liveProject()));
    EXPECT_TRUE(shoppingcart.PHPlogin);
}

TEST_F(MainCartPages, ANewWindowWithTheLoginOnOffersPhpPages)
{
    shoppingcart.PHPlogin = true;
    // The stored suffix disagrees with the login on purpose. The window shows ".php" at once, but
    // the project keeps ".htm" until Save.
    prefs.filesuffix = QStringLiteral(".htm");
    Main& w = open();
    EXPECT_EQ(w.IndexSuffix->currentText(), ".php");
    EXPECT_EQ(prefs.filesuffix, ".htm") << "opening writes nothing";
    ASSERT_TRUE(w.save());
    EXPECT_EQ(prefs.filesuffix, ".php");
}

TEST_F(MainCartPages, TheSuffixIsFoundWithoutRegardToCase)
{
    struct Case {
        const char* stored;
        const char* shown;
    };
    // The first two rows match a menu entry once case is ignored. An empty suffix and one that the
    // menu lacks, such as ".cgi", both fall back to ".html".
    const Case cases[] = { { ".PHP", ".php" }, { ".Shtml", ".shtml" }, { "", ".html" }, { ".cgi", ".html" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        prefs.filesuffix = QString::fromLatin1(c.stored);
        Main& w = open();
        EXPECT_EQ(w.IndexSuffix->currentText(), c.shown);
        // Left by Cancel, so that the suffix shown is not written back before the next row sets
        // its own.
        w.CancelButton1->click();
        settle();
    }
}

TEST_F(MainCartPages, EmptyNamesTakeTheirDefaultsOnlyOnSave)
{
    prefs.FileIndexName.clear();
    prefs.AfileIndexName.clear();
    shoppingcart.CookieName.clear();
    // A single blank counts as empty: the save turns it into "/".
    shoppingcart.CookiePath = QStringLiteral(" ");
    Main& w = open();
    EXPECT_EQ(w.IndexFileField->text(), "index");
    EXPECT_FALSE(w.albumfilefield->isVisible());
    EXPECT_FALSE(w.StaticTextX.value(15)->isVisible());
    // The default "index" stands in the field only; the setting is still empty until the save.
    EXPECT_TRUE(prefs.FileIndexName.isEmpty());
    ASSERT_TRUE(w.save());
    EXPECT_EQ(prefs.FileIndexName, "index");
    EXPECT_EQ(prefs.AfileIndexName, "album");
    EXPECT_EQ(shoppingcart.CookieName, "NewKtv2");
    EXPECT_EQ(shoppingcart.CookiePath, "/");
}

TEST_F(MainCartPages, TheDefaultFoldersAreStoredBySave)
{
    const QString in = m_dir.filePath(QStringLiteral("in"));
    const QString out = m_dir.filePath(QStringLiteral("out"));
    prefs.defaultInFolder = QStringLiteral("/start/in");
    prefs.defaultOutFolder = QStringLiteral("/start/out");
    Main& w = open();
    // The answers are used in the order of the presses: the first button takes in, the second
    // takes out.
    choosers.answers << in << out;
    w.PushButton8->click();
    w.PushButton9->click();
    // Each entry is the prompt, a bar and the folder the chooser starts in, so this also checks
    // that choosing starts from the stored folder.
    EXPECT_EQ(choosers.asked,
        QStringList({ QStringLiteral("Select a new IN  folder|/start/in"),
            QStringLiteral("Select a new OUT folder|/start/out") }));
    EXPECT_EQ(prefs.defaultInFolder, "/start/in");
    w.CancelButton1->click();
    settle();
    EXPECT_EQ(prefs.defaultInFolder, "/start/in");

    Main& again = open();
    // An empty string answers as a cancelled chooser does. The IN folder is then saved while the
    // OUT folder keeps "/start/out".
    choosers.answers << in << QString(); // the second chooser is cancelled
    again.PushButton8->click();
    again.PushButton9->click();
    ASSERT_TRUE(again.save());
    EXPECT_EQ(prefs.defaultInFolder, in);
    EXPECT_EQ(prefs.defaultOutFolder, "/start/out");
}

TEST_F(MainCartPages, TheDatabasePageShowsTheTablesTheOrderScriptFills)
{
    Main& w = open();
    // Takes a name in backquotes only when a type follows it. "`id` INT" gives id, while the
    // table's own name, which is followed by a bracket, is passed over. A column of a type not
    // listed here would not be found.
    const QRegularExpression column(QStringLiteral("`(\\w+)` (INT|TEXT|int|text)"));
    struct Case {
        QPlainTextEdit* field;
        const char* table;
        QStringList columns;
    };
    // Built after open(), since the rows hold pointers to the window's own fields.
    const Case cases[] = {
        { w.EditField1, "customers",
            { "id", "bname", "baddress", "bcity", "bstate", "bzip", "bcountry", "bphone", "bfax", "bemail", "sname",
                "saddress", "scity", "sstate", "szip", "scountry", "sphone", "sfax" } },
        { w.EditField2, "orders", { "OrderNum", "customer", "sdesc", "cost", "ship", "date" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString text = c.field->toPlainText();
        EXPECT_TRUE(c.field->isReadOnly());
        // Both statements alike: ready to copy from their first letter, with the storage type and character set.
        EXPECT_TRUE(text.startsWith(QStringLiteral("CREATE TABLE `%1` (\n").arg(QString::fromLatin1(c.table))));
        EXPECT_TRUE(text.contains(QStringLiteral(") ENGINE=MyISAM ")));
        QStringList found;
        for (auto it = column.globalMatch(text); it.hasNext();)
            found << it.next().captured(1);
        // Lists are compared in order, so a moved column fails as well as a missing or an added
        // one.
        EXPECT_EQ(found, c.columns);
        // Current MySQL servers refuse the old TYPE= spelling of the storage engine and take
        // ENGINE=.
        EXPECT_FALSE(text.contains(QStringLiteral("TYPE=")));
        EXPECT_TRUE(text.contains(QStringLiteral("utf8mb4")));
    }
    EXPECT_EQ(w.fMYSQLpass->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w.fphploginpass->echoMode(), QLineEdit::Password);
}

} // namespace

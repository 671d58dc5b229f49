// Save of the site properties window: the processor choice, the refused Saves, the round trip of every linked
// setting through the window and the project file, and settings saved meanwhile by other windows.

#include "MainTestSupport.h"

#include "project/ProjectCommands.h"
#include "widgets/WindowSeams.h"

#include <QFile>
#include <QFileInfo>

namespace {

using settings::Binding;
using settings::Link;

// Checks how Save moves values between the window's controls, the global settings in prefs and
// shoppingcart, and the project text. The helpers walk the list of bindings, so a newly linked
// control is covered without a test of its own: one fills the settings with values unlike the
// factory ones, one edits the controls, and one sends the project through a file. The tests
// compare settings or whole project texts before and after. The filling helper must run before the
// editing one, because it creates the picture and template files whose paths are typed later, and
// m_form must point to an open window whenever a valid text is asked for.
class MainSave : public MainWindowTest {
protected:
    // The texts that pass the window's checks, for the fields that have one.
    QString validText(const QString& key, int variant)
    {
        // Paths come from the files made by setEveryLinkedSetting(). Before it has run, the lookup
        // yields an empty text.
        if (key == QLatin1String("pBGImagePath") || key == QLatin1String("pCustomPathField"))
            return m_files.value(key).value(variant);
        // Each entry holds two accepted values: the first is put into the setting, the second is
        // typed into the control, so they must differ. A control linked as a number needs an entry
        // here, because the fallback text below turns into 0 with toInt().
        static const QHash<QString, QStringList> texts = {
            { QStringLiteral("fSalesValue"), { QStringLiteral("7.25"), QStringLiteral("8") } },
            { QStringLiteral("ProcessFeeField"), { QStringLiteral("1.50"), QStringLiteral("3") } },
            { QStringLiteral("fMinOrderLimit"), { QStringLiteral("20"), QStringLiteral("35.5") } },
            { QStringLiteral("fCookieName"), { QStringLiteral("ShopCart"), QStringLiteral("Other_2") } },
            { QStringLiteral("fCookiePath"), { QStringLiteral("/shop"), QStringLiteral("/store/") } },
            { QStringLiteral("IndexFileField"), { QStringLiteral("start"), QStringLiteral("home") } },
            { QStringLiteral("albumfilefield"), { QStringLiteral("gallery"), QStringLiteral("pictures") } },
            { QStringLiteral("StartNumberField"), { QStringLiteral("1000"), QStringLiteral("250") } },
            { QStringLiteral("pThumbField"), { QStringLiteral("140"), QStringLiteral("90") } },
            { QStringLiteral("ImgHeightSizeField"), { QStringLiteral("800"), QStringLiteral("480") } },
        };
        const QStringList t = texts.value(key);
        // Needs m_form, since only the control itself tells that a key stands for a colour. The
        // second value has capitals, so a change of case on the way to the setting would show.
        if (qobject_cast<ColourSwatch*>(m_form->control(key)))
            return variant == 0 ? QStringLiteral("4d839a") : QStringLiteral("12AB34");
        // The key is part of the text, so two controls linked to each other's settings would be
        // noticed. The quotes and the dollar sign also test the escaping in the project file.
        return t.isEmpty() ? QStringLiteral("%1 v%2 \"quoted\" $x").arg(key).arg(variant) : t.at(variant);
    }

    // Gives every bound setting a value that is not its factory value (and passes the checks).
    void setEveryLinkedSetting()
    {
        // Pictures and templates that exist, as stored paths must.
        const QDir dir(m_dir.path());
        for (int variant = 0; variant < 2; ++variant) {
            const QString picture = dir.filePath(QStringLiteral("back%1.png").arg(variant));
            QImage(10, 10, QImage::Format_RGB32).save(picture);
            // Appended in loop order, so the position in the list is the variant: back0.png for 0,
            // back1.png for 1.
            m_files[QStringLiteral("pBGImagePath")] << picture;
            const QString page = dir.filePath(QStringLiteral("template%1.html").arg(variant));
            QFile f(page);
            if (f.open(QIODevice::WriteOnly))
                f.write("<html><head><!--ZippetTitle --><!--ZippetHead --></head><!--ZippetBody -->"
                        "<!--ZippetHeader --><!--ZippetTable --><!--ZippetFooter--></html>");
            m_files[QStringLiteral("pCustomPathField")] << page;
        }
        Main& probe = open(); // the controls, to tell what kind each is
        m_form = &probe.form();
        for (const Binding& b : mainsettings::bindings()) {
            const QString key = QString::fromLatin1(b.control);
            switch (b.link) {
            // Inverting gives a value other than the factory one, whichever that is.
            case Link::Check:
                *b.setting.boolean() = !*b.setting.boolean();
                break;
            case Link::Text:
                *b.setting.text() = validText(key, 0);
                break;
            case Link::Number:
                *b.setting.number() = validText(key, 0).toInt();
                break;
            case Link::Index:
                *b.setting.number() = key == QLatin1String("fPopMenu") ? 2 : 3;
                break;
            // This link keeps the chosen index as decimal text, so the third entry is stored as
            // "2".
            case Link::IndexText:
                *b.setting.text() = QStringLiteral("2");
                break;
            // This link keeps the entry's own text. With the login on, a Save accepts no other
            // suffix than ".php".
            case Link::Item:
                *b.setting.text() = QStringLiteral(".php");
                break;
            }
        }
        // Cancel, not Save: the window was opened on the factory values, and its controls must not
        // overwrite the settings just filled in.
        probe.CancelButton1->click();
        settle();
        // The window has been closed, so the borrowed pointer must not be used again.
        m_form = nullptr;
        shoppingcart.PHPlogin = true; // with the login on, the pages are PHP pages
        // Follows from two other settings: the custom text when that field is enabled, otherwise
        // empty. It is set after the loop so that it agrees with their final values.
        prefs.dollars = prefs.dollarfieldenabled ? prefs.dollarfieldText : QString();
        // Code 7 goes with the BevelFormmail flag, so that flag is turned on and BevelNone off. A
        // Save would otherwise bring the flags in line and change the project.
        prefs.SelectedProcessType = 7;
        prefs.BevelNone = false;
        shoppingcart.BevelFormmail = true;
    }

    // Changes what every bound control shows once, as a user would (a colour as the chooser gives it).
    void editEveryControl(Main& w)
    {
        m_form = &w.form();
        // No style class first, so that the format controls the classes stand for can be used.
        for (QComboBox* menu : { w.CSSapop, w.CSSbPop, w.CSSdpop }) {
            menu->setCurrentIndex(0);
            // QComboBox emits activated() only for a choice by the user, not for
            // setCurrentIndex(), so it is sent by hand for the window to react.
            emit menu->activated(0);
        }
        for (const Binding& b : mainsettings::bindings()) {
            const QString key = QString::fromLatin1(b.control);
            QWidget* c = w.form().control(key);
            if (auto* swatch = qobject_cast<ColourSwatch*>(c)) {
                swatch->setColourText(validText(key, 1));
            } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
                if (auto* radio = qobject_cast<QRadioButton*>(c); radio && radio->isChecked())
                    continue; // a radio is turned off by turning on its partner
                // A click on a disabled button does nothing, so a switch that is greyed out at
                // this moment keeps its value.
                button->click();
            } else if (auto* line = qobject_cast<QLineEdit*>(c)) {
                line->setText(validText(key, 1));
            } else if (auto* area = qobject_cast<QPlainTextEdit*>(c)) {
                // The second line checks that a line break survives both the setting and the file.
                area->setPlainText(validText(key, 1) + QStringLiteral("\nsecond line"));
            } else if (auto* menu = qobject_cast<QComboBox*>(c)) {
                if (key == QLatin1String("IndexSuffix"))
                    continue; // stays ".php" while the login is on
                // Steps to the next entry and wraps at the end: with four entries, index 3 becomes
                // 0.
                menu->setCurrentIndex((menu->currentIndex() + 1) % menu->count());
            }
        }
    }

    // Writes the project to a file and loads it into a fresh program, as a save and a later load do; returns the
    // project as the program then writes it.
    QString throughTheFile()
    {
        const QString file = m_dir.filePath(QStringLiteral("project.shoplet"));
        // Both names are set before the project is written, so that the text written and the text
        // after loading can be equal.
        prefs.albumname = QFileInfo(file).fileName(); // a load names the project after its file
        prefs.albumFilePath = file;
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(project().toUtf8());
        f.close();
        // Back to factory values before loading, so a setting that the file fails to carry shows
        // up as a difference instead of keeping its old value. An empty result means that writing
        // or loading failed.
        resetToFactory();
        return PrefsLoadAllXML1(file) ? project() : QString();
    }
    // Settings of other pages take a value of their own when the file holds them empty; a project that has been
    // through a file once holds them.
    void settleThroughTheFile() { ASSERT_FALSE(throughTheFile().isEmpty()); }

    // Paths by control key; the position in each list is the variant.
    QHash<QString, QStringList> m_files;
    // Borrowed from the window that is open, not owned. It must be set before validText() is
    // called for a key other than the two file paths.
    settings::Form* m_form = nullptr;
};

TEST_F(MainSave, EveryProcessorCodeShowsOneRadio)
{
    // Runs one step past both ends of the valid codes 0 to 11.
    for (int code = -1; code <= 12; ++code) {
        SCOPED_TRACE(code);
        prefs.SelectedProcessType = code;
        Main& w = open();
        const std::array<QRadioButton*, 12> radios = w.processorRadios();
        // A code outside the range falls back to the first radio: 4 checks radio 4 alone, while -1
        // and 12 check radio 0.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(radios[size_t(i)]->isChecked(), i == (code >= 0 && code <= 11 ? code : 0));
        w.CancelButton1->click();
        settle();
    }
}

TEST_F(MainSave, EachProcessorSavedGivesOneFlagAndItsCode)
{
    // The position in this array is the processor code, so the order must match that of
    // processorRadios().
    const bool* flags[] = { &prefs.BevelNone, &prefs.BevelPayPal, &prefs.BevelASPEmail, &prefs.BevelPHPEmail,
        &prefs.BevelPHPprint, &shoppingcart.BevelECHO, &shoppingcart.BevelAuthorizenet, &shoppingcart.BevelFormmail,
        &shoppingcart.BevelVeriSign, &shoppingcart.Bevel2Checkout, &shoppingcart.bevelGoogle,
        &shoppingcart.bevelPaypalPro };
    for (int code = 11; code >= 0; --code) {
        SCOPED_TRACE(code);
        // Flags as other code may have left them: all on.
        for (const bool* flag : flags)
            *const_cast<bool*>(flag) = true;
        // Starts from a code other than the one to be saved, so the click has to change the
        // choice: 5 when saving 0, otherwise 0.
        prefs.SelectedProcessType = code == 0 ? 5 : 0;
        Main& w = open();
        w.processorRadios()[size_t(code)]->click();
        ASSERT_TRUE(w.save());
        settle();
        EXPECT_EQ(prefs.SelectedProcessType, code);
        // The flags were all on before, so Save must clear eleven of them as well as leave the
        // chosen one set.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(*flags[i], i == code) << "flag " << i;
    }
}

TEST_F(MainSave, ThePrintWindowsCancelShowsNoneUntilSave)
{
    prefs.SelectedProcessType = 4;
    Main& w = open();
    // Acts on the open window only: the radios move to none while the setting keeps 4 until Save.
    sitePropertiesProcessorNone();
    EXPECT_TRUE(w.oRadioNone->isChecked());
    EXPECT_FALSE(w.oRadioPHPPrint->isChecked());
    EXPECT_EQ(prefs.SelectedProcessType, 4);
    ASSERT_TRUE(w.save());
    EXPECT_EQ(prefs.SelectedProcessType, 0);
    EXPECT_TRUE(prefs.BevelNone);
    EXPECT_FALSE(prefs.BevelPHPprint);
}

TEST_F(MainSave, ARefusedSaveNamesTheFieldShowsItsPageAndStoresNothing)
{
    struct Case {
        const char* control;
        const char* text;
        // Counted from 1, while currentPage() counts from 0, so page 9 is expected as 8.
        int page;
        // Only the beginning of the message, compared with startsWith().
        const char* message;
    };
    const Case cases[] = {
        { "ProcessFeeField", "2,50", 4, "Processing Fee Amount: please enter a plain number" },
        { "ProcessFeeField", "", 4, "Processing Fee Amount: please enter a plain number" },
        { "fMinOrderLimit", "ten", 3, "Minimum Order Limit: please enter a plain number" },
        { "fSalesValue", "5%", 5, "Sales tax rate: please enter a plain number" },
        { "fCookieName", "my cart", 9, "Cookie Name: please use letters" },
        { "fCookieName", "2cart", 9, "Cookie Name: please use letters" },
        { "fCookiePath", "shop", 9, "Cookie Path: please enter a path on the web server that begins with \"/\"" },
        { "fCookiePath", "/a b", 9, "Cookie Path: please enter a path" },
        { "IndexFileField", "../index", 9, "Index (order) File Name: please enter a file name without \"/\"" },
        { "IndexFileField", "..", 9, "Index (order) File Name: please enter a file name" },
        { "StartNumberField", "0", 2, "Starting number for the products: please enter a whole number from 1" },
        { "StartNumberField", "12.5", 2, "Starting number for the products: please enter a whole number from 1" },
        { "StartNumberField", "", 2, "Starting number for the products: please enter a whole number from 1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " \"" + c.text + "\"");
        testNotifier().clear();
        const QString before = project();
        Main& w = open();
        // A valid edit in another field. If Save stored fields before it had checked them all,
        // this one would change the project text.
        w.ftitle2field->setText(QStringLiteral("Changed too"));
        find<QLineEdit>(w, QString::fromLatin1(c.control))->setText(QString::fromLatin1(c.text));
        // Leaves the field's page first, so that Save has to bring it back. Page 22 serves for a
        // field that is on page 1 itself.
        w.showPageNumber(1 == c.page ? 22 : 1);
        w.SaveButton1->click();
        ASSERT_EQ(testNotifier().messages.size(), 1);
        EXPECT_TRUE(testNotifier().messages.first().startsWith(QString::fromUtf8(c.message)))
            << testNotifier().messages.first().toStdString();
        EXPECT_TRUE(isOpen()) << "a refused Save stays open";
        EXPECT_EQ(w.currentPage(), c.page - 1) << "and shows the field's page";
        // The category list and the blue bar follow the page.
        ASSERT_NE(w.ListBox1->currentItem(), nullptr);
        EXPECT_EQ(w.ListBox1->currentItem()->text(0), Main::rowOfPage(c.page));
        EXPECT_EQ(w.SubMenuText->text(), Main::rowOfPage(c.page));
        EXPECT_EQ(project(), before) << "and stores nothing";
        // The refused window is still open and holds the bad text, so it is closed before the next
        // case opens one.
        w.CancelButton1->click();
        settle();
    }
}

TEST_F(MainSave, WithTheLoginOnOnlyPhpPagesAreSaved)
{
    Main& w = open();
    w.fphploginbox->click();
    EXPECT_EQ(w.IndexSuffix->currentText(), ".php") << "turning the login on picks .php";
    // Undoes the automatic choice, leaving a login that is on with a suffix that cannot carry it.
    w.IndexSuffix->setCurrentIndex(0);
    w.SaveButton1->click();
    ASSERT_EQ(testNotifier().messages.size(), 1);
    EXPECT_TRUE(testNotifier().messages.first().startsWith(QStringLiteral("HTML filename Suffix:")));
    EXPECT_EQ(w.currentPage(), 8);
    EXPECT_FALSE(shoppingcart.PHPlogin);
    // The same window goes on after the refusal: correcting the suffix is enough for Save to store
    // the login too.
    w.IndexSuffix->setCurrentIndex(3);
    ASSERT_TRUE(w.save());
    EXPECT_TRUE(shoppingcart.PHPlogin);
    EXPECT_EQ(prefs.filesuffix, ".php");
}

TEST_F(MainSave, ValuesThatPassAreStored)
{
    Main& w = open();
    // The number check accepts surrounding blanks, and the text is stored as typed, not trimmed.
    w.ProcessFeeField->setText(QStringLiteral(" 2.50 "));
    w.fCookieName->setText(QStringLiteral("  ")); // blanks take the default
    w.fCookiePath->setText(QString());
    // Empty is allowed here and for the two cookie fields, which take their defaults: "index",
    // "NewKtv2" and "/". An empty starting number is refused instead.
    w.IndexFileField->setText(QString());
    w.StartNumberField->setText(QStringLiteral("125"));
    ASSERT_TRUE(w.save());
    EXPECT_EQ(shoppingcart.ProcessFeeAmt, " 2.50 ");
    EXPECT_EQ(shoppingcart.CookieName, "NewKtv2");
    EXPECT_EQ(shoppingcart.CookiePath, "/");
    EXPECT_EQ(prefs.FileIndexName, "index");
    EXPECT_EQ(prefs.StartNUmber, 125);
}

TEST_F(MainSave, AnUneditedSaveLeavesTheProjectByteForByte)
{
    setEveryLinkedSetting();
    // Must come before the first snapshot, otherwise values that loading fills in would count as
    // changes made by Save.
    settleThroughTheFile();
    const QString before = project();
    Main& w = open();
    for (const Binding& b : mainsettings::bindings()) {
        SCOPED_TRACE(b.control);
        EXPECT_FALSE(w.form().changed(QString::fromLatin1(b.control)));
    }
    ASSERT_TRUE(w.save());
    EXPECT_TRUE(testNotifier().messages.isEmpty()) << testNotifier().messages.join(QLatin1Char('\n')).toStdString();
    const QString after = project();
    EXPECT_EQ(after, before);
    // Both passwords must be non-empty here, as any text contains the empty one and the check
    // would fail.
    for (const QString* password : { &shoppingcart.MYSQLpass, &shoppingcart.PHPloginPass })
        EXPECT_FALSE(after.contains(*password)) << "credentials are kept protected";
    // Comes last because it resets the settings and loads them again.
    EXPECT_EQ(throughTheFile(), after);
}

TEST_F(MainSave, EachEditedControlReachesItsSettingAndTheFile)
{
    setEveryLinkedSetting();
    settleThroughTheFile();
    Main& w = open();
    editEveryControl(w);
    // What each control shows is what Save is to store.
    QHash<QString, QVariant> shown;
    int edited = 0;
    for (const Binding& b : mainsettings::bindings()) {
        const QString key = QString::fromLatin1(b.control);
        // Read before Save, so the expected values come from the controls and not from the
        // settings under test.
        shown.insert(key, settings::shownValue(w.form().control(key), b.link));
        edited += w.form().changed(key) ? 1 : 0;
    }
    // All but the suffix, a radio turned off by its partner and the controls that their boxes disable.
    EXPECT_GE(edited, int(mainsettings::bindings().size()) - 10);
    ASSERT_TRUE(w.save()) << testNotifier().messages.join(QLatin1Char('\n')).toStdString();
    for (const Binding& b : mainsettings::bindings()) {
        const QString key = QString::fromLatin1(b.control);
        SCOPED_TRACE(b.control);
        const QVariant v = shown.value(key);
        // The shown value is converted as its link stores it: a number field showing "90" must
        // give 90, and index 3 of an IndexText control must give "3".
        switch (b.link) {
        case Link::Check:
            EXPECT_EQ(*b.setting.boolean(), v.toBool());
            break;
        case Link::Text:
        case Link::Item:
            EXPECT_EQ(*b.setting.text(), v.toString());
            break;
        case Link::Number:
            EXPECT_EQ(*b.setting.number(), v.toString().toInt());
            break;
        case Link::Index:
            EXPECT_EQ(*b.setting.number(), v.toInt());
            break;
        case Link::IndexText:
            EXPECT_EQ(*b.setting.text(), QString::number(v.toInt()));
            break;
        }
    }
    const QString saved = project();
    EXPECT_EQ(throughTheFile(), saved);
}

TEST_F(MainSave, SettingsSavedMeanwhileInOtherWindowsSurvive)
{
    Main& w = open();
    w.fEAFrecName->setText(QStringLiteral("Friend"));
    // The page texts window saves a caption, the billing and shipping window a switch, while this one is open.
    prefs.title1field = QStringLiteral("Article");
    // Changed after the window has read the settings, so a Save that wrote back an older copy
    // would undo it. The new value is remembered for the comparison.
    prefs.BI[5] = !prefs.BI[5];
    const bool bi5 = prefs.BI[5];
    prefs.SI[2] = !prefs.SI[2];
    const bool si2 = prefs.SI[2];
    shoppingcart.BIText[7] = QStringLiteral("Telephone");
    ASSERT_TRUE(w.save());
    EXPECT_EQ(shoppingcart.EAFrecName, "Friend");
    EXPECT_EQ(prefs.title1field, "Article");
    EXPECT_EQ(prefs.BI[5], bi5);
    EXPECT_EQ(prefs.SI[2], si2);
    EXPECT_EQ(shoppingcart.BIText[7], "Telephone");
}

TEST_F(MainSave, StoredValuesThatNoItemFitsAreKept)
{
    prefs.filesuffix = QStringLiteral(".cgi");
    prefs.PopupMenu1 = 9;
    prefs.scdesc = 12;
    prefs.PopMenu = 2;
    Main& w = open();
    // The list has no ".cgi" entry and shows ".html" instead. Save must not take this substitute
    // for a choice by the user.
    EXPECT_EQ(w.IndexSuffix->currentText(), ".html");
    // An unrelated edit, so that Save has something to store while the unfitting values stay as
    // they are.
    w.ftitle3field->setText(QStringLiteral("Price"));
    ASSERT_TRUE(w.save());
    EXPECT_EQ(prefs.filesuffix, ".cgi");
    EXPECT_EQ(prefs.PopupMenu1, 9);
    EXPECT_EQ(prefs.scdesc, 12);
    EXPECT_EQ(prefs.PopMenu, 2);

    Main& again = open();
    // Now the entry is really changed, so the stored ".cgi" has to give way.
    again.IndexSuffix->setCurrentIndex(1);
    ASSERT_TRUE(again.save());
    EXPECT_EQ(prefs.filesuffix, ".htm") << "an item the user picks is stored";
}

} // namespace

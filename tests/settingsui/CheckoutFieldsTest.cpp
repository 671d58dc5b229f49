// The billing and shipping fields window and the required fields window.

#include "SettingsUiSupport.h"

#include "settingsui/BSWin.h"
#include "settingsui/winVerify.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/RequiredFields.h"
#include "widgets/WindowSeams.h"

#include <QLabel>

namespace {

class BSWinTest : public SettingsUiTest {
protected:
    // The window reads the settings as it opens, so a test sets prefs and shoppingcart before
    // calling this. The instance is then fetched from bsWinIfOpen().
    BSWin& open()
    {
        openBillingShippingWindow();
        EXPECT_NE(bsWinIfOpen(), nullptr);
        return *bsWinIfOpen();
    }
};

class WinVerifyTest : public SettingsUiTest {
protected:
    winVerify& open()
    {
        openFormVerificationWindow();
        EXPECT_NE(winVerifyIfOpen(), nullptr);
        return *winVerifyIfOpen();
    }
    // The names come out in the order of RequiredFields::kFields, so an expected list has to
    // follow that order too, with "Bemailbox" before "FaxBox".
    static QStringList ticked(winVerify& w)
    {
        QStringList boxes;
        for (const RequiredFields::Field& f : RequiredFields::kFields) {
            if (button(w, QString::fromLatin1(f.box))->isChecked())
                boxes << QString::fromLatin1(f.box);
        }
        return boxes;
    }
};

// The event is sent straight to the control and handled before sendEvent() returns, so the help
// line can be read at once and no pointer has to move.
void hover(QWidget* control, QEvent::Type type)
{
    QEvent event(type);
    QApplication::sendEvent(control, &event);
}

} // namespace

TEST_F(BSWinTest, OpensWithTheSwitchesAndCaptionsAndTheirBindings)
{
    prefs.BI[13] = false;
    prefs.BI[19] = false;
    prefs.SI[0] = false;
    prefs.SISameBI = false;
    shoppingcart.BIText[2] = QStringLiteral("Street <address>");
    shoppingcart.SIText[8] = QStringLiteral("Fax \"no\"");
    // The stored line end is a carriage return; the edit control gives it back as a line feed, as
    // checked below.
    shoppingcart.CCPassText = QStringLiteral("On the back\rof the card");
    BSWin& w = open();
    EXPECT_EQ(w.windowTitle(), "Billing and Shipping Options");
    EXPECT_FALSE(button(w, "fBI(13)")->isChecked());
    EXPECT_TRUE(button(w, "fBI(12)")->isChecked());
    EXPECT_FALSE(button(w, "fSISameBI")->isChecked());
    EXPECT_EQ(line(w, "fBIText(2)")->text(), "Street <address>");
    EXPECT_EQ(line(w, "fSIText(8)")->text(), "Fax \"no\"");
    EXPECT_EQ(find<QPlainTextEdit>(w, "fCCPassText")->toPlainText(), "On the back\nof the card");
    EXPECT_EQ(line(w, "fBIHeadText")->text(), shoppingcart.BIHeadText);
    // Billing caption 0 and shipping caption 9 have array entries but no field in the window. The
    // Save test below checks that these entries keep their values.
    EXPECT_EQ(find<QLineEdit>(w, "fBIText(0)"), nullptr);
    EXPECT_EQ(find<QLineEdit>(w, "fSIText(9)"), nullptr);
    // The three enabling bindings, from the opening on and after every change of the box.
    const struct {
        const char* box;
        const char* field;
    } bound[] = { { "fBI(19)", "fCCPassText" }, { "fBI(0)", "fBIHeadText" }, { "fSI(0)", "fSIHeadText" } };
    // The field is compared with its box and not with a fixed value, so the check holds from
    // either starting state. BI[19] and SI[0] were set off above, so their fields start disabled
    // and the toggle enables them.
    for (const auto& b : bound) {
        SCOPED_TRACE(b.box);
        QWidget* field = find<QWidget>(w, QString::fromLatin1(b.field));
        EXPECT_EQ(field->isEnabled(), button(w, b.box)->isChecked());
        button(w, b.box)->toggle();
        EXPECT_EQ(field->isEnabled(), button(w, b.box)->isChecked());
    }
    EXPECT_TRUE(line(w, "fBIText(3)")->isEnabled()) << "the section switch leaves its fields editable";
}

TEST_F(BSWinTest, HoverHelpOfTheBillingBoxes)
{
    BSWin& w = open();
    hover(button(w, "fBI(13)"), QEvent::Enter);
    EXPECT_EQ(w.msgText->text(), "Enable the billing Credit Card 4 option");
    hover(button(w, "fBI(13)"), QEvent::Leave);
    EXPECT_EQ(w.msgText->text(), QString());
    hover(line(w, "fBIHeadText"), QEvent::Enter);
    EXPECT_TRUE(w.msgText->text().startsWith(QStringLiteral("Enter Text for the billing information header")));
    // The line still holds the help of fBIHeadText from the Enter above. Leaving a billing box
    // clears the line, but leaving this field must not.
    hover(line(w, "fSIText(3)"), QEvent::Leave);
    EXPECT_FALSE(w.msgText->text().isEmpty()) << "leaving a shipping caption leaves the line";
}

TEST_F(BSWinTest, SaveStoresWhatChangedAndCancelDiscards)
{
    shoppingcart.BIText[0] = QStringLiteral("zero");
    shoppingcart.SIText[9] = QStringLiteral("nine");
    BSWin& w = open();
    button(w, "fBI(4)")->setChecked(false);
    button(w, "fSI(6)")->setChecked(false);
    // An emptied caption is a value of its own: it is stored as an empty string and shows empty at
    // the next opening, with no default put in its place.
    line(w, "fBIText(18)")->clear();
    find<QPlainTextEdit>(w, "fCCPassText")->setPlainText(QStringLiteral("Look <here>\n& there"));
    line(w, "fBIcceText")->setText(QStringLiteral("Expires"));
    QTest::mouseClick(button(w, "SaveButton1"), Qt::LeftButton);
    EXPECT_FALSE(prefs.BI[4]);
    EXPECT_FALSE(prefs.SI[6]);
    EXPECT_EQ(shoppingcart.BIText[18], QString());
    EXPECT_EQ(shoppingcart.CCPassText, "Look <here>\n& there");
    EXPECT_EQ(shoppingcart.BIcceText, "Expires");
    EXPECT_EQ(shoppingcart.BIText[0], "zero");
    EXPECT_EQ(shoppingcart.SIText[9], "nine");
    BSWin& again = open();
    EXPECT_EQ(line(again, "fBIText(18)")->text(), QString());
    // Box 4 was saved as off, is ticked here and then cancelled, so prefs has to keep false.
    button(again, "fBI(4)")->setChecked(true);
    QTest::mouseClick(button(again, "CancelButton1"), Qt::LeftButton);
    EXPECT_FALSE(prefs.BI[4]);
}

TEST_F(BSWinTest, SwitchesSavedInTheSitePropertiesWindowShowAndAreNotReverted)
{
    BSWin& w = open();
    button(w, "fBI(7)")->setChecked(false);
    // The site properties window stores other switches and a caption meanwhile.
    prefs.BI[5] = false;
    prefs.SISameBI = false;
    shoppingcart.BIText[1] = QStringLiteral("Full name");
    // The window answers within the emit: it takes over the stored values for the controls the
    // user has not touched and keeps fBI(7), which was changed before.
    emit SettingsWindow::storedHub().stored(nullptr);
    EXPECT_FALSE(button(w, "fBI(5)")->isChecked());
    EXPECT_FALSE(button(w, "fSISameBI")->isChecked());
    EXPECT_EQ(line(w, "fBIText(1)")->text(), "Full name");
    EXPECT_FALSE(button(w, "fBI(7)")->isChecked()) << "the user's own change stays";
    // With no signal, the window does not learn of this change. Save therefore has to write the
    // user's own change and not each box, or it would put the older value of SI[2] back.
    prefs.SI[2] = false; // stored elsewhere without a word
    ASSERT_TRUE(w.save());
    EXPECT_FALSE(prefs.BI[7]);
    EXPECT_FALSE(prefs.BI[5]);
    EXPECT_FALSE(prefs.SI[2]);
    EXPECT_EQ(shoppingcart.BIText[1], "Full name");
}

TEST_F(BSWinTest, OpenedBesideTheSitePropertiesWindowItStartsFromItsBoxes)
{
    // Plays the boxes of an open site properties window: a copy of the stored switches with BI[6]
    // and SI[1] turned off but not yet stored.
    CheckoutSwitches shown;
    shown.BI = prefs.BI;
    shown.SI = prefs.SI;
    shown.BI[6] = false;
    shown.SI[1] = false;
    setSitePropertiesCheckoutSwitches([shown] { return std::optional<CheckoutSwitches>(shown); });
    const QString before = projectText();
    BSWin& w = open();
    EXPECT_FALSE(button(w, "fBI(6)")->isChecked());
    EXPECT_FALSE(button(w, "fSI(1)")->isChecked());
    EXPECT_EQ(projectText(), before) << "opening stores nothing";
    // No box was touched in this window, yet Save stores the two switches, because its boxes
    // started from the other window's and differ from prefs.
    ASSERT_TRUE(w.save());
    // The supplier is global and would outlast this test, so it is taken away before the checks.
    setSitePropertiesCheckoutSwitches({});
    EXPECT_FALSE(prefs.BI[6]);
    EXPECT_FALSE(prefs.SI[1]);
    EXPECT_TRUE(prefs.BI[5]);
}

TEST_F(BSWinTest, SaveUneditedKeepsTheProjectAndLaysOut)
{
    prefs.BI[11] = false;
    prefs.SI[3] = false;
    shoppingcart.BIText[5] = awkwardTexts().at(0);
    shoppingcart.SIText[2] = awkwardTexts().at(1);
    // The carriage returns become line feeds in the edit control, and the text holds what looks
    // like its own closing tag. An unedited Save must leave both as they are in the project.
    shoppingcart.CCPassText = QStringLiteral("line\r</CCPassText> <b>&</b>\r");
    shoppingcart.SISameBIText = awkwardTexts().at(3);
    expectSaveUneditedKeepsTheProject([this]() -> SettingsWindow& { return open(); });
    BSWin& w = open();
    EXPECT_EQ(w.size(), QSize(597, 485));
    expectTextsFit(w);
}

TEST_F(WinVerifyTest, TicksReadBackFromTheStoredScript)
{
    struct Case {
        const char* name;
        QString script;
        QStringList boxes;
    };
    // The last script checks nothing and just names a field in a comment, yet its box is ticked:
    // the reading looks for the field's name and does not need a whole check around it.
    const Case cases[] = {
        { "none", QString(), {} },
        { "as older projects carry it",
            QStringLiteral("if (document.form77.BEmail.value == \"\") {\ralert(\"Please enter your email\");return "
                           "false;}if (document.form77.Fax.value == \"\") {\ralert(\"Please enter your Fax\");return "
                           "false;}"),
            { "Bemailbox", "FaxBox" } },
        { "a name anywhere", QStringLiteral("// document.form77.CCdate.value"), { "CCdate" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.JSVerify = c.script;
        winVerify& w = open();
        EXPECT_EQ(ticked(w), c.boxes);
        w.discard();
        // Deletes the closed window now, so that the next case opens a new one that reads its own
        // script.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(WinVerifyTest, SaveMakesTheScriptFromTheBoxesAndTheCleanedPrompt)
{
    winVerify& w = open();
    EXPECT_EQ(w.windowTitle(), "Verify on Submit");
    EXPECT_EQ(line(w, "EditField1")->text(), "Please enter your");
    for (const RequiredFields::Field& f : RequiredFields::kFields)
        button(w, QString::fromLatin1(f.box))->setChecked(true);
    // The prompt ends up inside a quoted alert in the script, so Save drops the double quotes and
    // the apostrophe and trims the outer blanks, which leaves "Dont forget your".
    line(w, "EditField1")->setText(QStringLiteral("  Don't \"forget\" your "));
    shoppingcart.BIText[9] = QStringLiteral("E-mail"); // read at Save
    ASSERT_TRUE(w.save());
    EXPECT_EQ(shoppingcart.JSMessageToUser, "Dont forget your");
    RequiredFields::Choice all;
    all.set();
    // The stored script is compared with one built directly from the full choice and the cleaned
    // prompt, so the window must add nothing of its own.
    EXPECT_EQ(prefs.JSVerify,
        RequiredFields::script(liveProject(), all, shoppingcart.JSMessageToUser, RequiredFields::Fields::All).text());
    EXPECT_TRUE(prefs.JSVerify.contains(QStringLiteral("alert(\"Dont forget your E-mail\")")));
    winVerify& again = open();
    // Each box in kFields was ticked before Save, so 20 is also the number of entries in that
    // table.
    EXPECT_EQ(ticked(again).size(), 20);
    EXPECT_EQ(line(again, "EditField1")->text(), "Dont forget your");
    // Cancel changes nothing.
    button(again, "BNamebox")->setChecked(false);
    again.discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The choice is read back from the stored script; the box unticked before Cancel still counts
    // as required.
    EXPECT_EQ(RequiredFields::requiredIn(prefs.JSVerify), all);
}

TEST_F(WinVerifyTest, SaveUneditedKeepsTheStoredScriptAndLaysOut)
{
    // The wording in this alert differs from JSMessageToUser below, so a Save that built the
    // script anew would change it. An unedited Save has to leave the stored script alone.
    prefs.JSVerify = QStringLiteral("if (document.form77.BName.value == \"\") {\ralert(\"Please enter your "
                                    "Name\");return false;}");
    shoppingcart.JSMessageToUser = QStringLiteral("Fill in <your>");
    expectSaveUneditedKeepsTheProject([this]() -> SettingsWindow& { return open(); });
    winVerify& w = open();
    EXPECT_EQ(w.size(), QSize(416, 392));
    expectTextsFit(w);
}

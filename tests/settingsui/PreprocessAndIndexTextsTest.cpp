// The pre-processing text window (its two snippets) and the index-page texts window.

#include "SettingsUiSupport.h"

#include "settingsui/MainIndexWin.h"
#include "settingsui/PreprocessWin.h"
#include "sitekit/PreprocessSnippets.h"
#include "sitekit/ProjectSettings.h"
#include "widgets/WindowSeams.h"

#include <QComboBox>
#include <QLabel>

namespace {

// Checks two text windows, the pre-processing text and the index page texts, for what they show,
// insert, store and discard. Each test sets shoppingcart before opening, since a window fills its
// fields then, and looks at it again after a save or a discard. Where a test closes a window and
// then opens it again, it flushes deferred deletions in between. The expected snippets come from
// PreprocessSnippets, which builds the login from the live project.
class PreprocessWinTest : public SettingsUiTest {
protected:
    PreprocessWin& open()
    {
        openPreprocessingWindow();
        EXPECT_NE(preprocessWinIfOpen(), nullptr);
        return *preprocessWinIfOpen();
    }
};

class MainIndexWinTest : public SettingsUiTest {
protected:
    MainIndexWin& open()
    {
        openIndexPageTextsWindow();
        EXPECT_NE(mainIndexWinIfOpen(), nullptr);
        return *mainIndexWinIfOpen();
    }
};

// Works on its own copy, so the caller's text stays as it was. Each \r becomes one \n, which is
// how the editor reports the same break.
QString lineEnds(QString s)
{
    return s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

TEST_F(PreprocessWinTest, InsertPutsASnippetInPlaceOfTheSelection)
{
    shoppingcart.PreprocessingText = QStringLiteral("<?php // mine ?>\r");
    // Set before the login is inserted, because the snippet is built from the live project; the
    // quote and the dollar sign test its escaping.
    shoppingcart.PHPloginPass = QStringLiteral("pa\"ss$word");
    PreprocessWin& w = open();
    EXPECT_EQ(w.windowTitle(), "Preprocessing Text");
    EXPECT_EQ(w.fpreprocessingText->toPlainText(), "<?php // mine ?>\n");
    // Nothing selected: at the insertion point.
    QTextCursor cursor = w.fpreprocessingText->textCursor();
    // With nothing selected the snippet goes in at the cursor, so position 0 puts it ahead of the
    // text already there.
    cursor.setPosition(0);
    w.fpreprocessingText->setTextCursor(cursor);
    w.InsertPop->setCurrentIndex(1);
    w.insertbutton_Action();
    EXPECT_EQ(w.fpreprocessingText->toPlainText(),
        lineEnds(PreprocessSnippets::errorReporting()) + QStringLiteral("<?php // mine ?>\n"));
    // A selection: replaced by the login, which carries the password escaped.
    w.fpreprocessingText->selectAll();
    w.InsertPop->setCurrentIndex(0);
    w.insertbutton_Action();
    EXPECT_EQ(w.fpreprocessingText->toPlainText(), lineEnds(PreprocessSnippets::login(liveProject())));
    // The quote becomes \x22 and the dollar sign gets a backslash, so pa"ss$word stays one PHP
    // string and $word isn't read as a variable.
    EXPECT_TRUE(w.fpreprocessingText->toPlainText().contains(QStringLiteral("$myPassword = \"pa\\x22ss\\$word\";")));
    EXPECT_EQ(shoppingcart.PreprocessingText, "<?php // mine ?>\r") << "nothing stored before Save";
    ASSERT_TRUE(w.save());
    // An edited text is stored with the editor's \n breaks, unlike the \r it held before.
    EXPECT_EQ(shoppingcart.PreprocessingText, lineEnds(PreprocessSnippets::login(liveProject())));
}

TEST_F(PreprocessWinTest, CloseAndTheCloseBoxDiscardAndAnEmptyTextIsStored)
{
    shoppingcart.PreprocessingText = QStringLiteral("keep");
    PreprocessWin& w = open();
    w.fpreprocessingText->setPlainText(QStringLiteral("changed"));
    QTest::mouseClick(button(w, "closebutton1"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shoppingcart.PreprocessingText, "keep");
    PreprocessWin& again = open();
    again.fpreprocessingText->setPlainText(QStringLiteral("changed"));
    again.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shoppingcart.PreprocessingText, "keep");
    PreprocessWin& third = open();
    // An empty text is a value like another: it replaces keep instead of being taken for no
    // change.
    third.fpreprocessingText->clear();
    QTest::mouseClick(button(third, "savebutton1"), Qt::LeftButton);
    EXPECT_EQ(shoppingcart.PreprocessingText, QString());
}

TEST_F(PreprocessWinTest, SaveUneditedKeepsTheProjectAndTheFieldFollowsTheWindow)
{
    shoppingcart.PHPloginPass = QStringLiteral("se\"cret");
    shoppingcart.PreprocessingText = PreprocessSnippets::login(liveProject()) + QStringLiteral("<b>&amp;</b>\r");
    expectSaveUneditedKeepsTheProject([this]() -> SettingsWindow& { return open(); });
    // Searches for the escaped form, because that is how the password stands inside the snippet:
    // se"cret is written there as se\x22cret.
    EXPECT_FALSE(projectText().contains(QStringLiteral("se\\x22cret"))) << "the password is kept protected";
    PreprocessWin& w = open();
    // Against 525 by 375 this adds 175 and 125. The field takes both as size, the Save button
    // moves by both, and the insert button stays put.
    w.resize(700, 500);
    QApplication::processEvents();
    EXPECT_EQ(w.fpreprocessingText->size(), QSize(483 + 175, 223 + 125));
    EXPECT_EQ(button(w, "savebutton1")->pos(), QPoint(434 + 175, 337 + 125));
    EXPECT_EQ(button(w, "insertbutton")->pos(), QPoint(434, 56));
    w.resize(525, 375);
    expectTextsFit(w);
}

TEST_F(MainIndexWinTest, ShowsStoresAndDiscardsTheTextsAndTheirSwitches)
{
    shoppingcart.EventAboveText = QStringLiteral("Above\r<b>bold</b>");
    shoppingcart.EventBelowText = QString();
    // Neighbouring settings hold opposite values, so a box tied to the wrong side or to the wrong
    // kind of switch shows up.
    shoppingcart.EventAboveHTMLBox = true;
    shoppingcart.EventBelowHTMLBox = false;
    shoppingcart.EventAboveAlsoBox = false;
    shoppingcart.EventBelowAlsoBox = true;
    MainIndexWin& w = open();
    EXPECT_EQ(w.windowTitle(), "Category Configuration Page");
    EXPECT_EQ(find<QPlainTextEdit>(w, "AboveField")->toPlainText(), "Above\n<b>bold</b>");
    const struct {
        const char* box;
        bool shown;
        bool* setting;
    } boxes[] = { { "AboveBox", true, &shoppingcart.EventAboveHTMLBox },
        { "BelowBox", false, &shoppingcart.EventBelowHTMLBox }, { "aboveBox2", false, &shoppingcart.EventAboveAlsoBox },
        { "BelowBox2", true, &shoppingcart.EventBelowAlsoBox } };
    for (const auto& b : boxes)
        EXPECT_EQ(button(w, b.box)->isChecked(), b.shown) << b.box;
    // Hover help goes into the line and leaves with the mouse.
    QEvent enter(QEvent::Enter);
    // The event is sent straight to the field, so the test doesn't depend on where the real mouse
    // is.
    QApplication::sendEvent(find<QPlainTextEdit>(w, "BelowField"), &enter);
    EXPECT_EQ(find<QLabel>(w, "MsgText")->text(), "This is text that will go below the category table");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(find<QPlainTextEdit>(w, "BelowField"), &leave);
    EXPECT_EQ(find<QLabel>(w, "MsgText")->text(), QString());
    // Ctrl+W discards.
    button(w, "BelowBox")->setChecked(true);
    QTest::keyClick(&w, Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(shoppingcart.EventBelowHTMLBox);
    // Each box stores its own setting; the texts keep their line ends whatever the boxes say.
    MainIndexWin& again = open();
    button(again, "BelowBox")->setChecked(true);
    button(again, "aboveBox2")->setChecked(true);
    find<QPlainTextEdit>(again, "BelowField")->setPlainText(QStringLiteral("one\ntwo"));
    ASSERT_TRUE(again.save());
    // Two boxes were ticked just now and the other two were already on, so all four end up true.
    EXPECT_TRUE(shoppingcart.EventBelowHTMLBox);
    EXPECT_TRUE(shoppingcart.EventAboveAlsoBox);
    EXPECT_TRUE(shoppingcart.EventAboveHTMLBox);
    EXPECT_TRUE(shoppingcart.EventBelowAlsoBox);
    EXPECT_EQ(shoppingcart.EventBelowText, "one\ntwo");
}

TEST_F(MainIndexWinTest, SaveUneditedKeepsTheProjectAndLaysOut)
{
    // Holds a closing tag, a bare ampersand and a doubled line break, which must come through
    // saving unchanged.
    shoppingcart.EventAboveText = QStringLiteral("</EventAboveText> & <p>\r\rx");
    shoppingcart.EventBelowText = QStringLiteral("below\r");
    shoppingcart.EventAboveHTMLBox = false;
    shoppingcart.EventBelowAlsoBox = false;
    expectSaveUneditedKeepsTheProject([this]() -> SettingsWindow& { return open(); });
    MainIndexWin& w = open();
    EXPECT_EQ(w.size(), QSize(619, 454));
    expectTextsFit(w);
}

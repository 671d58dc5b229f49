// The windows the order-mail buttons show: the customer confirmation mail, secure mail and the order page texts
// with their previews.

#include "SettingsUiSupport.h"

#include "orderscripts/OrderMailPreview.h"
#include "platform/FrameworkText.h"
#include "settingsui/OrderMailTextWindows.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QTextEdit>

namespace {

// Drives three settings windows through their real widgets and checks what they show, store and
// leave alone. A test fills prefs and shoppingcart first, because a window takes its contents from
// them on opening, then opens it through one of the helpers and edits widgets found by name. After
// a save or a discard it compares the same settings with the expected values. A loop that reopens
// a window flushes deferred deletions after each round, so that the next one starts afresh.
class OrderTextWindowsTest : public SettingsUiTest {
protected:
    // ASSERT macros work only in functions returning void, so the check on the accessor's result
    // is an EXPECT.
    template <class W> W& open(OrderMailText kind, W* (*ifOpen)())
    {
        showOrderMailTextWindow(kind);
        W* w = ifOpen();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    emailMsgWin& openMail() { return open(OrderMailText::ClientEmail, &emailMsgWinIfOpen); }
    PHPSecureMailWin& openSecure() { return open(OrderMailText::SecureMail, &phpSecureMailWinIfOpen); }
    ProcessPHPSetupWin& openTexts() { return open(OrderMailText::OrderPageTexts, &processPHPSetupWinIfOpen); }
};

} // namespace

TEST_F(OrderTextWindowsTest, ConfirmationMailTextsFollowTheirBoxAndAreSavedFromDisabledFields)
{
    prefs.ClientEmail = false;
    prefs.ClientEmailHeader = QStringLiteral("Thanks <b>&</b>\r");
    emailMsgWin& w = openMail();
    EXPECT_EQ(w.windowTitle(), "Client Email Setup");
    EXPECT_FALSE(find<QPlainTextEdit>(w, "AboveField")->isEnabled());
    EXPECT_FALSE(find<QLabel>(w, "StaticTextx(1)")->isEnabled());
    EXPECT_EQ(find<QPlainTextEdit>(w, "AboveField")->toPlainText(), "Thanks <b>&</b>\n");
    find<QPlainTextEdit>(w, "BelowField")->setPlainText(QStringLiteral("Bye"));
    button(w, "ClientEmailBox")->setChecked(true);
    EXPECT_TRUE(find<QPlainTextEdit>(w, "AboveField")->isEnabled());
    // The box goes off again before saving, so the fields are disabled at that point; the footer
    // must be stored all the same.
    button(w, "ClientEmailBox")->setChecked(false);
    ASSERT_TRUE(w.save());
    EXPECT_EQ(prefs.ClientEmailFooter, "Bye");
    EXPECT_FALSE(prefs.ClientEmail);
    // Ctrl+W discards.
    emailMsgWin& again = openMail();
    button(again, "ClientEmailBox")->setChecked(true);
    QTest::keyClick(&again, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(prefs.ClientEmail);
}

TEST_F(OrderTextWindowsTest, SecureMailMethodsShowAndStoreAsTheirTable)
{
    struct Case {
        bool pgp, builtIn;
        int shown;
    };
    // The stored flags pick the radio button, and built-in wins over PGP: both true gives 2, just
    // as built-in alone does, PGP alone gives 0 and neither gives 1.
    const Case cases[] = { { true, false, 0 }, { false, false, 1 }, { true, true, 2 }, { false, true, 2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        shoppingcart.PGP = c.pgp;
        shoppingcart.BuiltInEncrypt = c.builtIn;
        shoppingcart.BuiltInEncryptPassPhrase = QStringLiteral("phrase");
        PHPSecureMailWin& w = openSecure();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(button(w, QStringLiteral("RadioX(%1)").arg(i))->isChecked(), i == c.shown);
        EXPECT_EQ(w.MainField->toPlainText(), PHPSecureMailWin::instructions(c.shown));
        w.discard();
        // Deferred deletions wait for the event loop, which a test body doesn't return to, so they
        // are run by hand before the next round opens the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const struct {
        int chosen;
        bool pgp, builtIn;
    } saved[] = { { 0, true, false }, { 1, false, false }, { 2, false, true } };
    for (const auto& s : saved) {
        SCOPED_TRACE(s.chosen);
        // BuiltInEncrypt starts as the opposite of what the save should store. That also makes
        // each click a real change: for 0 and 1 the window opens on button 2, for 2 it opens on
        // button 1.
        shoppingcart.BuiltInEncrypt = s.chosen != 2;
        shoppingcart.PGP = false;
        PHPSecureMailWin& w = openSecure();
        QTest::mouseClick(button(w, QStringLiteral("RadioX(%1)").arg(s.chosen)), Qt::LeftButton);
        EXPECT_TRUE(w.MainField->toPlainText().contains(s.chosen == 1 ? "GnuPG Setup"
                : s.chosen == 2                                       ? "Built in"
                                                                      : "PGP Setup"));
        // Method 2 needs a pass phrase; the one set in the first loop is still stored.
        ASSERT_TRUE(w.save()) << testNotifier().messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(shoppingcart.PGP, s.pgp);
        EXPECT_EQ(shoppingcart.BuiltInEncrypt, s.builtIn);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(OrderTextWindowsTest, SecureMailRefusesRelativePathsAndTheBuiltInMethodWithoutAPassPhrase)
{
    PHPSecureMailWin& w = openSecure();
    EXPECT_EQ(find<QLineEdit>(w, "EditPass")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(line(w, "pgpuserfield")->text(), "UserName");
    line(w, "PGPtempPathfield")->setText(QStringLiteral("tmp"));
    EXPECT_FALSE(w.save());
    // value(0) gives an empty string when no message came, so a missing message fails the
    // comparison instead of stopping on a bad index.
    EXPECT_EQ(testNotifier().messages.value(0),
        "Please enter the full path on the server (starting with /) of the temp writeable folder.");
    EXPECT_EQ(shoppingcart.PGPTempPath, "/tmp/");
    // The path has to be valid now, so that the missing pass phrase is the one thing left to
    // refuse.
    line(w, "PGPtempPathfield")->setText(QStringLiteral("/var/tmp/"));
    QTest::mouseClick(button(w, "RadioX(2)"), Qt::LeftButton);
    testNotifier().clear();
    EXPECT_FALSE(w.save());
    EXPECT_EQ(testNotifier().messages.value(0), "Please enter a pass phrase for the built in encryption.");
    find<QLineEdit>(w, "EditPass")->setText(QStringLiteral("open sesame"));
    ASSERT_TRUE(w.save());
    EXPECT_EQ(shoppingcart.BuiltInEncryptPassPhrase, "open sesame");
    EXPECT_EQ(shoppingcart.PGPTempPath, "/var/tmp/");
    EXPECT_FALSE(projectText().contains(QStringLiteral("open sesame")));
}

TEST_F(OrderTextWindowsTest, ThePagePreviewShowsTheTextThenTheLinkInBlue)
{
    ProcessPHPSetupWin& w = openTexts();
    EXPECT_EQ(w.windowTitle(), "process.php setup");
    // The text shows as the page shows it: tags at work, not as characters.
    find<QPlainTextEdit>(w, "fPHPProcessBodyText")->setPlainText(QStringLiteral("Thanks <b>a lot</b><br>\rIf not "));
    line(w, "fPHPProcessBody1Text")->setText(QStringLiteral("Click Here"));
    const QString shown = w.HTMLPreview->toPlainText();
    // simplified() turns the line break into a single space, so this compares the words alone; the
    // break itself is checked next on the raw text.
    EXPECT_EQ(shown.simplified(), QStringLiteral("Thanks a lot If not Click Here"));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Thanks a lot\n"))
        || shown.startsWith(QStringLiteral("Thanks a lot") + QChar(0x2028)))
        << "<br> breaks the line: " << shown.toStdString();
    EXPECT_FALSE(w.HTMLPreview->toPlainText().contains(QLatin1Char('<')));
    QTextCursor cursor(w.HTMLPreview->document());
    // A cursor's format is that of the character before it: position 2 reads the h of Thanks,
    // which lies outside the link.
    cursor.setPosition(2);
    EXPECT_NE(cursor.charFormat().foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(w.HTMLPreview->palette().color(QPalette::Text), QColor(0, 0, 0));
    // Position 9 reads the space between a and lot, at index 8, which lies inside the bold tags.
    cursor.setPosition(9);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    cursor.setPosition(w.HTMLPreview->toPlainText().size() - 2);
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(0, 0, 255));
    // The declined text has no preview.
    const QString before = w.HTMLPreview->toPlainText();
    find<QPlainTextEdit>(w, "fPHPProcessBodyfailText")->setPlainText(QStringLiteral("No"));
    EXPECT_EQ(w.HTMLPreview->toPlainText(), before);
}

TEST_F(OrderTextWindowsTest, TheMailPreviewIsTheOrderCodeForTheTypedLabelsAndWritesNothing)
{
    prefs.outputFolder = m_dir.filePath(QStringLiteral("site"));
    QDir().mkpath(prefs.outputFolder);
    shoppingcart.ordernum = true;
    // Lists each file as its path and modification time, including hidden ones and those in
    // subfolders. A file rewritten with the same bytes still shows up through its new time.
    const auto listing = [&] {
        QStringList files;
        for (QDirIterator it(prefs.outputFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();) {
            it.next();
            files << it.filePath() + QLatin1Char('@') + it.fileInfo().lastModified().toString(Qt::ISODateWithMs);
        }
        return files;
    };
    const QStringList before = listing();
    const QString storedLabel = shoppingcart.PHPProcess3Text;
    ProcessPHPSetupWin& w = openTexts();
    // The labels carry characters that mean something in PHP, such as quotes, a dollar sign, a
    // backslash and a closing tag, and outer spaces that must survive.
    const QStringList typed = { QStringLiteral("Lead \"in\" $total"), QStringLiteral("On "), QStringLiteral("P '"),
        QStringLiteral(" @\\ "), QStringLiteral(" w; "), QStringLiteral(" o}"), QStringLiteral("C ?>") };
    OrderMailPreview::Labels labels;
    // The fields are numbered from 1 and the labels from 0: i = 2 puts P ' into fPHPProcess3Text
    // and into labels[2].
    for (int i = 0; i < 7; ++i) {
        labels[size_t(i)] = typed[i];
        line(w, QStringLiteral("fPHPProcess%1Text").arg(i + 1))->setText(typed[i]);
    }
    expectSameText(
        w.EmailPreview->toPlainText(), fw::lineEndsToLF(OrderMailPreview::preview(labels, QDate::currentDate())));
    EXPECT_TRUE(w.EmailPreview->toPlainText().contains(QStringLiteral("P '"))) << "the typed label is in the mail";
    EXPECT_EQ(shoppingcart.PHPProcess3Text, storedLabel) << "nothing stored before Save";
    EXPECT_EQ(listing(), before) << "the preview writes no file";
    ASSERT_TRUE(w.save());
    EXPECT_EQ(shoppingcart.PHPProcess1Text, typed[0]);
    EXPECT_EQ(shoppingcart.PHPProcess7Text, typed[6]);
}

TEST_F(OrderTextWindowsTest, SaveUneditedKeepsTheProjectAndLaysOut)
{
    // The text holds what looks like a closing tag, an entity and trailing line breaks, so it
    // survives a round trip only if it is escaped on writing and not trimmed.
    prefs.ClientEmailHeader = QStringLiteral("</ClientEmailHeader> <b>&amp;</b>\r\r");
    shoppingcart.PHPProcessBodyText = QStringLiteral("Thanks\r<br>\"x\"");
    shoppingcart.PHPProcess4Text = QStringLiteral(" @ '$' ");
    shoppingcart.BuiltInEncryptPassPhrase = QStringLiteral("p'\"\\$?>");
    shoppingcart.PGPUser = QStringLiteral("Jo \"x\"");
    // The return type is spelled out because a plain lambda would try to return the window by
    // value, and widgets can't be copied.
    expectSaveUneditedKeepsTheProject([this]() -> SettingsWindow& { return openMail(); });
    expectSaveUneditedKeepsTheProject([this]() -> SettingsWindow& { return openSecure(); });
    expectSaveUneditedKeepsTheProject([this]() -> SettingsWindow& { return openTexts(); });
    emailMsgWin& mail = openMail();
    EXPECT_EQ(mail.size(), QSize(587, 378));
    expectTextsFit(mail);
    PHPSecureMailWin& secure = openSecure();
    EXPECT_EQ(secure.size(), QSize(577, 465));
    expectTextsFit(secure);
    ProcessPHPSetupWin& texts = openTexts();
    EXPECT_EQ(texts.size(), QSize(580, 550));
    expectTextsFit(texts);
    find<QTabWidget>(texts, "TabPanel1")->setCurrentIndex(1);
    expectTextsFit(texts);
}

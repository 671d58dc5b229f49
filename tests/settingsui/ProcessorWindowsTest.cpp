// The PayPal, Google Checkout, PayPal Pro, server print, ASP mail and form mail windows.

#include "SettingsUiSupport.h"

#include "settingsui/ProcessorWindows.h"
#include "sitekit/PayPalLinks.h"
#include "sitekit/ProjectSettings.h"
#include "widgets/WindowSeams.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

// Tests six payment and mail windows, opened through one shared helper that looks them up by name.
// A test sets prefs and shoppingcart, opens a window, edits its fields and then saves, cancels or
// discards. A refused save shows in the false result of save(), the message held by the notifier
// and the focus on the field concerned, and it must leave the settings as they were. closed() has
// to run before the same window is opened again, because deletion is deferred.
class ProcessorWindowsTest : public SettingsUiTest {
public:
    // shownWindow finds the window by name, and the cast gives null if what it finds isn't a
    // SettingsWindow, which the check then reports with that name.
    SettingsWindow& open(void (*opener)(), const char* name)
    {
        opener();
        auto* w = qobject_cast<SettingsWindow*>(shownWindow(name));
        EXPECT_NE(w, nullptr) << name;
        return *w;
    }
    SettingsWindow& payPal() { return open(openPayPalWindow, "PayPal"); }
    SettingsWindow& google() { return open(openGoogleCheckoutWindow, "GoogleWin"); }
    SettingsWindow& payPalPro() { return open(openPayPalProWindow, "PayPalProWin"); }
    SettingsWindow& print() { return open(openPHPPrintWindow, "PHPprint"); }
    SettingsWindow& asp() { return open(openASPEmailWindow, "ASPEmail"); }
    SettingsWindow& formMail() { return open(openFormMailWindow, "formMailWin"); }
    static QComboBox* popup(QWidget& w, const char* key) { return find<QComboBox>(w, QString::fromLatin1(key)); }
    // Closed windows are deleted through the event loop, which a test body doesn't return to, so
    // the pending deletions are run here.
    static void closed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

} // namespace

TEST_F(ProcessorWindowsTest, PayPalOpensWithPlaceholdersAndWritesNothing)
{
    prefs.PayEmail = QStringLiteral("shop@example.com");
    prefs.PayNumberPop = 3;
    prefs.PayWASelect = 2;
    prefs.PayVCSelect = 1;
    shoppingcart.PayCurrency = QStringLiteral("CAD");
    shoppingcart.PayPalAlt2 = true;
    // Taken before the window opens, so that anything written while opening or by working the
    // popups shows up in the comparison below.
    const QString before = projectText();
    SettingsWindow& w = payPal();
    EXPECT_EQ(w.windowTitle(), " PayPal Site Configuration");
    EXPECT_EQ(line(w, "ImageURL")->text(), "http://");
    EXPECT_EQ(line(w, "VCField")->text(), "http://");
    EXPECT_EQ(popup(w, "CurrencyPop")->currentText(), "Canadian Dollar");
    EXPECT_TRUE(button(w, "WAradio(2)")->isChecked());
    EXPECT_TRUE(button(w, "VCradio(1)")->isChecked());
    EXPECT_TRUE(button(w, "AltPayPal")->isChecked());
    EXPECT_TRUE(line(w, "Number")->isEnabled());
    // The Number field follows the popup: choices 3 and 4 enable it, choice 1 disables it.
    popup(w, "NumberPop")->setCurrentIndex(1);
    EXPECT_FALSE(line(w, "Number")->isEnabled());
    popup(w, "NumberPop")->setCurrentIndex(4);
    EXPECT_TRUE(line(w, "Number")->isEnabled());
    EXPECT_FALSE(find<QWidget>(w, "Name")->isVisible());
    EXPECT_EQ(projectText(), before);
    // An unknown stored currency shows US Dollar and stays unless another is picked.
    w.discard();
    closed();
    // CHF isn't in the popup, so the window falls back to entry 0. Saving that entry as if it had
    // been picked would replace CHF with another currency.
    shoppingcart.PayCurrency = QStringLiteral("CHF");
    SettingsWindow& again = payPal();
    EXPECT_EQ(popup(again, "CurrencyPop")->currentIndex(), 0);
    ASSERT_TRUE(again.save());
    EXPECT_EQ(shoppingcart.PayCurrency, "CHF");
}

TEST_F(ProcessorWindowsTest, PayPalSaveChecksTheAccountAndTheAddressesThenMakesTheLinks)
{
    SettingsWindow& w = payPal();
    // The account comes first: without an e-mail the save stops, tells the user and puts the focus
    // there.
    EXPECT_FALSE(w.save());
    EXPECT_EQ(testNotifier().messages.value(0), "Please enter your PayPal Email");
    EXPECT_EQ(w.focusWidget(), line(w, "Email"));
    line(w, "Email")->setText(QStringLiteral("shop@example.com"));
    line(w, "ReturnURL")->setText(QStringLiteral("javascript:alert(1)"));
    testNotifier().clear();
    EXPECT_FALSE(w.save());
    EXPECT_EQ(w.focusWidget(), line(w, "ReturnURL"));
    // The e-mail was filled in by now, so its absence shows that the addresses are checked before
    // it is stored.
    EXPECT_TRUE(prefs.PayEmail.isEmpty()) << "nothing stored";
    line(w, "ReturnURL")->setText(QStringLiteral("https://shop.example.com/thanks?a=1&b=2"));
    line(w, "CancelURL")->setText(QStringLiteral("https://shop.example.com/cancel"));
    popup(w, "CurrencyPop")->setCurrentIndex(1);
    button(w, "WAradio(4)")->setChecked(true);
    line(w, "WAField")->setText(QStringLiteral("https://shop.example.com/buy.png"));
    ASSERT_TRUE(w.save());
    EXPECT_EQ(prefs.PayEmail, "shop@example.com");
    EXPECT_EQ(shoppingcart.PayCurrency, "EUR");
    EXPECT_EQ(prefs.PayWASelect, 4);
    EXPECT_EQ(prefs.PayimageURL, QString()) << "the untouched placeholder is not stored";
    // Rebuilt from the settings just saved, so the three stored links must reflect the new values
    // and not those from before the save.
    const PayPalLinks::Parts parts = PayPalLinks::current(liveProject());
    EXPECT_EQ(prefs.PayWA1, parts.addFirst);
    EXPECT_EQ(prefs.PayWA2, parts.addSecond);
    EXPECT_EQ(prefs.PayVC, parts.viewCart);
    // The address is percent-encoded inside the link: the colon becomes %3A and each slash %2F, so
    // its own characters can't be taken for parts of the query.
    EXPECT_TRUE(prefs.PayWA2.contains(QStringLiteral("&cancel_return=https%3A%2F%2Fshop.example.com%2Fcancel")));
}

TEST_F(ProcessorWindowsTest, PayPalsBoxSetsPayPalBesideOtherProcessorsOnlyWhenChanged)
{
    prefs.PayEmail = QStringLiteral("shop@example.com");
    // The box shows PayPalAlt2, while PayPal2 can be set elsewhere too. Starting them unequal
    // reveals a save that copies the box into PayPal2 without a change by the user.
    shoppingcart.PayPalAlt2 = false;
    shoppingcart.PayPal2 = true; // set by an order-mail window
    SettingsWindow& w = payPal();
    ASSERT_TRUE(w.save());
    EXPECT_TRUE(shoppingcart.PayPal2) << "an untouched box reverts nothing";
    closed();
    SettingsWindow& again = payPal();
    button(again, "AltPayPal")->setChecked(true);
    ASSERT_TRUE(again.save());
    EXPECT_TRUE(shoppingcart.PayPalAlt2);
    EXPECT_TRUE(shoppingcart.PayPal2);
}

// The test-number table stands in columns at this platform's font: each column starts at the same place in the
// header and in every card's row, and the widest row fits the field.
TEST_F(ProcessorWindowsTest, GoogleTestNumbersStandInColumns)
{
    SettingsWindow& w = google();
    // Positions are measured in pixels, so the window has to be shown and laid out first.
    w.show();
    QApplication::processEvents();
    auto* table = find<QPlainTextEdit>(w, "EditField1");
    QList<QList<int>> starts; // per row, the x of each column's first letter
    for (QTextBlock block = table->document()->begin(); block.isValid(); block = block.next()) {
        if (!block.text().contains(QLatin1Char('\t')))
            continue;
        QList<int> row;
        QTextCursor cursor(block);
        row << table->cursorRect(cursor).x();
        for (qsizetype at = block.text().indexOf(QLatin1Char('\t')); at >= 0;
             at = block.text().indexOf(QLatin1Char('\t'), at + 1)) {
            // Several tabs in a row lead to one column, so only the last of them counts: in a,
            // tab, tab, b the tabs are at 1 and 2, and just the one at 2 gives a start, at 3.
            if (block.text().at(at + 1) == QLatin1Char('\t'))
                continue;
            // The cursor counts from the start of the document, so the block's position is added
            // to the place in the row.
            cursor.setPosition(block.position() + int(at) + 1);
            row << table->cursorRect(cursor).x();
        }
        starts << row;
    }
    // Without this count, an empty list would pass the loop below unchecked.
    ASSERT_EQ(starts.size(), 5); // the header and four cards
    for (const QList<int>& row : starts) {
        EXPECT_EQ(row, starts.first());
        // The last column's start plus the width of its text is the row's right edge, which must
        // lie inside the visible part of the field.
        EXPECT_LT(row.last() + QFontMetrics(table->font()).horizontalAdvance(QStringLiteral("any future date")),
            table->viewport()->width());
    }
}

TEST_F(ProcessorWindowsTest, GoogleTestingModeAndCredentials)
{
    for (bool sandbox : { false, true }) {
        SCOPED_TRACE(sandbox);
        shoppingcart.googlesandbox = sandbox;
        SettingsWindow& w = google();
        EXPECT_EQ(button(w, "fGoogleSandbox")->isChecked(), sandbox);
        EXPECT_EQ(button(w, "fGoogleLive")->isChecked(), !sandbox);
        EXPECT_EQ(line(w, "fGoogleKey")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(find<QPlainTextEdit>(w, "EditField1")->toPlainText(), GoogleWin::testCards());
        // Picks the mode that isn't stored, so each round has to turn the setting over: false
        // becomes true and true becomes false.
        button(w, sandbox ? "fGoogleLive" : "fGoogleSandbox")->setChecked(true);
        line(w, "fGoogleID")->setText(QStringLiteral(" 123 "));
        line(w, "fGoogleKey")->setText(QStringLiteral("k'ey"));
        ASSERT_TRUE(w.save());
        EXPECT_EQ(shoppingcart.googlesandbox, !sandbox);
        EXPECT_EQ(shoppingcart.GoogleID, " 123 ");
        EXPECT_EQ(shoppingcart.GoogleKey, "k'ey");
        closed();
    }
    // After both rounds the stored ID is still the one saved there, which a Cancel must leave.
    SettingsWindow& w = google();
    line(w, "fGoogleID")->setText(QStringLiteral("changed"));
    QTest::mouseClick(button(w, "CancelButton1"), Qt::LeftButton);
    EXPECT_EQ(shoppingcart.GoogleID, " 123 ");
}

TEST_F(ProcessorWindowsTest, PayPalProNeedsTheAccountAndKeepsCredentialsProtected)
{
    SettingsWindow& w = payPalPro();
    EXPECT_EQ(line(w, "password")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(line(w, "signature")->echoMode(), QLineEdit::Password);
    line(w, "username")->setText(QStringLiteral("api_user"));
    EXPECT_FALSE(w.save());
    EXPECT_EQ(testNotifier().messages.value(0), "Please enter your PayPal Email");
    EXPECT_TRUE(shoppingcart.PaypalPro_apiuser.isEmpty());
    // A single space passes the account check and is stored as it stands.
    line(w, "Email")->setText(QStringLiteral(" "));
    line(w, "password")->setText(QStringLiteral("p'a\"s$s?>"));
    ASSERT_TRUE(w.save());
    EXPECT_EQ(prefs.PayEmail, " ");
    EXPECT_EQ(shoppingcart.PaypalPro_password, "p'a\"s$s?>");
    EXPECT_FALSE(projectText().contains(QStringLiteral("p'a")));
    // The e-mail saved here is what the PayPal window shows.
    SettingsWindow& paypal = payPal();
    EXPECT_EQ(line(paypal, "Email")->text(), " ");
}

TEST_F(ProcessorWindowsTest, PrintCancelTurnsTheProcessorChoiceToNone)
{
    int none = 0;
    // Stands in for the call that sets the processor choice to none and counts how often it is
    // made. It refers to the local counter, so it has to be removed before the test returns.
    setWindowOpener(QStringLiteral("SitePropertiesProcessorNone"), [&none] { ++none; });
    prefs.phpPrint_Unix = false;
    SettingsWindow& w = print();
    EXPECT_TRUE(button(w, "RadioButton2")->isChecked());
    button(w, "RadioButton1")->setChecked(true);
    QTest::mouseClick(button(w, "CancelButton1"), Qt::LeftButton);
    EXPECT_EQ(none, 1);
    EXPECT_FALSE(prefs.phpPrint_Unix);
    closed();
    SettingsWindow& again = print();
    again.close(); // the window manager's close is Cancel
    EXPECT_EQ(none, 2);
    closed();
    SettingsWindow& third = print();
    button(third, "RadioButton1")->setChecked(true);
    ASSERT_TRUE(third.save());
    EXPECT_TRUE(prefs.phpPrint_Unix);
    EXPECT_EQ(none, 2) << "Save leaves the processor choice alone";
    setWindowOpener(QStringLiteral("SitePropertiesProcessorNone"), {});
}

TEST_F(ProcessorWindowsTest, AspMailChecksAndItsRedirect)
{
    const QString cr = QStringLiteral("\r");
    struct Case {
        const char* to;
        const char* from;
        const char* subject;
        QString message;
        const char* focus;
    };
    // In the first three cases a field is empty, and with all three empty the To address is
    // reported first. The next two lack the @. The last one has an @ but spans two lines, which
    // gets a message of its own.
    const Case cases[] = {
        { "", "", "", "Please enter a To address", "ToField" },
        { "a@b.c", "", "s", "Please enter a From address", "FromField" },
        { "a@b.c", "d@e.f", "",
            "Please the subject for the email" + cr + "if you don't want a subject put a space in the subject field",
            "SubjectField" },
        { "ab.c", "d@e.f", "s",
            "Please enter a valid email address" + cr + "This is the address where the email will be sent to",
            "ToField" },
        { "a@b.c", "de.f", "s", "Please enter a valid email address" + cr + "This is the from address in the email.",
            "FromField" },
        { "a@b.c\nBcc: x@y.z", "d@e.f", "s",
            "Please enter one email address on one line" + cr + "This is the address where the email will be sent to",
            "ToField" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        testNotifier().clear();
        SettingsWindow& w = asp();
        line(w, "ToField")->setText(QString::fromLatin1(c.to));
        line(w, "FromField")->setText(QString::fromLatin1(c.from));
        line(w, "SubjectField")->setText(QString::fromLatin1(c.subject));
        EXPECT_FALSE(w.save());
        EXPECT_EQ(testNotifier().messages.value(0), c.message);
        EXPECT_EQ(w.focusWidget(), line(w, c.focus));
        EXPECT_TRUE(prefs.aspTo.isEmpty());
        w.discard();
        closed();
    }
    // The redirect: the box is off at every opening; stored only while it is ticked.
    prefs.ASPRefresh = QStringLiteral("../thanks.html");
    // Very short values that still pass: an address needs no more than an @ here, and a single
    // space counts as a subject.
    prefs.aspTo = QStringLiteral("@");
    prefs.aspFrom = QStringLiteral("@");
    prefs.aspSubject = QStringLiteral(" ");
    SettingsWindow& w = asp();
    EXPECT_FALSE(button(w, "RefreshBox")->isChecked());
    EXPECT_FALSE(line(w, "RefreshField")->isEnabled());
    EXPECT_EQ(line(w, "RefreshField")->text(), "../thanks.html");
    ASSERT_TRUE(w.save());
    EXPECT_EQ(prefs.ASPRefresh, "../thanks.html");
    closed();
    SettingsWindow& again = asp();
    button(again, "RefreshBox")->setChecked(true);
    // With the box on, an empty field is a real choice and clears the stored redirect.
    line(again, "RefreshField")->clear();
    button(again, "RadioButton1")->setChecked(true);
    popup(again, "FormatPop")->setCurrentIndex(1);
    ASSERT_TRUE(again.save());
    EXPECT_EQ(prefs.ASPRefresh, QString());
    EXPECT_TRUE(prefs.aspShow);
    EXPECT_EQ(prefs.aspFormat, 1);
}

TEST_F(ProcessorWindowsTest, TheAspRedirectTravelsInTheProjectFile)
{
    prefs.ASPRefresh = QStringLiteral("https://shop.example.com/thanks.html");
    const QString text = projectText();
    EXPECT_TRUE(text.contains(QStringLiteral("<ASPRefresh>https://shop.example.com/thanks.html</ASPRefresh>")));
    // Cleared first, so that the value found afterwards can only have come from the file text.
    prefs.ASPRefresh.clear();
    loadProject(text);
    EXPECT_EQ(prefs.ASPRefresh, "https://shop.example.com/thanks.html");
    // A file written before the setting had an element loads it empty.
    QString older = text;
    older.remove(QStringLiteral("<ASPRefresh>https://shop.example.com/thanks.html</ASPRefresh>\r"));
    // The setting still holds the address from the load before, so an empty result shows that
    // loading resets what the file doesn't mention.
    loadProject(older);
    EXPECT_EQ(prefs.ASPRefresh, QString());
}

TEST_F(ProcessorWindowsTest, FormMailStoresItsSettingsAndRefusesABadAddress)
{
    SettingsWindow& w = formMail();
    line(w, "formURL")->setText(QStringLiteral("ftp://x.example.com/"));
    EXPECT_FALSE(w.save());
    EXPECT_EQ(w.focusWidget(), line(w, "formURL"));
    line(w, "formURL")->setText(QStringLiteral("https://mail.example.com/cgi-bin/formmail"));
    // A line break would start another mail header, so an address that contains one is refused.
    line(w, "FormTo")->setText(QStringLiteral("a@b.c\r\nBcc: x@y.z"));
    EXPECT_FALSE(w.save());
    EXPECT_EQ(w.focusWidget(), line(w, "FormTo"));
    line(w, "FormTo")->setText(QString());
    line(w, "FormToValue")->setText(QStringLiteral("to\"x"));
    ASSERT_TRUE(w.save());
    EXPECT_EQ(shoppingcart.FormMailURL, "https://mail.example.com/cgi-bin/formmail");
    EXPECT_EQ(shoppingcart.FormMailTo, QString());
    EXPECT_EQ(shoppingcart.FormMailToValue, "to\"x");
}

TEST_F(ProcessorWindowsTest, SaveUneditedKeepsTheProjectAndLaysOut)
{
    const QString hostile = QStringLiteral("a'b\"c\\d$e ?> \r<f>");
    prefs.PayEmail = QStringLiteral("shop@example.com");
    // This isn't a web address that could be typed and saved, yet a window that hasn't been edited
    // must leave it as it is.
    prefs.PayReturnURL = hostile;
    // A link made anew from the fields would replace this text, so it reveals an unedited save
    // that rebuilds the links.
    prefs.PayWA1 = QStringLiteral("stored form\r</PayPal_Web_Accpet>");
    shoppingcart.GoogleKey = hostile;
    shoppingcart.PaypalPro_signature = hostile;
    prefs.aspTo = prefs.aspFrom = QStringLiteral("a@b.c");
    prefs.aspSubject = hostile;
    prefs.aspFormat = 5;
    shoppingcart.FormMailURL = hostile;
    using Opener = SettingsWindow& (ProcessorWindowsTest::*)();
    // The openers are members of the fixture, so the table holds member pointers, which are called
    // through this.
    const std::pair<const char*, Opener> windows[] = {
        { "PayPal", &ProcessorWindowsTest::payPal },
        { "GoogleWin", &ProcessorWindowsTest::google },
        { "PayPalProWin", &ProcessorWindowsTest::payPalPro },
        { "PHPprint", &ProcessorWindowsTest::print },
        { "ASPEmail", &ProcessorWindowsTest::asp },
        { "formMailWin", &ProcessorWindowsTest::formMail },
    };
    for (const auto& [name, opener] : windows) {
        SCOPED_TRACE(name);
        // A lambda can't capture a name from a structured binding directly in C++17, so opener is
        // copied into a capture of its own.
        expectSaveUneditedKeepsTheProject([this, opener = opener]() -> SettingsWindow& { return (this->*opener)(); });
        SettingsWindow& w = (this->*opener)();
        expectTextsFit(w);
        w.discard();
        closed();
    }
    EXPECT_EQ(prefs.aspFormat, 5);
}

// A refused address names its field: the windows show several fields the same check applies to.
TEST_F(ProcessorWindowsTest, ARefusedAddressNamesItsField)
{
    const QString cr = QStringLiteral("\r");
    const QString web
        = QStringLiteral("Please enter a web address that starts with http:// or https://, without quotes "
                         "or line breaks.");
    struct Case {
        SettingsWindow& (ProcessorWindowsTest::*open)();
        const char* field;
        const char* text;
        QString message;
    };
    // Two addresses separated by a comma are refused with the same message as a line break, since
    // the field takes one address on one line.
    const Case cases[] = {
        { &ProcessorWindowsTest::payPal, "ImageURL", "logo.png", web + cr + "This is the Logo Image URL." },
        { &ProcessorWindowsTest::payPal, "ReturnURL", "javascript:alert(1)", web + cr + "This is the Return URL." },
        { &ProcessorWindowsTest::payPal, "CancelURL", "ftp://x.example.com/",
            web + cr + "This is the Cancel/Return URL." },
        { &ProcessorWindowsTest::payPal, "WAField", "buy.png", web + cr + "This is the custom Web Accept Button." },
        { &ProcessorWindowsTest::payPal, "VCField", "cart.png", web + cr + "This is the custom View Cart Button." },
        { &ProcessorWindowsTest::formMail, "FormTo", "a@b.c, x@y.z",
            "Please enter one email address on one line" + cr + "This is the To Address." },
        { &ProcessorWindowsTest::formMail, "FormFrom", "a@b.c\nBcc: x@y.z",
            "Please enter one email address on one line" + cr + "This is the From Address." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        testNotifier().clear();
        SettingsWindow& w = (this->*c.open)();
        // line() may give null, as not each window has an Email field. The PayPal window refuses
        // an empty account, so it needs an e-mail here for the save to get as far as the case's
        // field.
        if (QLineEdit* email = line(w, "Email"))
            email->setText(QStringLiteral("shop@example.com"));
        line(w, QString::fromLatin1(c.field))->setText(QString::fromLatin1(c.text));
        const QString before = projectText();
        EXPECT_FALSE(w.save());
        EXPECT_EQ(testNotifier().messages.value(0), c.message);
        EXPECT_EQ(w.focusWidget(), line(w, QString::fromLatin1(c.field)));
        EXPECT_EQ(projectText(), before);
        w.discard();
        closed();
    }
}

// The windows that carry the order-mail block (PHP Email and the card gateways): the block's checks in every host,
// its enabling rules and its refresh address, each window's own checks, the inverted curl boxes, stale windows, the
// round trip with credentials, the windows the block's buttons open, and the layouts.

#include "SettingsUiSupport.h"

#include "generator/CreateSite.h"
#include "settingsui/GatewayWindows.h"
#include "settingsui/OrderMailTextWindows.h"
#include "sitekit/SiteRun.h"
#include "widgets/WindowSeams.h"

#include <functional>

namespace {

// What the shared tests need to know about one window: how to open it, how to find it once it is
// shown, which fields of its own must be filled before it saves, and its expected size. The name
// labels failures and is also the key by which the caption test looks up its host.
struct Host {
    const char* name;
    std::function<void()> open;
    std::function<QWidget*()> window;
    std::function<void(QWidget&)> fillOwn; // what the window itself needs to pass its own checks
    QSize size;
};

void nothing(QWidget&) { }
// Serves two hosts, TwoCheckoutWin and authWin, because both call their login field fauthLogin.
void login(QWidget& w)
{
    SettingsUiTest::line(w, "fauthLogin")->setText(QStringLiteral("merchant"));
}

// The order is part of the contract, since tests pick hosts by index: 0 PHPEmail, 1 echoWin, 2
// TwoCheckoutWin, 3 VeriWin, 4 authWin. A new host belongs at the end, otherwise those tests
// silently run against another window.
const std::vector<Host>& hosts()
{
    // Built once, on the first call, and kept until the program ends, so the references to hosts
    // that some test cases hold stay valid.
    static const std::vector<Host> list = {
        { "PHPEmail", openPHPEmailWindow, [] { return shownWindow("PHPEmail"); }, nothing, QSize(554, 400) },
        { "echoWin", openECHOWindow, [] { return shownWindow("echoWin"); },
            [](QWidget& w) { SettingsUiTest::line(w, "fECHOid")->setText(QStringLiteral("1234")); }, QSize(598, 480) },
        { "TwoCheckoutWin", openTwoCheckoutWindow, [] { return shownWindow("TwoCheckoutWin"); }, login,
            QSize(594, 560) },
        { "VeriWin", openVeriSignWindow, [] { return shownWindow("VeriWin"); },
            [](QWidget& w) {
                SettingsUiTest::line(w, "fVeriLogin")->setText(QStringLiteral("user"));
                SettingsUiTest::line(w, "fVeriPass")->setText(QStringLiteral("pass"));
                SettingsUiTest::line(w, "fVeriAddress")->setText(QStringLiteral("payflow.example.com"));
            },
            QSize(592, 630) },
        { "authWin", openAuthorizeNetWindow, [] { return shownWindow("authWin"); }, login, QSize(597, 630) },
    };
    return list;
}

class OrderMailWindowsTest : public SettingsUiTest {
protected:
    // Opens the host's window and then looks it up by name. The check is an EXPECT because ASSERT
    // only works in functions that return void.
    SettingsWindow& open(const Host& host)
    {
        host.open();
        QWidget* w = host.window();
        EXPECT_NE(w, nullptr) << host.name;
        return *qobject_cast<SettingsWindow*>(w);
    }
    // A complete block: the checks pass with it.
    static void fillBlock(QWidget& w)
    {
        // Only types into the controls and stores nothing. Tests call it first and then spoil a
        // single field, so that a refusal can be traced to that field.
        line(w, "ToField")->setText(QStringLiteral("orders@example.com"));
        line(w, "FromField")->setText(QStringLiteral("shop@example.com"));
        line(w, "SubjectField")->setText(QStringLiteral("Order"));
    }
};

} // namespace

TEST_F(OrderMailWindowsTest, TheBlocksChecksInEveryHost)
{
    // The messages separate their lines with a carriage return, not a newline, and are compared
    // character for character.
    const QString cr = QStringLiteral("\r");
    struct Case {
        const char* name;
        std::function<void(QWidget&)> edit;
        QString message;
        const char* focus;
    };
    // Each case starts from a window that would save and breaks it in one way. With nine cases and
    // five hosts the loops below make 45 rounds, each expecting one message, the focus on the
    // field at fault and an unchanged project.
    const Case cases[] = {
        { "no To address", [](QWidget& w) { line(w, "ToField")->clear(); }, "Please enter a To address", "ToField" },
        { "no From address", [](QWidget& w) { line(w, "FromField")->clear(); }, "Please enter a From address",
            "FromField" },
        { "no subject", [](QWidget& w) { line(w, "SubjectField")->clear(); },
            "Please the subject for the email" + cr + "if you don't want a subject put a space in the subject field",
            "SubjectField" },
        { "From without @", [](QWidget& w) { line(w, "FromField")->setText(QStringLiteral("shop")); },
            "Please enter a valid email address" + cr + "This is the from address in the email.", "FromField" },
        { "To and subject empty: the To message only",
            [](QWidget& w) {
                // Two fields are wrong but only one message may come, which fixes two rules: To is
                // checked before the subject, and checking stops at the first failure.
                line(w, "ToField")->clear();
                line(w, "SubjectField")->clear();
            },
            "Please enter a To address", "ToField" },
        { "a second address in To",
            [](QWidget& w) { line(w, "ToField")->setText(QStringLiteral("a@example.com, b@example.com")); },
            "Please enter one email address on one line" + cr + "This is the to address in the email.", "ToField" },
        { "two addresses apart by a blank in To",
            [](QWidget& w) { line(w, "ToField")->setText(QStringLiteral("a@example.com b@example.com")); },
            "Please enter one email address on one line" + cr + "This is the to address in the email.", "ToField" },
        { "a line end in From", [](QWidget& w) { line(w, "FromField")->setText(QStringLiteral("a@b.c\nBcc: x@y.z")); },
            "Please enter one email address on one line" + cr + "This is the from address in the email.", "FromField" },
        { "a script as the refresh page",
            [](QWidget& w) {
                // The address only counts while the box is on; with the box off a save empties it,
                // so the case has to tick the box first.
                button(w, "RefreshBox")->setChecked(true);
                line(w, "RefreshField")->setText(QStringLiteral("javascript:alert(1)"));
            },
            "Please enter a web address (http:// or https://) or a page of the site" + cr
                + "This is the page of Refresh and Redirect.",
            "RefreshField" },
    };
    for (const Host& host : hosts()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(host.name) + ": " + c.name);
            testNotifier().clear();
            SettingsWindow& w = open(host);
            fillBlock(w);
            host.fillOwn(w);
            // Sets one more control, so that a refused save which had already stored part of the
            // block can show up in the project text.
            button(w, "fordernum")->setChecked(true);
            c.edit(w);
            // Taken after the edits and right before the save, so a difference can only come from
            // the save.
            const QString before = projectText();
            EXPECT_FALSE(w.save());
            // An ASSERT, because first() on an empty list is not allowed. It ends the whole test,
            // not just this case.
            ASSERT_EQ(testNotifier().messages.size(), 1);
            EXPECT_EQ(testNotifier().messages.first(), c.message);
            // focusWidget() names the child that holds the focus inside this window even when the
            // window is not the active one, so the check does not depend on the desktop.
            EXPECT_EQ(w.focusWidget(), find<QWidget>(w, QString::fromLatin1(c.focus)));
            EXPECT_EQ(projectText(), before) << "nothing stored";
            EXPECT_TRUE(w.isVisible());
            w.discard();
            // Carries out the window's deferred deletion now, so that the next round opens a new
            // window instead of meeting this one's edits. The reference w must not be used after
            // this.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(OrderMailWindowsTest, EveryHostStoresTheBlockAndEnablesItsControls)
{
    for (const Host& host : hosts()) {
        SCOPED_TRACE(host.name);
        // gtest calls SetUp once per test, but the save further down changes the shared settings,
        // so each host needs its own fresh start.
        SetUp();
        // Both values are set before the window opens because it fills its controls then: a
        // refresh address makes RefreshBox come up ticked, and FromClient makes FromField come up
        // disabled.
        prefs.PHPrefresh = QStringLiteral("../index.html");
        shoppingcart.FromClient = true;
        SettingsWindow& w = open(host);
        EXPECT_EQ(w.size(), host.size);
        EXPECT_TRUE(button(w, "RefreshBox")->isChecked());
        EXPECT_TRUE(line(w, "RefreshField")->isEnabled());
        EXPECT_FALSE(line(w, "FromField")->isEnabled()) << "the customer's address is the sender";
        EXPECT_FALSE(find<QWidget>(w, "PushButton1")->isEnabled());
        // The button follows the box at once, without a save in between.
        button(w, "PHPSecureBox")->setChecked(true);
        EXPECT_TRUE(find<QWidget>(w, "PushButton1")->isEnabled());
        // With the customer's address as sender an empty From passes.
        line(w, "ToField")->setText(QStringLiteral("orders@example.com"));
        // A single blank counts as a subject, just as the message for a missing subject advises,
        // and it must be stored untrimmed.
        line(w, "SubjectField")->setText(QStringLiteral(" "));
        host.fillOwn(w);
        // The field still holds ../index.html from the settings; turning the box off disables it
        // and makes the save write an empty address.
        button(w, "RefreshBox")->setChecked(false);
        EXPECT_FALSE(line(w, "RefreshField")->isEnabled());
        button(w, "Google2Box1")->setChecked(true);
        ASSERT_TRUE(w.save()) << testNotifier().messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(prefs.phpto, "orders@example.com");
        EXPECT_EQ(prefs.phpsubject, " ");
        EXPECT_EQ(prefs.PHPrefresh, QString()) << "the box off empties the address";
        EXPECT_TRUE(shoppingcart.PHPSecure);
        EXPECT_TRUE(shoppingcart.BevelGoogle2);
        EXPECT_EQ(prefs.phpshow, false);
        closeSettingsWindows();
    }
}

TEST_F(OrderMailWindowsTest, EachHostWritesTheBlocksCaptionsItsOwnWay)
{
    // The captions differ between hosts only in upper and lower case, for example "Subject in
    // email:" in VeriWin, "From Address in email :" in authWin, and "user" against "User" in the
    // PayPal line. Making them uniform in the shared block would fail this test.
    struct Case {
        const char* host;
        const char* from;
        const char* subject;
        const char* payPal;
    };
    const Case cases[] = {
        { "PHPEmail", "From Address in Email :", "Subject in Email:",
            "Allow user to Checkout with PayPal also - Set your PayPal configuration first" },
        { "echoWin", "From Address in Email :", "Subject in Email:",
            "Allow User to Checkout with PayPal also - Set your PayPal configuration first" },
        { "TwoCheckoutWin", "From Address in Email :", "Subject in Email:",
            "Allow User to Checkout with PayPal also - Set your PayPal configuration first" },
        { "VeriWin", "From Address in Email :", "Subject in email:",
            "Allow User to Checkout with PayPal also - Set your PayPal configuration first" },
        { "authWin", "From Address in email :", "Subject in Email:",
            "Allow user to Checkout with PayPal also - Set your PayPal configuration first" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        const auto host = std::find_if(
            hosts().begin(), hosts().end(), [&c](const Host& h) { return qstrcmp(h.name, c.host) == 0; });
        // Ends the test on an unknown name, before the end iterator would be dereferenced.
        ASSERT_NE(host, hosts().end());
        SettingsWindow& w = open(*host);
        QStringList labels;
        // Several labels share the object name StaticTextx, so a single one cannot be looked up.
        // The texts are gathered and searched for the expected captions.
        for (const QLabel* label : w.findChildren<QLabel*>(QStringLiteral("StaticTextx")))
            labels << label->text();
        EXPECT_TRUE(labels.contains(QString::fromLatin1(c.from)));
        EXPECT_TRUE(labels.contains(QString::fromLatin1(c.subject)));
        EXPECT_EQ(button(w, "PayPal2Box")->text(), c.payPal);
        EXPECT_EQ(button(w, "Google2Box1")->text(),
            "Allow user to Checkout with Google also - Set your Google configuration first");
        closeSettingsWindows();
    }
}

TEST_F(OrderMailWindowsTest, EachWindowsOwnChecksComeBeforeAnythingIsStored)
{
    // The block is filled correctly in these cases, so the one message has to come from the
    // window's own check.
    struct Case {
        const Host& host;
        std::function<void(QWidget&)> edit;
        const char* message;
        const char* focus;
    };
    const Case cases[] = {
        { hosts()[1], [](QWidget& w) { line(w, "fECHOid")->clear(); }, "Please enter you ECHO id", "fECHOid" },
        { hosts()[2], [](QWidget& w) { line(w, "fauthLogin")->clear(); }, "Please enter you login", "fauthLogin" },
        { hosts()[4], [](QWidget& w) { line(w, "fauthLogin")->clear(); }, "Please enter you login", "fauthLogin" },
        { hosts()[2],
            [](QWidget& w) {
                // The path is checked when the built-in box is off. The text "curl" is refused
                // because it does not start with a slash.
                button(w, "BuiltinCurlBox")->setChecked(false);
                line(w, "CURLField")->setText(QStringLiteral("curl"));
            },
            "Please enter the full path on the server (starting with /) of the curl program.", "CURLField" },
        { hosts()[3], [](QWidget& w) { line(w, "fVeriPass")->clear(); }, "Payflow Pro needs the Password.",
            "fVeriPass" },
        { hosts()[3], [](QWidget& w) { line(w, "fVeriAddress")->clear(); }, "Payflow Pro needs the Host Address.",
            "fVeriAddress" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host.name) + ": " + c.message);
        testNotifier().clear();
        SettingsWindow& w = open(c.host);
        fillBlock(w);
        c.host.fillOwn(w);
        c.edit(w);
        const QString before = projectText();
        EXPECT_FALSE(w.save());
        ASSERT_EQ(testNotifier().messages.size(), 1);
        EXPECT_EQ(testNotifier().messages.first(), QLatin1String(c.message));
        EXPECT_EQ(w.focusWidget(), find<QWidget>(w, QString::fromLatin1(c.focus)));
        // The addresses typed by fillBlock are valid and differ from the stored ones, so storing
        // the block before running the window's own checks would show up here.
        EXPECT_EQ(projectText(), before) << "nothing stored, the block's settings included";
        w.discard();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Payflow Link needs none of the three.
    SettingsWindow& veri = open(hosts()[3]);
    // fillOwn is left out on purpose of the case: login, password and address stay as the window
    // opened with them, and choosing fVerLink alone must be enough to save.
    fillBlock(veri);
    button(veri, "fVerLink")->setChecked(true);
    ASSERT_TRUE(veri.save());
    EXPECT_FALSE(shoppingcart.VerPro);
}

TEST_F(OrderMailWindowsTest, TheCurlBoxesShowTheirSettingsInverted)
{
    // The pointer leads to the global setting itself, so one loop can set it before opening and
    // read it again after the save for both hosts.
    const struct {
        const Host& host;
        bool* setting;
    } cases[] = { { hosts()[2], &shoppingcart.check2Curl }, { hosts()[4], &shoppingcart.AuthorizeNetCurl } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.name);
        // With the setting true, the box comes up unticked and the path field enabled; toggling
        // ticks the box, disables the field and saves false. The other round runs the same way
        // round from false to true.
        for (bool program : { false, true }) {
            SCOPED_TRACE(program);
            *c.setting = program;
            // A full path, so that the round that ends with the box off also passes the path
            // check.
            shoppingcart.CURLPath = QStringLiteral("/usr/local/bin/curl");
            SettingsWindow& w = open(c.host);
            EXPECT_EQ(button(w, "BuiltinCurlBox")->isChecked(), !program);
            EXPECT_EQ(line(w, "CURLField")->isEnabled(), program);
            EXPECT_EQ(line(w, "CURLField")->text(), "/usr/local/bin/curl");
            fillBlock(w);
            c.host.fillOwn(w);
            button(w, "BuiltinCurlBox")->toggle();
            EXPECT_EQ(line(w, "CURLField")->isEnabled(), !program);
            ASSERT_TRUE(w.save()) << testNotifier().messages.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(*c.setting, !program);
            EXPECT_EQ(shoppingcart.CURLPath, "/usr/local/bin/curl") << "a disabled field is still kept";
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(OrderMailWindowsTest, AStaleWindowDoesNotRevertAnothersSave)
{
    // The stored settings already form a complete block, and the login satisfies the second
    // window's own check, so both windows can save without any typing in those fields.
    prefs.phpto = QStringLiteral("old@example.com");
    prefs.phpfrom = QStringLiteral("shop@example.com");
    prefs.phpsubject = QStringLiteral("Order");
    shoppingcart.check2Login = QStringLiteral("merchant");
    // Both windows are open at the same time and show the same settings, so either one could write
    // old values over what the other has saved.
    SettingsWindow& php = open(hosts()[0]);
    SettingsWindow& twoCheckout = open(hosts()[2]);
    line(php, "ToField")->setText(QStringLiteral("new@example.com"));
    button(php, "Attachasfilebox")->setChecked(true);
    ASSERT_TRUE(php.save());
    // The other window shows what was stored where its user left the controls alone.
    EXPECT_EQ(line(twoCheckout, "ToField")->text(), "new@example.com");
    EXPECT_TRUE(button(twoCheckout, "Attachasfilebox")->isChecked());
    button(twoCheckout, "fAuthdebug")->setChecked(true);
    // Changes the setting behind the open windows, with no save to tell them. The second window
    // was filled with "Order", so the subject only survives if a save writes just the controls its
    // user has edited.
    prefs.phpsubject = QStringLiteral("Stored elsewhere without a word");
    ASSERT_TRUE(twoCheckout.save());
    EXPECT_EQ(prefs.phpto, "new@example.com");
    EXPECT_TRUE(shoppingcart.emailasattachment);
    EXPECT_EQ(prefs.phpsubject, "Stored elsewhere without a word");
    EXPECT_TRUE(shoppingcart.check2debug);
}

TEST_F(OrderMailWindowsTest, CredentialsAreMaskedAndTheTwoCheckoutPasswordIsKept)
{
    SettingsWindow& w = open(hosts()[2]);
    for (const char* field : { "fauthPassword" })
        EXPECT_EQ(line(w, field)->echoMode(), QLineEdit::Password);
    fillBlock(w);
    login(w);
    // The quotes and the dollar sign must come back character for character, so escaping may not
    // leak into the stored value.
    line(w, "fauthPassword")->setText(QStringLiteral("s3cret'\"$"));
    ASSERT_TRUE(w.save());
    EXPECT_EQ(shoppingcart.check2Password, "s3cret'\"$");
    // Searches only for the part without punctuation, so that escaped quotes could not hide a
    // password written in plain text.
    EXPECT_FALSE(projectText().contains(QStringLiteral("s3cret"))) << "kept protected in the project file";
    // The numbers are positions in hosts(): 1 echoWin, 3 VeriWin, 4 authWin. Naming std::pair in
    // the first entry settles the type for the entries in plain braces.
    for (const auto& [hostIndex, field] : { std::pair { 1, "fECHOpin" }, { 3, "fVeriPass" }, { 4, "fauthPassword" } }) {
        SettingsWindow& other = open(hosts()[size_t(hostIndex)]);
        EXPECT_EQ(line(other, field)->echoMode(), QLineEdit::Password) << field;
        other.discard();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(OrderMailWindowsTest, SaveUneditedKeepsTheProjectWithCredentials)
{
    // Mixes characters that carry meaning in PHP or in tagged text: quotes, a backslash, a dollar
    // sign, ?> and something that looks like a tag, with a carriage return as well. Opening and
    // saving without an edit must not alter any of it.
    const QString hostile = QStringLiteral("a'b\"c\\d$e ?> \r<f>");
    // To and From stay well formed because the save still runs the block's checks, which would
    // refuse the hostile text there.
    prefs.phpto = QStringLiteral("orders@example.com");
    prefs.phpfrom = QStringLiteral("shop@example.com");
    prefs.phpsubject = hostile;
    // Looks like a closing tag, so a value written to the file without escaping could end its own
    // element too early.
    prefs.PHPrefresh = QStringLiteral("</phprefresh>");
    shoppingcart.ECHOid = hostile;
    shoppingcart.EchOpin = hostile;
    shoppingcart.check2Login = hostile;
    shoppingcart.check2Password = hostile;
    shoppingcart.CURLPath = hostile;
    shoppingcart.VeriLogin = hostile;
    shoppingcart.VeriPass = hostile;
    shoppingcart.VeriAddress = hostile;
    shoppingcart.VeriPort = hostile;
    shoppingcart.authLogin = hostile;
    shoppingcart.authPassword = hostile;
    shoppingcart.authDesc = hostile;
    // The settings are not reset between hosts, so each window works on what the one before it
    // saved, and damage done by one carries on to the checks after the loop.
    for (const Host& host : hosts()) {
        SCOPED_TRACE(host.name);
        expectSaveUneditedKeepsTheProject([&]() -> SettingsWindow& { return open(host); });
    }
    // Compares the credentials in memory as well, apart from the comparison of the project.
    EXPECT_EQ(shoppingcart.EchOpin, hostile);
    EXPECT_EQ(shoppingcart.authPassword, hostile);
}

TEST_F(OrderMailWindowsTest, TheBlocksButtonsShowTheirWindows)
{
    SettingsWindow& w = open(hosts()[1]);
    const struct {
        const char* button;
        const char* window;
    } buttons[] = { { "ClientEmailButton", "emailMsgWin" }, { "PushButton1", "PHPSecureMailWin" },
        { "PushButton2", "ProcessPHPSetupWin" } };
    // PushButton1 is disabled until this box is on, and a click on a disabled button does nothing.
    button(w, "PHPSecureBox")->setChecked(true);
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        // A simulated click rather than a direct call, so the connection between button and window
        // is tested too.
        QTest::mouseClick(button(w, b.button), Qt::LeftButton);
        EXPECT_NE(shownWindow(b.window), nullptr);
    }
    // Saved there, kept when the host is cancelled.
    auto* mail = qobject_cast<SettingsWindow*>(shownWindow("emailMsgWin"));
    button(*mail, "ClientEmailBox")->setChecked(true);
    ASSERT_TRUE(mail->save());
    w.discard();
    EXPECT_TRUE(prefs.ClientEmail);
}

TEST_F(OrderMailWindowsTest, LayOutWithoutOverlapsOrCutTexts)
{
    for (const Host& host : hosts()) {
        SCOPED_TRACE(host.name);
        SettingsWindow& w = open(host);
        // The windows are measured as they open, one at a time and with nothing typed into them.
        expectTextsFit(w);
        w.discard();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(OrderMailWindowsTest, TheBuildsMailCheckShowsTheWindowOfTheMissingSettings)
{
    // Chooses PHP mail with an empty To address. CheckSubProcesses answers true here, reports the
    // gap in wording of its own, different from the message the window gives on save, and shows
    // the window where the address belongs.
    prefs.BevelNone = false;
    prefs.BevelPHPEmail = true;
    prefs.phpto.clear();
    EXPECT_TRUE(CheckSubProcesses(SiteRun::forOneWriter()));
    EXPECT_NE(shownWindow("PHPEmail"), nullptr);
    // value(0) yields an empty string if there was no message, so the comparison fails in the
    // ordinary way.
    EXPECT_EQ(testNotifier().messages.value(0), "Please enter a to address for the email");
    closeSettingsWindows();
    // phpto is still empty, so the PHP choice has to be switched off before the ASP settings can
    // be tried by themselves.
    prefs.BevelPHPEmail = false;
    prefs.BevelASPEmail = true;
    // Both addresses are filled, which leaves the empty subject as the only gap.
    prefs.aspTo = prefs.aspFrom = QStringLiteral("a@b.c");
    prefs.aspSubject.clear();
    EXPECT_TRUE(CheckSubProcesses(SiteRun::forOneWriter()));
    EXPECT_NE(shownWindow("ASPEmail"), nullptr);
}

// Escape is Cancel in every window of the order mail block.
TEST_F(OrderMailWindowsTest, EscapeIsCancel)
{
    for (const Host& host : hosts()) {
        SCOPED_TRACE(host.name);
        SetUp();
        // Set after SetUp, which would otherwise put it back, and before opening, so the window
        // starts with the value that must survive.
        prefs.phpto = QStringLiteral("kept@example.com");
        SettingsWindow& w = open(host);
        // Turns null by itself when the window is destroyed. After the key press only this pointer
        // may be asked, because w may refer to a deleted window.
        QPointer<SettingsWindow> alive(&w);
        line(w, "ToField")->setText(QStringLiteral("typed@example.com"));
        QTest::keyClick(&w, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Proves that the window was deleted and not merely hidden.
        EXPECT_TRUE(alive.isNull());
        EXPECT_EQ(prefs.phpto, QStringLiteral("kept@example.com"));
        closeSettingsWindows();
    }
}

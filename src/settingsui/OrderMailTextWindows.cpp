/*
 * Runs three settings windows that hold the longer texts and options of the order mail: the
 * confirmation mail to the client, the encryption of orders, and the wording of the order page and
 * mail. Each constructor follows one path: build the controls from a row table, connect them,
 * install the form with its bindings, and load. The first window needs nothing more than that. The
 * second adds a choice of method that is kept in two switches instead of a binding, and the third
 * redraws two previews from its fields as the user types. The function at the end opens the window
 * that its argument names.
 */
#include "settingsui/OrderMailTextWindows.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "orderscripts/OrderMailPreview.h"
#include "platform/FrameworkText.h"
#include "settingsui/WindowInstance.h"
#include "settingsui/WindowParts.h"
#include "sitekit/SettingChecks.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

namespace {

using ctl::Font;
using ctl::Kind;

// ---- Client Email Setup

const ctl::Row kEmailMsgRows[] = {
    { Kind::CheckBox, "ClientEmailBox", -1, "", 18, 10, 550, 20,
        "Send Verification Email to Client After Order is Processed", Font::Small, 0, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 0, "", 18, 36, 550, 18, "Email Header Text (this text will go above the order)",
        Font::Small, 0, 0, 0, nullptr },
    { Kind::EditText, "AboveField", -1, "", 18, 56, 550, 125, "", Font::Small, 0, ctl::VScroll, 0, nullptr },
    { Kind::Label, "StaticTextx", 1, "", 18, 188, 550, 18, "Email Footer Text (this text will go below the order)",
        Font::Small, 0, 0, 0, nullptr },
    { Kind::EditText, "BelowField", -1, "", 18, 208, 550, 125, "", Font::Small, 0, ctl::VScroll, 0, nullptr },
    { Kind::PushButton, "CancelButton1", -1, "", 18, 346, 69, 22, "Cancel", Font::System, 0, 0, 0, nullptr },
    { Kind::PushButton, "SaveButton", -1, "", 499, 346, 69, 22, "Save", Font::System, 0, ctl::DefaultButton, 0,
        nullptr },
};
// The form alone loads and stores these three settings, so the window has no storing code of its
// own.
const settings::Binding kEmailMsgBindings[] = {
    { "ClientEmailBox", &prefs.ClientEmail, settings::Link::Check },
    { "AboveField", &prefs.ClientEmailHeader, settings::Link::Text },
    { "BelowField", &prefs.ClientEmailFooter, settings::Link::Text },
};
// The two labels are listed with their fields by full key, index included, so that text and label
// change together.
const settings::EnablingPair kEmailMsgEnabling[] = {
    { "ClientEmailBox", "AboveField" },
    { "ClientEmailBox", "BelowField" },
    { "ClientEmailBox", "StaticTextx(0)" },
    { "ClientEmailBox", "StaticTextx(1)" },
};

// ---- Secure mail

const ctl::Row kSecureRows[] = {
    { Kind::Label, "StaticText1", -1, "", 20, 8, 537, 48,
        "Configure your orders to be encrypted and then send to you. You can choose to use PGP (https://www.pgpi.org) "
        "or GnuPG (https://www.gnupg.org). Both require you to use PHP pages.",
        Font::Small, 0, ctl::WordWrap, 0, nullptr },
    { Kind::RadioButton, "RadioX", 0, "", 20, 62, 100, 20, "Use PGP", Font::Small, 0, ctl::Checked, 0, "" },
    { Kind::RadioButton, "RadioX", 1, "", 125, 62, 110, 20, "Use GnuPG", Font::Small, 0, 0, 0, "" },
    { Kind::RadioButton, "RadioX", 2, "", 240, 62, 110, 20, "Use Built in", Font::Small, 0, 0, 0, "" },
    { Kind::Label, "StaticText2", -1, "", 355, 62, 68, 20, "Passphase:", Font::Small, 0, 0, 0, nullptr },
    { Kind::PlainLine, "EditPass", -1, "", 425, 61, 132, 22, "", Font::Small, 0, ctl::Password, 0, nullptr },
    { Kind::PlainText, "MainField", -1, "", 20, 92, 532, 218, "", Font::System, 0, ctl::VScroll, 0, "" },
    { Kind::Label, "StaticTextx", 0, "", 20, 318, 230, 20, "User Key Name", Font::Small, 0, ctl::RightAligned, 0,
        nullptr },
    { Kind::PlainLine, "pgpuserfield", -1, "", 255, 317, 297, 22, "", Font::Small, 0, 0, 0, "" },
    { Kind::Label, "StaticTextx", 1, "", 20, 344, 230, 20, "Path to Home directory of PHP User", Font::Small, 0,
        ctl::RightAligned, 0, nullptr },
    { Kind::PlainLine, "pgpphppathfield", -1, "", 255, 343, 297, 22, "", Font::Small, 0, 0, 0, "" },
    { Kind::Label, "StaticTextx", 2, "", 20, 370, 230, 20, "Path to a temp writeable folder", Font::Small, 0,
        ctl::RightAligned, 0, nullptr },
    { Kind::PlainLine, "PGPtempPathfield", -1, "", 255, 369, 297, 22, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 3, "", 20, 396, 230, 20, "Path to PGP or GnuPG", Font::Small, 0, ctl::RightAligned, 0,
        nullptr },
    { Kind::PlainLine, "PGPPathField", -1, "", 255, 395, 297, 22, "", Font::Small, 0, 0, 0, "" },
    { Kind::PushButton, "CancelButton1", -1, "", 20, 432, 69, 22, "Cancel", Font::System, 0, 0, 0, "" },
    { Kind::Label, "msgText", -1, "", 100, 426, 370, 34,
        "This gives details about the items above. Just move your mouse over each item for more details.", Font::Small,
        0, ctl::WordWrap, 0, nullptr },
    { Kind::PushButton, "SaveButton1", -1, "", 488, 432, 69, 22, "Save", Font::System, 0, ctl::DefaultButton, 0, "" },
};
// The radio buttons are missing here because three buttons map to two switches; loadMethod and
// storeSettings translate between them.
const settings::Binding kSecureBindings[] = {
    { "pgpuserfield", &shoppingcart.PGPUser, settings::Link::Text },
    { "PGPPathField", &shoppingcart.PGPPath, settings::Link::Text },
    { "pgpphppathfield", &shoppingcart.PGPphpPath, settings::Link::Text },
    { "PGPtempPathfield", &shoppingcart.PGPTempPath, settings::Link::Text },
    { "EditPass", &shoppingcart.BuiltInEncryptPassPhrase, settings::Link::Text },
};

// ---- Order page texts

const char* const kLabelFields[] = { "fPHPProcess1Text", "fPHPProcess2Text", "fPHPProcess3Text", "fPHPProcess4Text",
    "fPHPProcess5Text", "fPHPProcess6Text", "fPHPProcess7Text" };

// Each row stands after the row it names as its parent. "TabPanel1.0" is the first page of the tab
// panel and "TabPanel1.1" the second, in the order of the captions separated by ";". Controls
// inside a group box are still placed from the page: HTMLPreview runs from y 298 to 418, which
// lies within its group's 276 to 428. The one Custom row has no ready-made control and is created
// by the function the constructor passes in.
const ctl::Row kProcessRows[] = {
    { Kind::Label, "StaticTextx", 3, "", 10, 6, 560, 20,
        "This window lets you edit text areas of the process email or html that are not set in other places.",
        Font::Small, 0, 0, 0, nullptr },
    { Kind::Tabs, "TabPanel1", -1, "", 10, 30, 560, 462, "HTML Setup;Email Setup", Font::Small, 0, 0, 0, nullptr },
    // Places on the tab pages are measured from the page.
    { Kind::GroupBox, "GroupBoxx", 0, "TabPanel1.0", 6, 4, 542, 268, "HTML Setup", Font::Small, 0, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 0, "GroupBoxx(0)", 16, 22, 520, 30,
        "HTML Body Text \n(when using authorize.net or verisign this is the accepted transaction text)", Font::Small, 0,
        ctl::WordWrap, 0, nullptr },
    { Kind::EditText, "fPHPProcessBodyText", -1, "GroupBoxx(0)", 16, 54, 520, 70, "", Font::Small, 0, ctl::VScroll, 0,
        "The body of html text on the received order page. At the end you can click here." },
    { Kind::Label, "StaticTextx", 1, "GroupBoxx(0)", 16, 128, 520, 30,
        "HTML Body Text for failed\n(when using authorize.net or verisign this is the declined transaction text)",
        Font::Small, 0, ctl::WordWrap, 0, nullptr },
    { Kind::EditText, "fPHPProcessBodyfailText", -1, "GroupBoxx(0)", 16, 160, 520, 70, "", Font::Small, 0, ctl::VScroll,
        0, nullptr },
    { Kind::Label, "StaticTextx", 2, "GroupBoxx(0)", 16, 238, 100, 20, "HTML Link Text", Font::Small, 0, 0, 0,
        nullptr },
    { Kind::EditLine, "fPHPProcessBody1Text", -1, "GroupBoxx(0)", 120, 236, 416, 22, "", Font::Small, 0, 0, 0,
        nullptr },
    { Kind::GroupBox, "GroupBoxx", 1, "TabPanel1.0", 6, 276, 542, 152, "Preview", Font::Small, 0, 0, 0, nullptr },
    { Kind::Custom, "HTMLPreview", -1, "GroupBoxx(1)", 30, 298, 479, 120, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::GroupBox, "GroupBoxx", 2, "TabPanel1.1", 6, 4, 542, 160, "Email Setup", Font::Small, 0, 0, 0, nullptr },
    { Kind::EditLine, "fPHPProcess1Text", -1, "GroupBoxx(2)", 16, 24, 520, 22, "", Font::Small, 0, 0, 0,
        "This is the line leading into the order on the email." },
    { Kind::EditLine, "fPHPProcess2Text", -1, "GroupBoxx(2)", 16, 54, 200, 22, "", Font::Small, 0, 0, 0,
        "The text before the date the order was submitted." },
    { Kind::Label, "StaticText5", -1, "GroupBoxx(2)", 222, 54, 60, 22, "date", Font::Small, 0, 0, 0, nullptr },
    { Kind::EditLine, "fPHPProcess3Text", -1, "GroupBoxx(2)", 16, 84, 90, 22, "", Font::Small, 0, 0, 0,
        "The order line product text." },
    { Kind::Label, "StaticText2", -1, "GroupBoxx(2)", 108, 84, 68, 22, "Name Desc", Font::Small, 0, 0, 0, nullptr },
    { Kind::EditLine, "fPHPProcess4Text", -1, "GroupBoxx(2)", 176, 84, 90, 22, "", Font::Small, 0, 0, 0,
        "The order line cost text." },
    { Kind::Label, "StaticText3", -1, "GroupBoxx(2)", 270, 84, 24, 22, "$X", Font::Small, 0, 0, 0, nullptr },
    { Kind::EditLine, "fPHPProcess5Text", -1, "GroupBoxx(2)", 298, 84, 90, 22, "", Font::Small, 0, 0, 0,
        "The order line with text." },
    { Kind::Label, "StaticText4", -1, "GroupBoxx(2)", 392, 84, 52, 22, "Quantity", Font::Small, 0, 0, 0, nullptr },
    { Kind::EditLine, "fPHPProcess6Text", -1, "GroupBoxx(2)", 446, 84, 90, 22, "", Font::Small, 0, 0, 0,
        "The order line ordered text." },
    { Kind::EditLine, "fPHPProcess7Text", -1, "GroupBoxx(2)", 16, 118, 520, 22, "", Font::Small, 0, 0, 0,
        "The user comments text intro" },
    { Kind::GroupBox, "GroupBoxx", 3, "TabPanel1.1", 6, 168, 542, 260, "Preview", Font::Small, 0, 0, 0, nullptr },
    { Kind::PlainText, "EmailPreview", -1, "GroupBoxx(3)", 30, 188, 480, 230, "", Font::Points, 12,
        ctl::VScroll | ctl::ReadOnly, 0, nullptr },
    { Kind::PushButton, "CancelButton1", -1, "", 10, 512, 69, 22, "Cancel", Font::System, 0, 0, 0, "" },
    { Kind::Label, "msgText", -1, "", 90, 500, 400, 46,
        "This gives details about the items above. Just move your mouse over each item for more details.", Font::Small,
        0, ctl::WordWrap, 0, nullptr },
    { Kind::PushButton, "SaveButton1", -1, "", 501, 512, 69, 22, "Save", Font::System, 0, ctl::DefaultButton, 0, "" },
};
// The seven numbered fields feed the mail preview and the last three hold texts of the order page.
// Previews read the controls, not these settings, so they show edits before anything is saved.
const settings::Binding kProcessBindings[] = {
    { "fPHPProcess1Text", &shoppingcart.PHPProcess1Text, settings::Link::Text },
    { "fPHPProcess2Text", &shoppingcart.PHPProcess2Text, settings::Link::Text },
    { "fPHPProcess3Text", &shoppingcart.PHPProcess3Text, settings::Link::Text },
    { "fPHPProcess4Text", &shoppingcart.PHPProcess4Text, settings::Link::Text },
    { "fPHPProcess5Text", &shoppingcart.PHPProcess5Text, settings::Link::Text },
    { "fPHPProcess6Text", &shoppingcart.PHPProcess6Text, settings::Link::Text },
    { "fPHPProcess7Text", &shoppingcart.PHPProcess7Text, settings::Link::Text },
    { "fPHPProcessBodyText", &shoppingcart.PHPProcessBodyText, settings::Link::Text },
    { "fPHPProcessBodyfailText", &shoppingcart.PHPProcessBodyfailText, settings::Link::Text },
    { "fPHPProcessBody1Text", &shoppingcart.PHPProcessBody1Text, settings::Link::Text },
};

} // namespace

// ---- Client Email Setup

emailMsgWin::emailMsgWin()
    : SettingsWindow(QStringLiteral("emailMsgWin"))
{
    // The order of the steps matters: the form needs the finished controls, and load() needs the
    // bindings and enabling pairs that come before it.
    setUpWindow(QStringLiteral("Client Email Setup"), Sizing::Fixed, QSize(587, 378));
    const ctl::Controls controls = ctl::buildControls(this, kEmailMsgRows, int(std::size(kEmailMsgRows)));
    connectSaveAndCancel(this, controls, "SaveButton", "CancelButton1");
    installForm(controls).bind(kEmailMsgBindings);
    form().bindEnabling(kEmailMsgEnabling);
    form().load();
}

// ---- Secure mail

QString PHPSecureMailWin::instructions(int method)
{
    // Shared by the PGP and GnuPG texts, so a change here shows in both.
    const QString closing = QStringLiteral(
        "\nIf you get stuck, or you have no access to the key ring of the PHP user, contact your system "
        "administrator.");
    // Holds steps 2 to 4. The texts around it supply step 1 and go on from step 5, so adding or
    // removing a step here means renumbering both of them.
    const QString common = QStringLiteral(
        "2. Upload the key file to the directory of the PHP user on the server (for example /home/www/).\n"
        "3. Log on to the web server (telnet or SSH), or use its keyboard.\n"
        "4. Become the PHP user, for example su www\n");
    // The argument is the index of the radio button, so the cases have to stay in step with the
    // order of the RadioX rows.
    switch (method) {
    case 0:
        // QString(23, '/') repeats the character 23 times; the runs of slashes on both sides make
        // the title stand out as a heading in plain text.
        return QString(23, QLatin1Char('/')) + QStringLiteral("PGP Setup") + QString(21, QLatin1Char('/'))
            + QStringLiteral("\n1. Export an ASCII version of the public key of the recipient as the PGP documentation "
                             "describes.\n")
            + common
            + QStringLiteral("5. Add the key to the key ring: pgpk -a /path/to/keyfile\n"
                             "6. Assign a trust level to the key: pgpk -e [keyname]\n"
                             "7. Select \"always trust.\"\n"
                             "8. Make a test input file that holds an unimportant line such as\n"
                             "I want to test this encryption sequence.\n\n"
                             "9. Encrypt it by hand with pgpe -r\n"
                             "[keyname] -o [output file] -a [input file]\n"
                             "10. Answer Y when you are asked whether to trust the key file.\n"
                             "11. The output file now holds the encrypted text.\n")
            + closing;
    // Built like the PGP text but with other commands, and its list ends at step 8 where the other
    // goes on to 11.
    case 1:
        return QString(29, QLatin1Char('/')) + QStringLiteral("GnuPG Setup") + QString(23, QLatin1Char('/'))
            + QStringLiteral("\n1. Export an ASCII version of the public key of the recipient as the GnuPG "
                             "documentation describes.\n")
            + common
            + QStringLiteral("5. Add the key to the key ring: gpg --import /path/to/keyfile\n"
                             "6. Edit the key to assign a trust level: gpg --edit-key [keyname]\n"
                             "7. At the gpg prompt type trust\n"
                             "8. Select \"I trust fully.\"\n")
            + closing;
    // Reached for index 2 and for any other value outside 0 and 1. It uses neither shared part,
    // since this method needs only a passphrase.
    default:
        return QString(29, QLatin1Char('/')) + QStringLiteral("Built in Setup") + QString(23, QLatin1Char('/'))
            + QStringLiteral("\n1. Enter your passphrase\n\nWhen you get orders they will be encrypted to the "
                             "passphrase. You will need the unencrypt program from KVR Design and copy the email "
                             "into the program and unencrypt the email.");
    }
}

PHPSecureMailWin::PHPSecureMailWin()
    : SettingsWindow(QStringLiteral("PHPSecureMailWin"))
{
    setUpWindow(QStringLiteral("Configure Secure PHP email"), Sizing::Least, QSize(575, 465));
    const ctl::Controls controls = ctl::buildControls(this, kSecureRows, int(std::size(kSecureRows)));
    // Both pointers have to be set before loadMethod runs at the end, because that call writes the
    // instructions into MainField.
    MainField = controls.get<QPlainTextEdit>(QStringLiteral("MainField"));
    msgText = controls.get<QLabel>(QStringLiteral("msgText"));
    // Entering or leaving the radio buttons, the buttons and most fields empties the help line.
    for (const auto& [control, text] : controls.helpTexts)
        control->installEventFilter(this);
    connectSaveAndCancel(this, controls, "SaveButton1", "CancelButton1");
    // The clicked signal comes from the user's click only, so one choice writes the instructions
    // once. The toggled signal would fire for the button that is switched off as well, and also
    // when code sets a button.
    for (int i = 0; i < 3; ++i)
        connect(controls.get<QRadioButton>(ctl::key("RadioX", i)), &QRadioButton::clicked, this,
            &PHPSecureMailWin::SetMain);
    installForm(controls).bind(kSecureBindings);
    form().load();
    // Comes after the form is installed, because it reaches the radio buttons through form() and
    // registers them there.
    loadMethod();
    restoreSize(QSize(577, 465));
}

void PHPSecureMailWin::loadMethod()
{
    // The built-in method over PGP; PGP or GnuPG by its switch.
    const int chosen = shoppingcart.BuiltInEncrypt ? 2 : shoppingcart.PGP ? 0 : 1;
    for (int i = 0; i < 3; ++i) {
        const QString key = ctl::key("RadioX", i);
        if (!form().changed(key))
            form().get<QRadioButton>(key)->setChecked(i == chosen);
    }
    // A second loop, because ticking one radio button clears another. Suppose button 0 starts
    // ticked and button 2 is chosen: tracking inside the first loop would record button 0 as
    // ticked before button 2 clears it, and it would then look like a change by the user.
    for (int i = 0; i < 3; ++i)
        form().track(ctl::key("RadioX", i), settings::Link::Check);
    // Setting a button from code emits no clicked signal, so the instructions have to be written
    // explicitly.
    SetMain();
}

// Reads the choice from the buttons and not from the settings, so it follows the user before
// anything is saved. If no button is ticked the result is 0, the same as for PGP.
int PHPSecureMailWin::method() const
{
    for (int i = 0; i < 3; ++i) {
        if (form().get<QRadioButton>(ctl::key("RadioX", i))->isChecked())
            return i;
    }
    return 0;
}

// Replaces the whole text, so nothing of the previous method's instructions is left behind.
void PHPSecureMailWin::SetMain()
{
    MainField->setPlainText(instructions(method()));
}

// The built-in method and the two external programs need different fields, so only those of the
// chosen method are checked. A user of the built-in method is not held up by paths that do not
// matter to it.
std::optional<settings::Refusal> PHPSecureMailWin::checkSave()
{
    // Moving from one method to another alters two buttons; asking all three covers every
    // combination.
    const bool methodChanged = form().changed(ctl::key("RadioX", 0)) || form().changed(ctl::key("RadioX", 1))
        || form().changed(ctl::key("RadioX", 2));
    if (method() == 2) {
        auto* pass = form().get<QLineEdit>(QStringLiteral("EditPass"));
        // The passphrase is required on each save with this method, whether or not the field was
        // edited.
        if (pass->text().isEmpty())
            return settings::Refusal { QStringLiteral("Please enter a pass phrase for the built in encryption."),
                pass };
        return SettingsWindow::checkSave();
    }
    // The order script runs the program and writes its files there: each path is absolute on the server.
    const std::pair<const char*, const char*> paths[] = {
        { "pgpphppathfield", "the home directory of the PHP user" },
        { "PGPtempPathfield", "the temp writeable folder" },
        { "PGPPathField", "PGP or GnuPG" },
    };
    for (const auto& [key, what] : paths) {
        auto* field = form().get<QLineEdit>(QString::fromLatin1(key));
        // A change of method brings all three paths under the check, including untouched ones,
        // because they were not looked at while the built-in method was chosen. With the method
        // unchanged, only an edited path is tested, so a stored value does not block the saving of
        // something else.
        if ((methodChanged || form().changed(field)) && !SettingChecks::isServerPath(field->text()))
            return settings::Refusal { QStringLiteral(
                                           "Please enter the full path on the server (starting with /) of %1.")
                                           .arg(QString::fromLatin1(what)),
                field };
    }
    return SettingsWindow::checkSave();
}

// The form stores the bound text fields first, and the method is added by hand. The code relies on
// changed() still reporting the edits after that first step.
void PHPSecureMailWin::storeSettings()
{
    SettingsWindow::storeSettings();
    bool methodChanged = false;
    for (int i = 0; i < 3; ++i)
        methodChanged = methodChanged || form().changed(ctl::key("RadioX", i));
    // Both switches are written together, so that they describe one method: PGP gives true and
    // false, GnuPG false and false, the built-in method false and true. loadMethod reads the same
    // combinations back. Without a change neither is touched, so a choice stored by another window
    // stays.
    if (methodChanged) {
        shoppingcart.PGP = method() == 0;
        shoppingcart.BuiltInEncrypt = method() == 2;
    }
}

// The base class does not know the radio buttons, so the method and the instructions that go with
// it are shown again here.
void PHPSecureMailWin::settingsStoredElsewhere()
{
    SettingsWindow::settingsStoredElsewhere();
    loadMethod();
}

// Sees the events of the controls the constructor registered it on. The event is passed on to the
// base class and not swallowed, so the controls still react to the mouse as usual.
bool PHPSecureMailWin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
        msgText->clear();
    return SettingsWindow::eventFilter(watched, event);
}

// ---- Order page texts

ProcessPHPSetupWin::ProcessPHPSetupWin()
    : SettingsWindow(QStringLiteral("ProcessPHPSetupWin"))
{
    setUpWindow(QStringLiteral("process.php setup"), Sizing::Least, QSize(580, 550));
    // The function is called for rows of kind Custom, which here means HTMLPreview alone. The
    // editor is created with its parent, and Qt deletes it along with that parent.
    const ctl::Controls controls
        = ctl::buildControlsAt(this, QPoint(0, 0), kProcessRows, [](const ctl::Row&, QWidget* parent) {
              auto* preview = new QTextEdit(parent);
              preview->setReadOnly(true);
              // Affects what a user could paste or type, not what the program inserts, so
              // UpdateHTML can still put formatted text into the document.
              preview->setAcceptRichText(false);
              preview->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
              return preview;
          });
    // The update slots write to these two members, so they are set before any field is connected
    // to a slot.
    HTMLPreview = controls.get<QTextEdit>(QStringLiteral("HTMLPreview"));
    EmailPreview = controls.get<QPlainTextEdit>(QStringLiteral("EmailPreview"));
    auto* msgText = controls.get<QLabel>(QStringLiteral("msgText"));
    showHoverHelp(this, controls, msgText);
    connectSaveAndCancel(this, controls, "SaveButton1", "CancelButton1");
    // The page text is a multi-line area and the link text a single line. The two classes each
    // have their own textChanged signal, so the cast picks the right one. The text for failed
    // orders is not in the list because the preview does not show it.
    for (const char* field : { "fPHPProcessBodyText", "fPHPProcessBody1Text" }) {
        QWidget* w = controls.byKey.value(QString::fromLatin1(field));
        if (auto* line = qobject_cast<QLineEdit*>(w))
            connect(line, &QLineEdit::textChanged, this, &ProcessPHPSetupWin::UpdateHTML);
        else if (auto* area = qobject_cast<QPlainTextEdit*>(w))
            connect(area, &QPlainTextEdit::textChanged, this, &ProcessPHPSetupWin::UpdateHTML);
    }
    for (const char* field : kLabelFields)
        connect(controls.get<QLineEdit>(QString::fromLatin1(field)), &QLineEdit::textChanged, this,
            &ProcessPHPSetupWin::UpdateEmail);
    // The fields are already connected at this point, and the update slots reach them through
    // form(). The form must therefore be installed before load() puts in text and sets off the
    // signals.
    installForm(controls).bind(kProcessBindings);
    form().load();
    // Loading emits no signal for a field whose text stays the same, for example an empty setting
    // in an empty field. The two calls make sure that both previews are drawn at least once.
    UpdateHTML();
    UpdateEmail();
    restoreSize(QSize(580, 550));
}

// Rebuilds the preview from nothing on each change, so no text or colour is left over from the
// last state.
void ProcessPHPSetupWin::UpdateHTML()
{
    // The page text as the received-order page shows it (its tags at work, "<br>" a line break) in black, the link
    // text straight after it in blue and underlined, as the page's link. Both are HTML on the page.
    HTMLPreview->clear();
    // Changes a copy of the palette and sets it back, leaving the other colours as they were.
    // Fixing the text colour keeps a desktop theme with light text from changing how the page
    // looks here.
    QPalette palette = HTMLPreview->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 0));
    HTMLPreview->setPalette(palette);
    QTextCursor cursor(HTMLPreview->document());
    // toPlainText() returns the tags as typed, and insertHtml() then interprets them, which is why
    // markup takes effect in the preview.
    cursor.insertHtml(form().get<QPlainTextEdit>(QStringLiteral("fPHPProcessBodyText"))->toPlainText());
    // Remembers where the link begins. If the page text is "Thanks", the position is 6, and a link
    // text "here" then ends at 10. Tags do not count, since the position refers to the resulting
    // text.
    const int linkStart = cursor.position();
    cursor.insertHtml(form().get<QLineEdit>(QStringLiteral("fPHPProcessBody1Text"))->text());
    // The anchor stays at the end of the link text while the cursor goes back to its start, which
    // selects 6 to 10 in that example. With an empty link text the selection is empty and no
    // character is coloured.
    cursor.setPosition(linkStart, QTextCursor::KeepAnchor);
    QTextCharFormat blue;
    blue.setForeground(QColor(0, 0, 255));
    blue.setFontUnderline(true);
    // Merging changes only the colour and the underline, so bold or italic type from tags in the
    // link text is kept. Setting the format outright would wipe it out.
    cursor.mergeCharFormat(blue);
}

// Reads all seven fields again whichever of them changed, so one slot can serve every label field.
void ProcessPHPSetupWin::UpdateEmail()
{
    OrderMailPreview::Labels labels;
    // Label 0 comes from fPHPProcess1Text, label 1 from fPHPProcess2Text and so on. The order of
    // kLabelFields therefore decides where each text appears, and the list must have at least as
    // many names as Labels has places.
    for (size_t i = 0; i < labels.size(); ++i)
        labels[i] = form().get<QLineEdit>(QString::fromLatin1(kLabelFields[i]))->text();
    EmailPreview->setPlainText(fw::lineEndsToLF(OrderMailPreview::preview(labels, QDate::currentDate())));
}

// Refreshes the fields through the base class first, since both previews are drawn from the
// fields. Drawing them explicitly does not depend on whether the refresh set off any change
// signals.
void ProcessPHPSetupWin::settingsStoredElsewhere()
{
    SettingsWindow::settingsStoredElsewhere();
    UpdateHTML();
    UpdateEmail();
}

// ---- Openers

void showOrderMailTextWindow(OrderMailText window)
{
    // Each value leads to one window class, and an instance is fetched and brought forward in one
    // step. A new value of the enumeration needs a case of its own here, as there is no default
    // and the call would otherwise do nothing.
    switch (window) {
    case OrderMailText::ClientEmail:
        bringForward(windowInstance<emailMsgWin>());
        break;
    case OrderMailText::SecureMail:
        bringForward(windowInstance<PHPSecureMailWin>());
        break;
    case OrderMailText::OrderPageTexts:
        bringForward(windowInstance<ProcessPHPSetupWin>());
        break;
    }
}

emailMsgWin* emailMsgWinIfOpen()
{
    return openWindowOf<emailMsgWin>();
}

PHPSecureMailWin* phpSecureMailWinIfOpen()
{
    return openWindowOf<PHPSecureMailWin>();
}

ProcessPHPSetupWin* processPHPSetupWinIfOpen()
{
    return openWindowOf<ProcessPHPSetupWin>();
}

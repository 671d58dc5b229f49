/*
 * Builds the window from one table of control rows, reads an item out of its fields, and turns
 * that item into code to paste. The three radio buttons decide which fields can be used and which
 * kind of code is made. "Create My Button" and "Show sample page" both go through itemAccepted()
 * and createCode(), which puts its result into headerField and bodyfield. The sample then builds
 * its page from those two fields, so the code has to be created before the page is written. Each
 * piece of writing happens in a SiteRun of its own, sent to the sample's folder when the sample
 * asks for it.
 */
#include "settingsui/AdHocWin.h"

#include "coupons/AdHocCode.h"
#include "coupons/AdHocSample.h"
#include "generator/CartPageSet.h"
#include "imaging/OutputFolders.h"
#include "model/Prefs.h"
#include "orderscripts/OrderRules.h"
#include "platform/FrameworkText.h"
#include "platform/Launcher.h"
#include "platform/Notifier.h"
#include "sitekit/AdHocRecords.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteRun.h"
#include "sitekit/SiteWriter.h"
#include "webcart/ShoppingcartJavascript.h"
#include "widgets/ControlTable.h"
#include "widgets/LocalViewingWarning.h"
#include "widgets/SettingsWindow.h"
#include "widgets/WindowKeys.h"
#include "widgets/WindowSeams.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

namespace {

using ctl::Font;
using ctl::Kind;

// A row's name and index together make the key by which the constructor finds the control again,
// so renaming a row means changing its lookup too. Index -1 marks a name used once; the
// StaticTextX labels share a name and are told apart by 0 to 6. RadioNormal alone starts checked,
// and no row starts disabled, which matches what RadioNormal_Action sets.
const ctl::Row kControls[] = {
    { Kind::Label, "StaticTextX", 1, "", 20, 10, 690, 48,
        "The Ad hoc cart lets you create \"Add to cart\" buttons for your items.  You can take those tags and easily "
        "add them to other pages.  It requires the viewcart and checkout, and checkout pages to be in the same "
        "folder.",
        Font::System, 0, ctl::WordWrap, ctl::Left | ctl::Top | ctl::Right, nullptr },
    { Kind::RadioButton, "RadioNormal", -1, "", 20, 66, 180, 22, "KVR Cart (normal)", Font::System, 0, ctl::Checked,
        ctl::TopLeft, nullptr },
    { Kind::RadioButton, "RadioPaypal", -1, "", 206, 66, 222, 22, "PayPal (can not use shipping)", Font::System, 0, 0,
        ctl::TopLeft, nullptr },
    { Kind::PushButton, "PushButton1", -1, "", 430, 66, 72, 22, "Configure", Font::Small, 0, 0, ctl::TopLeft, nullptr },
    { Kind::RadioButton, "RadioGoogle", -1, "", 522, 66, 84, 22, "Google", Font::System, 0, 0, ctl::TopLeft, nullptr },
    { Kind::PushButton, "PushButton2", -1, "", 608, 66, 72, 22, "Configure", Font::Small, 0, 0, ctl::TopLeft, nullptr },
    { Kind::Label, "StaticTextX", 0, "", 20, 102, 118, 22, "Item Cart Name *", Font::System, 0, 0, ctl::TopLeft,
        nullptr },
    { Kind::EditLine, "namefield", -1, "", 142, 102, 190, 22, "", Font::System, 0, 0, ctl::TopLeft, nullptr },
    { Kind::Label, "StaticTextX", 2, "", 336, 102, 246, 22, "Item Cart Number (must be unique)*", Font::System, 0,
        ctl::RightAligned, ctl::TopRight, nullptr },
    { Kind::EditLine, "numberfield", -1, "", 586, 102, 124, 22, "", Font::System, 0, 0, ctl::TopRight, nullptr },
    { Kind::Label, "StaticTextX", 3, "", 20, 134, 118, 22, "Item Cost *", Font::System, 0, 0, ctl::TopLeft, nullptr },
    { Kind::EditNum, "CostField", -1, "", 142, 134, 80, 22, "0", Font::System, 0, 0, ctl::TopLeft, nullptr },
    { Kind::Label, "StaticTextX", 4, "", 228, 134, 244, 22, "Item Shipping (leave at 0 for none)", Font::System, 0, 0,
        ctl::TopRight, nullptr },
    { Kind::EditNum, "ShipField", -1, "", 476, 134, 64, 22, "0", Font::System, 0, 0, ctl::TopRight, nullptr },
    { Kind::PushButton, "CreateButton", -1, "", 560, 131, 150, 28, "Create My Button", Font::System, 0,
        ctl::DefaultButton, ctl::TopRight, nullptr },
    { Kind::CheckBox, "UserCostBox", -1, "", 20, 168, 300, 22, "Let the user enter the cost", Font::System, 0, 0,
        ctl::TopLeft, nullptr },
    { Kind::Label, "StaticTextX", 5, "", 20, 198, 690, 20,
        "Put the below in the head section (between the <head> and </head tags)", Font::System, 0, 0,
        ctl::Left | ctl::Top | ctl::Right, nullptr },
    { Kind::EditText, "headerField", -1, "", 20, 220, 687, 176, "", Font::System, 0, ctl::VScroll,
        ctl::Left | ctl::Top | ctl::Right, nullptr },
    { Kind::Label, "StaticTextX", 6, "", 20, 404, 690, 20,
        "Put the below in the body section of your html page (between <body> and </body>)", Font::System, 0, 0,
        ctl::Left | ctl::Top | ctl::Right, nullptr },
    { Kind::EditText, "bodyfield", -1, "", 20, 426, 687, 150, "", Font::System, 0, ctl::VScroll,
        ctl::Left | ctl::Top | ctl::Right, nullptr },
    { Kind::PushButton, "PushButton3", -1, "", 20, 596, 90, 28, "Close", Font::System, 0, 0, ctl::BottomLeft, nullptr },
    { Kind::Label, "StaticText8", -1, "", 130, 600, 200, 20, "* items are required", Font::System, 0, 0,
        ctl::BottomLeft, nullptr },
    { Kind::PushButton, "SampleButton", -1, "", 560, 596, 150, 28, "Show sample page", Font::System, 0, 0,
        ctl::BottomRight, nullptr },
};

// The size the table's coordinates are drawn for. The widest rows end at 20 + 690 = 710, which
// leaves 20 at the right, and the bottom buttons end at 596 + 28 = 624, which leaves 16 below. The
// window's first size and the anchors both use this pair; if they differed, anchored controls
// would be placed from a wrong starting size.
constexpr int kWidth = 730;
constexpr int kHeight = 640;

QPointer<AdHocWin>& theWindow()
{
    // A QPointer turns null by itself when the dialog is destroyed, so closing the window needs no
    // code to reset this.
    static QPointer<AdHocWin> window;
    return window;
}

} // namespace

AdHocWin::AdHocWin(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AdHocWin"));
    // Closing destroys the dialog. showWindow() creates it without a parent, so nothing else would
    // free it, and the next opening starts with fresh fields.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Ad hoc cart maker"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(64, 64);
    resize(kWidth, kHeight);

    // Has to come before the lookups below, which take the built controls out of this result by
    // key.
    const ctl::Controls controls = ctl::buildControls(this, kControls, int(std::size(kControls)));
    auto* anchors = new ctl::ControlAnchors(this, QSize(kWidth, kHeight));
    for (const ctl::Row& row : kControls) {
        QWidget* control = controls.byKey.value(ctl::key(row.name, row.index));
        anchors->anchor(control, row.anchors);
        // The texts name HTML tags: they are shown as written.
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setTextFormat(Qt::PlainText);
    }

    // These names have to match the table's names letter for letter, and the type asked for has to
    // fit the row's kind: both EditLine and EditNum rows are fetched as QLineEdit.
    RadioNormal = controls.get<QRadioButton>(QStringLiteral("RadioNormal"));
    RadioPaypal = controls.get<QRadioButton>(QStringLiteral("RadioPaypal"));
    PushButton1 = controls.get<QPushButton>(QStringLiteral("PushButton1"));
    RadioGoogle = controls.get<QRadioButton>(QStringLiteral("RadioGoogle"));
    PushButton2 = controls.get<QPushButton>(QStringLiteral("PushButton2"));
    namefield = controls.get<QLineEdit>(QStringLiteral("namefield"));
    numberfield = controls.get<QLineEdit>(QStringLiteral("numberfield"));
    CostField = controls.get<QLineEdit>(QStringLiteral("CostField"));
    ShipField = controls.get<QLineEdit>(QStringLiteral("ShipField"));
    CreateButton = controls.get<QPushButton>(QStringLiteral("CreateButton"));
    UserCostBox = controls.get<QCheckBox>(QStringLiteral("UserCostBox"));
    headerField = controls.get<QPlainTextEdit>(QStringLiteral("headerField"));
    bodyfield = controls.get<QPlainTextEdit>(QStringLiteral("bodyfield"));
    PushButton3 = controls.get<QPushButton>(QStringLiteral("PushButton3"));
    StaticText8 = controls.get<QLabel>(QStringLiteral("StaticText8"));
    SampleButton = controls.get<QPushButton>(QStringLiteral("SampleButton"));

    // Return presses "Create My Button" only.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and one with the focus
    // would then take the Return key. The loop switches that off for all of them before this one
    // is made the default.
    CreateButton->setDefault(true);

    // clicked is sent for a user's click but not for setChecked(), so choosing a cart from code
    // would leave the fields' enabled state as it was unless the matching action is called as
    // well.
    connect(RadioNormal, &QRadioButton::clicked, this, &AdHocWin::RadioNormal_Action);
    connect(RadioPaypal, &QRadioButton::clicked, this, &AdHocWin::RadioPaypal_Action);
    connect(RadioGoogle, &QRadioButton::clicked, this, &AdHocWin::RadioGoogle_Action);
    connect(PushButton1, &QPushButton::clicked, this, &AdHocWin::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &AdHocWin::PushButton2_Action);
    connect(CreateButton, &QPushButton::clicked, this, &AdHocWin::CreateButton_Action);
    connect(SampleButton, &QPushButton::clicked, this, &AdHocWin::SampleButton_Action);
    connect(PushButton3, &QPushButton::clicked, this, &AdHocWin::PushButton3_Action);
    leaveOnEscape(*this, [this] { PushButton3_Action(); });
}

// The window is only built when showOnly() calls the function given here; theWindow() is the
// shared place that tells whether one exists.
AdHocWin& AdHocWin::showWindow()
{
    return SettingsWindow::showOnly(theWindow(), [] { return new AdHocWin; });
}

// Null when no window is open, so callers have to test it.
AdHocWin* AdHocWin::instanceIfOpen()
{
    return theWindow().data();
}

// Each of the three cart actions sets the same four controls, so the result does not depend on
// which cart was chosen before. This one undoes what the other two disable: the shipping field for
// PayPal, the cost box and the header field for Google.
void AdHocWin::RadioNormal_Action()
{
    for (QWidget* control : std::initializer_list<QWidget*> { UserCostBox, headerField, bodyfield, ShipField })
        control->setEnabled(true);
}

// Disabling the shipping field does not empty it, and item() still reads its text. The radio
// button stays on PayPal when the account is missing; an account of blanks only counts as missing,
// because it is trimmed before the test.
void AdHocWin::RadioPaypal_Action()
{
    ShipField->setEnabled(false);
    for (QWidget* control : std::initializer_list<QWidget*> { UserCostBox, headerField, bodyfield })
        control->setEnabled(true);
    // The PayPal code needs the PayPal account: without it the link adds to nobody's cart.
    if (fw::trim(prefs.PayEmail).isEmpty()) {
        notifier().message(QStringLiteral("please configure your paypal account"));
        openPayPalWindow();
    }
}

void AdHocWin::RadioGoogle_Action()
{
    UserCostBox->setEnabled(false);
    headerField->setEnabled(false);
    ShipField->setEnabled(true);
    bodyfield->setEnabled(true);
}

void AdHocWin::PushButton1_Action()
{
    openPayPalWindow();
}

void AdHocWin::PushButton2_Action()
{
    openGoogleCheckoutWindow();
}

void AdHocWin::PushButton3_Action()
{
    close();
}

// Takes the texts exactly as typed, neither trimmed nor turned into numbers; judging them is left
// to itemAccepted(). Google is the remaining case, taken when neither of the other two buttons is
// checked.
AdHoc::Item AdHocWin::item() const
{
    AdHoc::Item typed;
    typed.name = namefield->text();
    typed.number = numberfield->text();
    typed.cost = CostField->text();
    typed.ship = ShipField->text();
    typed.kind = RadioNormal->isChecked() ? AdHoc::Kind::Normal
        : RadioPaypal->isChecked()        ? AdHoc::Kind::PayPal
                                          : AdHoc::Kind::Google;
    typed.userCost = UserCostBox->isChecked();
    return typed;
}

// Turns the refused field into a message and a place for the focus. The two cost refusals share
// CostField and differ only in their message. A value added to Refused needs a case here, because
// field is used right after the switch.
bool AdHocWin::itemAccepted()
{
    const AdHoc::Refused refused = AdHoc::refusedField(item());
    QLineEdit* field = nullptr;
    switch (refused) {
    case AdHoc::Refused::None:
        return true;
    case AdHoc::Refused::Name:
        field = namefield;
        break;
    case AdHoc::Refused::Number:
        field = numberfield;
        break;
    case AdHoc::Refused::Cost:
    case AdHoc::Refused::FreeCost:
        field = CostField;
        break;
    case AdHoc::Refused::Ship:
        field = ShipField;
        break;
    }
    // The message comes first and the focus moves afterwards, so the merchant returns to the field
    // that needs correcting.
    notifier().message(AdHoc::refusalMessage(refused));
    field->setFocus(Qt::OtherFocusReason);
    return false;
}

// An empty folder means no redirection: the run keeps its usual place for writing.
void AdHocWin::CreateButton_Action()
{
    createCode(QString());
}

void AdHocWin::createCode(const QString& sampleFolder)
{
    // A refused item leaves both code fields as they were. When the sample button calls this, the
    // same test has already passed there.
    if (!itemAccepted())
        return;
    // One copy serves the code, the record and the message, so all three describe the same item.
    const AdHoc::Item typed = item();
    // The code is written outside a build, from the project as it stands: in a run of its own, which writes the
    // button's picture into the sample's folder for the sample.
    SiteRun run = SiteRun::forOneWriter();
    // The redirection has to be set before makeCode() gets the run, or the picture would go to the
    // run's usual place.
    if (!sampleFolder.isEmpty())
        run.writeInto(SiteOutput::redirected(sampleFolder));
    AdHoc::Sources sources;
    // Handed over as a function, so the script is made when it is called. It refers to the local
    // run, so sources must not be kept beyond this method.
    sources.cartScript = [&run] { return shoppingcartJavascript::JSSetCookieandRedirect(run, QString(), true); };
    const AdHoc::Code code = AdHoc::makeCode(run, typed, sources);
    // An item of the cookie cart reaches the store's order scripts, which take an order only for what the store
    // sells: the project keeps the item, and the built site's scripts learn its price now. Where they cannot, the
    // merchant reads so before the code is there to copy. (The sample's demonstration folder has no order scripts.)
    if (typed.kind == AdHoc::Kind::Normal) {
        // Recording has to precede publishing: publishAdHocItems() is given only the run, not the
        // item, so it can learn of the item only from the record. The number stands before the
        // name here, unlike the order in item().
        recordAdHocItem({ typed.number, typed.name, typed.cost, typed.ship, typed.userCost });
        if (run.orderScriptsWanted()
            && ShoppingcartProcessing::publishAdHocItems(run) == ShoppingcartProcessing::AdHocPublished::NeedsBuild) {
            notifier().message(QStringLiteral("The store's order script takes orders only for items it knows, and the "
                                              "site in the output folder does not know \"%1\" yet. Please create the "
                                              "site again before you put this code on your pages, or every order of "
                                              "the item will be refused.")
                                   .arg(typed.name.trimmed()));
        }
    }
    // The code's lines end as the cart script ends them; the fields show them as lines.
    if (code.header)
        headerField->setPlainText(fw::lineEndsToLF(*code.header));
    // The body is replaced each time the code gets this far, while a header that is not set leaves
    // headerField with its earlier text.
    bodyfield->setPlainText(fw::lineEndsToLF(code.body));
}

// Refuses a bad item before anything is written or created. After that the page comes first, then
// the cart pages and files around it, and the browser last.
void AdHocWin::SampleButton_Action()
{
    if (!itemAccepted())
        return;
    const QString folder = AdHocSample::folder();
    // Stays false both when the folder cannot be made and when the page cannot be written, so the
    // one message below serves both failures.
    bool written = false;
    {
        // Everything the sample writes goes into its own folder; the output folder setting stays as it is.
        SiteRun sample = SiteRun::forOneWriter();
        // This run is separate from the one inside createCode() and writes the logo, the style
        // sheet and the texts; both are redirected to the same folder. The enclosing block ends
        // this run before the page is opened.
        sample.writeInto(SiteOutput::redirected(folder));
        // mkpath() also succeeds when the folder is already there, so showing the sample again
        // works in the same folder.
        if (QDir().mkpath(folder)) {
            // The button's picture, with an image theme, lands beside the page.
            createCode(folder);
            // Reads the fields that createCode() has just filled, so changes typed into the body
            // field by hand do not reach the sample.
            written = AdHocSample::writePage(
                folder, AdHocSample::pageText(headerField->toPlainText(), CostField->text(), bodyfield->toPlainText()));
        }
        if (written) {
            writeCartPageSet(std::nullopt, folder);
            LogoCreate(sample);
            // The cart pages load the style sheet and the texts above and below them: the sample has its own, so
            // they show as on the site.
            sample.CreateCSSsheet1();
            // The folder has to exist before the two texts are written. If it cannot be made they
            // are left out, but the page is still shown.
            if (SiteWriter(folder).makeFolder(QStringLiteral("includes"))) {
                sample.CreateAboveFile();
                sample.CreateBelowFile();
            }
        }
    }
    // Without a page there is nothing to open, so the method ends before the warning and the two
    // launches.
    if (!written) {
        notifier().message(QStringLiteral("Error in create demo in ad hoc"));
        return;
    }
    showLocalViewingWarningOnce();
    // Opens the page first and then the folder that holds it. fromLocalFile() makes a proper file
    // URL even from a path with blanks.
    launchOrTell(QUrl::fromLocalFile(QDir(folder).filePath(QLatin1String(AdHocSample::kPageName))));
    launchOrTell(QUrl::fromLocalFile(folder));
}

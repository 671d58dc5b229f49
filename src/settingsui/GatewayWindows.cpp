/*
 * Builds the order-mail window and four card gateway windows from tables of control rows, and ties
 * their fields to the shoppingcart settings. A constructor follows a fixed path: it joins its own
 * rows with the shared order-mail rows, builds the controls, installs them as the form, binds
 * settings and then loads. The order matters, because bindings need an installed form and loading
 * needs the bindings. On Save, checkOwn may refuse with a message and the field concerned, and
 * storeOwn writes what no binding covers. 2Checkout and Authorize.net share one row layout and one
 * curl path setting, but keep separate logins and separate curl switches.
 */
#include "settingsui/GatewayWindows.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "settingsui/WindowInstance.h"
#include "settingsui/WindowParts.h"
#include "sitekit/SettingChecks.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

namespace {

using ctl::Font;
using ctl::Kind;

// The window's own rows come first and the order-mail rows follow, so one array describes the
// whole window and a single build call covers both.
std::vector<ctl::Row> withBlock(std::initializer_list<ctl::Row> own, const OrderMailLayout& layout)
{
    // The array behind an initializer_list is read-only and belongs to the caller's expression, so
    // the rows are copied into a vector that can grow and be returned.
    std::vector<ctl::Row> rows(own);
    const std::vector<ctl::Row> block = orderMailRows(layout);
    rows.insert(rows.end(), block.begin(), block.end());
    return rows;
}

// Builds the window's controls with the block, its Save and Cancel, and the hover help into "msgText".
ctl::Controls build(OrderMailBlockWindow* window, const std::vector<ctl::Row>& rows)
{
    // Row positions are window coordinates even for a row that names a parent: msgText at 315,118
    // sits 12 right of and 16 below the corner of its group box at 303,102. Read as an offset
    // inside that 272 by 60 box, it would fall outside.
    const ctl::Controls controls = ctl::buildControlsAt(window, QPoint(0, 0), rows.data(), int(rows.size()));
    connectSaveAndCancel(window, controls, "SaveButton1", "CancelButton1");
    // The lookup gives null where no such label was built, and hover help is then left out.
    // PHPEmail and echoWin list no msgText among their own rows; the other three windows do.
    if (auto* line = controls.get<QLabel>(QStringLiteral("msgText")))
        showHoverHelp(window, controls, line);
    return controls;
}

// Used by the PHP Email and Authorize.net layouts; the other three leave this last layout value at
// its default.
constexpr const char* kPayPalAlsoForUser
    = "Allow user to Checkout with PayPal also - Set your PayPal configuration first";

// The curl path field is used while the built-in curl box is off.
void followBuiltinCurl(const ctl::Controls& controls)
{
    // Both keys must be among the rows, as they are for the two windows built by cardGatewayRows.
    // The path field is also the context object of the connection, so the connection ends with the
    // field that the lambda captures.
    auto* box = controls.get<QCheckBox>(QStringLiteral("BuiltinCurlBox"));
    QWidget* path = controls.byKey.value(QStringLiteral("CURLField"));
    QObject::connect(box, &QCheckBox::toggled, path, [path](bool builtIn) { path->setEnabled(!builtIn); });
}

// Call this after loading. The toggled signal is emitted only when the box changes state, so the
// enabled state is set here directly from the box, whatever signals loading did or did not cause.
void syncBuiltinCurl(settings::Form& form)
{
    // The sense is inverted: a checked box means PHP's own curl is used, and the path field is
    // greyed out.
    form.control(QStringLiteral("CURLField"))
        ->setEnabled(!form.get<QCheckBox>(QStringLiteral("BuiltinCurlBox"))->isChecked());
}

// Returns nothing when the field has text, so callers can chain several checks and pass on the
// first refusal.
std::optional<settings::Refusal> requireText(settings::Form& form, const char* key, const char* message)
{
    // The key must name a line edit of this form, because the result is used without a null test.
    auto* field = form.get<QLineEdit>(QString::fromLatin1(key));
    // The text is not trimmed before the test: an empty field is refused, while a field holding
    // one space counts as filled.
    if (field->text().isEmpty())
        return settings::Refusal { QString::fromLatin1(message), field };
    return std::nullopt;
}

// The curl program runs on the server when PHP's own curl is not used: its path must be absolute there.
std::optional<settings::Refusal> checkCurlPath(settings::Form& form)
{
    auto* box = form.get<QCheckBox>(QStringLiteral("BuiltinCurlBox"));
    auto* path = form.get<QLineEdit>(QStringLiteral("CURLField"));
    // A path is tested only if it will be used and the user touched the path or the box. With the
    // box off and an old path left alone, a user who edits just the login can still save. Clearing
    // the box brings the same old path under the test, since it is now needed. With the box on,
    // the path is not looked at.
    if (!box->isChecked() && (form.changed(box) || form.changed(path)) && !SettingChecks::isServerPath(path->text()))
        return settings::Refusal {
            QStringLiteral("Please enter the full path on the server (starting with /) of the curl program."), path
        };
    return std::nullopt;
}

// The left-column rows of the gateway windows: a label and its field at each of five rows.
constexpr ctl::Row label(int index, int y, const char* text)
{
    // Labels share one name and are told apart by the index, which must therefore be unique in a
    // window. The label spans x 25 to 133, leaving 3 pixels before the field at 136.
    return { Kind::Label, "StaticTextx", index, "", 25, y, 108, 20, text, Font::Small, 0, 0, 0, nullptr };
}
// Index -1 marks a control without a number, so the form finds it under its bare name, as in
// "fauthLogin".
constexpr ctl::Row field(const char* name, int y, unsigned flags = 0, const char* help = nullptr)
{
    return { Kind::EditLine, name, -1, "", 136, y, 143, 22, "", Font::Small, 0, flags, 0, help };
}

// What the 2Checkout and Authorize.net windows differ in.
struct CardGateway {
    // These texts are borrowed pointers, and the rows copy the pointer, not the characters. A text
    // put together at run time must stay alive until the controls are built.
    const char* intro;
    const char* passwordLabel;
    const char* curlLabel;
    const char* loginHelp;
    const char* passThroughHelp;
    int buttonsTop;
    int saveLeft;
    OrderMailLayout block;
};

// The 2Checkout and Authorize.net windows: login, password, customer id, invoice and curl path on the left; the
// order description, debug mode, the help box and the built-in curl box on the right; the order-mail block below.
std::vector<ctl::Row> cardGatewayRows(const CardGateway& g)
{
    // Both gateways get the same control names, and each constructor binds those names to its own
    // settings. The password label has index 11 because index 2 belongs to "Order Description*:".
    // GroupBoxx 0 is the help box that holds msgText, so the block's group box needs another
    // index.
    return withBlock(
        {
            { Kind::Label, "StaticTextx", 0, "", 19, 9, 561, 47, g.intro, Font::Small, 0, ctl::WordWrap, 0, nullptr },
            label(1, 60, "Login:"),
            field("fauthLogin", 61, 0, g.loginHelp),
            label(11, 88, g.passwordLabel),
            field("fauthPassword", 88, ctl::Password),
            label(3, 116, "Customer ID*:"),
            field("fauthCustID", 116, 0, "A string identifier for each customer such as web123 (optional)"),
            label(4, 144, "Invoice Number*:"),
            field("fauthInVoice", 143, 0, "An invoice number (optional)"),
            label(5, 171, g.curlLabel),
            field("CURLField", 171, 0, "The path to where CURL is installed"),
            { Kind::Label, "StaticTextx", 2, "", 301, 61, 130, 20, "Order Description*:", Font::Small, 0, 0, 0,
                nullptr },
            { Kind::EditLine, "fauthDesc", -1, "", 436, 59, 143, 22, "", Font::Small, 0, 0, 0,
                "A description of the order" },
            { Kind::CheckBox, "fAuthdebug", -1, "", 430, 84, 140, 20, "Use Debug mode", Font::Small, 0, 0, 0, nullptr },
            { Kind::GroupBox, "GroupBoxx", 0, "", 303, 102, 272, 60, "Description", Font::Small, 0, 0, 0, nullptr },
            { Kind::Label, "msgText", -1, "GroupBoxx(0)", 315, 118, 249, 40, "", Font::Points, 10, ctl::WordWrap, 0,
                nullptr },
            { Kind::CheckBox, "BuiltinCurlBox", -1, "", 303, 171, 185, 22, "Use Curl Built into PHP", Font::Small, 0, 0,
                0, nullptr },
            { Kind::Label, "StaticTextx", 6, "", 491, 174, 63, 16, "* optional", Font::Points, 10, ctl::RightAligned, 0,
                nullptr },
            { Kind::CheckBox, "fAuthCheckBox", -1, "", 25, 198, 413, 20,
                "Let checks/PO/Cash/Bank accounts go through unprocessed", Font::Small, 0, 0, 0, g.passThroughHelp },
            { Kind::PushButton, "CancelButton1", -1, "", 25, g.buttonsTop, 69, 22, "Cancel", Font::System, 0, 0, 0,
                nullptr },
            { Kind::PushButton, "SaveButton1", -1, "", g.saveLeft, g.buttonsTop, 69, 22, "Save", Font::System, 0,
                ctl::DefaultButton, 0, nullptr },
        },
        g.block);
}

} // namespace

// ---- PHP Email

PHPEmail::PHPEmail()
    : OrderMailBlockWindow(QStringLiteral("PHPEmail"))
{
    // No close box: the window is left through Save or Cancel; a close by the window manager is Cancel.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);
    // The fixed height must hold everything placed below: the mail block ends at 62 + 292 = 354
    // and the buttons at 366 + 22 = 388, inside 400. Moving rows means checking these sums again.
    setUpWindow(QStringLiteral("PHP Email"), Sizing::Fixed, QSize(554, 400));
    // The one label here takes StaticTextx 0, so the layout passes 1 as the block's first label
    // number.
    const std::vector<ctl::Row> rows = withBlock(
        {
            { Kind::Label, "StaticTextx", 0, "", 18, 8, 518, 48,
                "PHP email will take the form and then send out an email. It requires that the server be configured "
                "for php pages.  Check with your webmaster, isp or server administrator to see if this option is "
                "available.",
                Font::Small, 0, ctl::WordWrap, 0, nullptr },
            { Kind::PushButton, "CancelButton1", -1, "", 18, 366, 69, 22, "Cancel", Font::System, 0, 0, 0, nullptr },
            { Kind::PushButton, "SaveButton1", -1, "", 467, 366, 69, 22, "Save", Font::System, 0, ctl::DefaultButton, 0,
                nullptr },
        },
        { QPoint(10, 62), QSize(534, 292), "GroupBox1", -1, 1, "From Address in Email :", "Subject in Email:", false,
            208, kPayPalAlsoForUser });
    // This window has no settings of its own to bind, so loading follows directly after the form
    // is installed.
    installForm(build(this, rows));
    loadWithBlock();
}

// Runs in addition to the storing of the bound mail fields.
void PHPEmail::storeOwn()
{
    // No control stands behind this value: it is set to false whether or not the user changed
    // anything, and it lives in prefs rather than in shoppingcart.
    prefs.phpshow = false;
}

// ---- ECHO

echoWin::echoWin()
    : OrderMailBlockWindow(QStringLiteral("echoWin"))
{
    // The block ends at 113 + 315 = 428 and the buttons at 440 + 22 = 462, within the height of
    // 480.
    setUpWindow(QStringLiteral("Echo Processing"), Sizing::Fixed, QSize(598, 480));
    // Own labels use StaticTextx 0 to 2, and the block continues at 3. A label added here needs
    // the block's number raised too.
    const std::vector<ctl::Row> rows = withBlock(
        {
            { Kind::Label, "StaticTextx", 0, "", 19, 9, 561, 47,
                "This is the setup for using ECHO (Electronic Clearing House, Inc) as a post processing method. It "
                "uses the PHP email process also to send you the merchant the order email and you can configure it to "
                "send the client an email also.",
                Font::Small, 0, ctl::WordWrap, 0, nullptr },
            { Kind::Label, "StaticTextx", 1, "", 19, 60, 78, 20, "Merchant ID", Font::Small, 0, 0, 0, nullptr },
            { Kind::EditLine, "fECHOid", -1, "", 100, 60, 143, 22, "", Font::Small, 0, 0, 0, nullptr },
            { Kind::Label, "StaticTextx", 2, "", 250, 61, 78, 20, "Merchant Pin", Font::Small, 0, 0, 0, nullptr },
            { Kind::EditLine, "fECHOpin", -1, "", 330, 59, 115, 23, "", Font::Small, 0, ctl::Password, 0, nullptr },
            { Kind::CheckBox, "fECHOdebug", -1, "", 457, 60, 126, 20, "Use Debug mode", Font::Small, 0, 0, 0, nullptr },
            { Kind::CheckBox, "fECHOCheckBox", -1, "", 19, 89, 413, 20,
                "Let checks/PO/Cash/Bank accounts go through unprocessed", Font::Small, 0, 0, 0, nullptr },
            { Kind::PushButton, "CancelButton1", -1, "", 19, 440, 69, 22, "Cancel", Font::System, 0, 0, 0, nullptr },
            { Kind::PushButton, "SaveButton1", -1, "", 509, 440, 69, 22, "Save", Font::System, 0, ctl::DefaultButton, 0,
                nullptr },
        },
        { QPoint(24, 113), QSize(553, 315), "GroupBox1", -1, 3, "From Address in Email :", "Subject in Email:", true });
    // The keys must match the row names above exactly. The table can be static because it holds
    // addresses inside the global shoppingcart, which are the same for every window of this class.
    static const settings::Binding own[] = {
        { "fECHOid", &shoppingcart.ECHOid, settings::Link::Text },
        { "fECHOpin", &shoppingcart.EchOpin, settings::Link::Text },
        { "fECHOdebug", &shoppingcart.ECHOdebug, settings::Link::Check },
        { "fECHOCheckBox", &shoppingcart.ECHOauthCheckBox, settings::Link::Check },
    };
    // The form has to be installed before form() can take bindings.
    installForm(build(this, rows));
    form().bind(own);
    // Loading comes last, so that the four bound fields are filled along with those of the mail
    // block.
    loadWithBlock();
}

// The merchant id is the one compulsory field of this window's own; an empty fECHOpin is accepted.
std::optional<settings::Refusal> echoWin::checkOwn()
{
    // The merchant id is tested before anything is stored, like every other check.
    return requireText(form(), "fECHOid", "Please enter you ECHO id");
}

// ---- 2Checkout

TwoCheckoutWin::TwoCheckoutWin()
    : OrderMailBlockWindow(QStringLiteral("TwoCheckoutWin"))
{
    // With the domain as it stands, the title reads "2checkout.com Processing".
    setUpWindow(domain() + QStringLiteral(" Processing"), Sizing::Fixed, QSize(594, 560));
    // The rows keep just a pointer to this text, so the bytes need a lasting owner; a temporary
    // would be gone before the controls are built. A static array works because domain() returns
    // the same text each time. The two help texts below are held the same way.
    static const QByteArray intro = (QStringLiteral("This is the setup for using ") + domain()
        + QStringLiteral(" as a post processing method using the AIM method. It uses the "
                         "PHP email process also to send you the merchant the order email "
                         "and you can configure it to send the client an email also. You "
                         "have to have SSL to use this method."))
                                        .toUtf8();
    static const QByteArray loginHelp = (QStringLiteral("Your ") + domain()
        + QStringLiteral(" login given by to you by ") + domain() + QStringLiteral("  (required)"))
                                            .toUtf8();
    static const QByteArray passThroughHelp
        = (QStringLiteral("Let checks, PO, Cash, and Bank Accounts process through without going through ") + domain()
            + QStringLiteral(" "))
              .toUtf8();
    // The values are positional: 520 is the top of the buttons and 511 the left edge of Save. The
    // block ends at 225 + 283 = 508, 12 pixels above the buttons. It takes group box 1 and labels
    // from 7, as the shared rows use GroupBoxx 0 and labels 0 to 6, besides 11.
    const std::vector<ctl::Row> rows = cardGatewayRows({ intro.constData(),
        "Password*:", "CURL file Path:", loginHelp.constData(), passThroughHelp.constData(), 520, 511,
        { QPoint(24, 225), QSize(555, 283), "GroupBoxx", 1, 7,
            "From Address in Email :", "Subject in Email:", true } });
    // CURLPath is the same setting that the Authorize.net window binds, so a path saved here also
    // changes the one used there. The other entries belong to this gateway alone.
    static const settings::Binding own[] = {
        { "fauthLogin", &shoppingcart.check2Login, settings::Link::Text },
        { "fauthPassword", &shoppingcart.check2Password, settings::Link::Text },
        { "fauthCustID", &shoppingcart.check2CustID, settings::Link::Text },
        { "fauthDesc", &shoppingcart.check2Desc, settings::Link::Text },
        { "fauthInVoice", &shoppingcart.check2InVoice, settings::Link::Text },
        { "CURLField", &shoppingcart.CURLPath, settings::Link::Text },
        { "fAuthdebug", &shoppingcart.check2debug, settings::Link::Check },
        { "fAuthCheckBox", &shoppingcart.check2CheckBox, settings::Link::Check },
    };
    // The controls are kept in a variable because they are needed twice: to connect the curl box
    // and to install the form.
    const ctl::Controls controls = build(this, rows);
    followBuiltinCurl(controls);
    installForm(controls);
    form().bind(own);
    // The box and the setting have opposite meanings, so this pair cannot go into the table above:
    // check2Curl false shows as a checked box. The switch is this gateway's own although the path
    // is shared.
    bindInverted("BuiltinCurlBox", &shoppingcart.check2Curl);
    loadWithBlock();
    // Has to follow the load, since it reads the box as the stored setting left it.
    syncBuiltinCurl(form());
}

// The login is tested first and the curl path second, and the user sees one refusal at a time.
std::optional<settings::Refusal> TwoCheckoutWin::checkOwn()
{
    if (auto refused = requireText(form(), "fauthLogin", "Please enter you login"))
        return refused;
    return checkCurlPath(form());
}

// ---- VeriSign Payflow

VeriWin::VeriWin()
    : OrderMailBlockWindow(QStringLiteral("VeriWin"))
{
    // The block ends at 253 + 325 = 578 and the buttons at 590 + 22 = 612, within the height of
    // 630.
    setUpWindow(QStringLiteral("Verisign Processing"), Sizing::Fixed, QSize(592, 630));
    // Labels 0 to 5 and GroupBoxx 0 are taken here, hence 6 and 1 in the layout. Payflow Pro
    // starts out checked, but that lasts only until showMode sets the stored mode.
    const std::vector<ctl::Row> rows = withBlock(
        {
            { Kind::Label, "StaticTextx", 0, "", 12, 3, 560, 112,
                "This is the setup for using VeriSign as a post processing method using either Payflow Link or Payflow "
                "Pro. It uses the PHP email process also to send you the merchant the order email and you can "
                "configure it to send the client an email also. You have to have pfpro installed for PHP to use the "
                "payflow pro method.\n\nSince the PayFlowLink method lets the user enter their information on the "
                "verisign site it is recommended that you turn off all of the billing and shipping options and let the "
                "user enter their information on the verisign site.",
                Font::Small, 0, ctl::WordWrap, 0, nullptr },
            { Kind::Label, "StaticTextx", 1, "", 18, 122, 100, 20, "User/Login:", Font::Small, 0, 0, 0, nullptr },
            { Kind::EditLine, "fVeriLogin", -1, "", 129, 123, 143, 22, "", Font::Small, 0, 0, 0,
                "The Payflow user or login" },
            { Kind::Label, "StaticTextx", 2, "", 18, 148, 100, 20, "Password:", Font::Small, 0, 0, 0, nullptr },
            { Kind::EditLine, "fVeriPass", -1, "", 129, 149, 143, 22, "", Font::Small, 0, ctl::Password, 0,
                "The password of the Payflow user" },
            { Kind::Label, "StaticTextx", 3, "", 17, 180, 108, 20, "Partner:", Font::Small, 0, 0, 0, nullptr },
            { Kind::EditLine, "fveriPartner", -1, "", 129, 179, 143, 23, "", Font::Small, 0, 0, 0,
                "The Payflow partner identifier" },
            { Kind::RadioButton, "fVerLink", -1, "", 296, 124, 143, 20, "Use PayFlow Link", Font::Small, 0, 0, 0,
                nullptr },
            { Kind::RadioButton, "fVerPro", -1, "", 444, 124, 136, 20, "Use Payflow Pro", Font::Small, 0, ctl::Checked,
                0, nullptr },
            { Kind::Label, "StaticTextx", 4, "", 296, 152, 89, 20, "Host Address:", Font::Small, 0, 0, 0, nullptr },
            { Kind::EditLine, "fVeriAddress", -1, "", 388, 151, 180, 21, "", Font::Small, 0, 0, 0, nullptr },
            { Kind::Label, "StaticTextx", 5, "", 296, 180, 89, 20, "Host Port:", Font::Small, 0, 0, 0, nullptr },
            { Kind::EditLine, "fVeriPort", -1, "", 388, 179, 180, 21, "", Font::Small, 0, 0, 0, nullptr },
            { Kind::GroupBox, "GroupBoxx", 0, "", 296, 203, 272, 48, "Description", Font::Small, 0, 0, 0, nullptr },
            { Kind::Label, "msgText", -1, "GroupBoxx(0)", 308, 219, 249, 30, "", Font::Points, 10, ctl::WordWrap, 0,
                nullptr },
            { Kind::PushButton, "CancelButton1", -1, "", 17, 590, 69, 22, "Cancel", Font::System, 0, 0, 0, nullptr },
            { Kind::PushButton, "SaveButton1", -1, "", 503, 590, 69, 22, "Save", Font::System, 0, ctl::DefaultButton, 0,
                nullptr },
        },
        { QPoint(17, 253), QSize(551, 325), "GroupBoxx", 1, 6, "From Address in Email :", "Subject in email:", true,
            398 });
    // The two mode buttons are absent because they show a single boolean, VerPro, between them;
    // showMode reads it and storeOwn writes it.
    static const settings::Binding own[] = {
        { "fVeriLogin", &shoppingcart.VeriLogin, settings::Link::Text },
        { "fVeriPass", &shoppingcart.VeriPass, settings::Link::Text },
        { "fveriPartner", &shoppingcart.veriPartner, settings::Link::Text },
        { "fVeriAddress", &shoppingcart.VeriAddress, settings::Link::Text },
        { "fVeriPort", &shoppingcart.VeriPort, settings::Link::Text },
    };
    installForm(build(this, rows));
    form().bind(own);
    loadWithBlock();
    // The load does not cover the mode, so it is shown separately.
    showMode();
}

// Shows the stored mode unless the user has already picked another one, and makes what it shows
// the new starting point for changed(). It serves both the first display and later refreshes.
void VeriWin::showMode()
{
    // A switch that is not yet saved wins over the stored value. Either button having changed is
    // reason enough to leave both alone.
    for (const char* key : { "fVerPro", "fVerLink" }) {
        if (form().changed(QString::fromLatin1(key)))
            return;
    }
    // The right button is checked instead of the wrong one being unchecked, because Qt does not
    // let the checked button of an exclusive group be unchecked directly. With VerPro false,
    // checking fVerLink clears fVerPro.
    form()
        .get<QRadioButton>(shoppingcart.VerPro ? QStringLiteral("fVerPro") : QStringLiteral("fVerLink"))
        ->setChecked(true);
    // Tracking comes after the button is set. In the opposite order the program's own switch would
    // count as a user change, and storeOwn would act on it. Both are tracked because a switch
    // flips both.
    form().track(QStringLiteral("fVerPro"), settings::Link::Check);
    form().track(QStringLiteral("fVerLink"), settings::Link::Check);
}

// Payflow Link requires none of these fields. Payflow Pro requires three, and leaves the partner
// and the port optional.
std::optional<settings::Refusal> VeriWin::checkOwn()
{
    // Payflow Pro charges the card from the order script: it cannot without these.
    if (!form().get<QRadioButton>(QStringLiteral("fVerPro"))->isChecked())
        return std::nullopt;
    // The fields are tested in turn, and the first empty one gives the message.
    if (auto refused = requireText(form(), "fVeriLogin", "Payflow Pro needs the User/Login."))
        return refused;
    if (auto refused = requireText(form(), "fVeriPass", "Payflow Pro needs the Password."))
        return refused;
    return requireText(form(), "fVeriAddress", "Payflow Pro needs the Host Address.");
}

// Looking at fVerPro is enough, since choosing the other button clears it.
void VeriWin::storeOwn()
{
    // Without this test, a save of other fields would write the mode back even if the user never
    // touched it. Example: VerPro is true and the user picks Payflow Link; fVerPro is then
    // unchecked and changed, so false is stored.
    if (form().changed(QStringLiteral("fVerPro")))
        shoppingcart.VerPro = form().get<QRadioButton>(QStringLiteral("fVerPro"))->isChecked();
}

// Adds the mode to the base class's handling, which knows nothing of the two buttons. If VerPro
// turns true while the window shows an untouched Payflow Link, the display moves to Payflow Pro; a
// choice the user has made but not saved stays.
void VeriWin::settingsStoredElsewhere()
{
    OrderMailBlockWindow::settingsStoredElsewhere();
    showMode();
}

// ---- Authorize.net

authWin::authWin()
    : OrderMailBlockWindow(QStringLiteral("authWin"))
{
    // The block ends at 225 + 300 = 525 and the buttons at 590 + 22 = 612, within the height of
    // 630.
    setUpWindow(QStringLiteral("Authorize.net Processing"), Sizing::Fixed, QSize(597, 630));
    // The texts are string literals, which live as long as the program, so no static byte arrays
    // are needed here.
    const std::vector<ctl::Row> rows = cardGatewayRows(
        { "This is the setup for using Authorize.net as a post processing method using the AIM method. It uses the PHP "
          "email process also to send you the merchant the order email and you can configure it to send the client an "
          "email also. You have to have SSL to use this method.",
            "Transaction Key",
            "CURL File Path:", "Your authorize.net login given by to you by authorize.net (required)",
            "Let checks, PO, Cash, and Bank Accounts process through without going through authorize.net", 590, 503,
            { QPoint(24, 225), QSize(555, 300), "GroupBoxx", 1, 7, "From Address in email :", "Subject in Email:", true,
                208, kPayPalAlsoForUser } });
    // The field named fauthPassword is labelled "Transaction Key" in this window and is stored as
    // authPassword.
    static const settings::Binding own[] = {
        { "fauthLogin", &shoppingcart.authLogin, settings::Link::Text },
        { "fauthPassword", &shoppingcart.authPassword, settings::Link::Text },
        { "fauthCustID", &shoppingcart.authCustID, settings::Link::Text },
        { "fauthDesc", &shoppingcart.authDesc, settings::Link::Text },
        { "fauthInVoice", &shoppingcart.authInVoice, settings::Link::Text },
        { "CURLField", &shoppingcart.CURLPath, settings::Link::Text },
        { "fAuthdebug", &shoppingcart.Authdebug, settings::Link::Check },
        { "fAuthCheckBox", &shoppingcart.AuthCheckBox, settings::Link::Check },
    };
    // The steps from here on keep the same order as in TwoCheckoutWin: connect, install, bind,
    // load, then set the path field.
    const ctl::Controls controls = build(this, rows);
    followBuiltinCurl(controls);
    installForm(controls);
    form().bind(own);
    // Inverted like the 2Checkout box, but with a separate setting: one gateway can use PHP's curl
    // while the other runs the program at the shared path.
    bindInverted("BuiltinCurlBox", &shoppingcart.AuthorizeNetCurl);
    loadWithBlock();
    syncBuiltinCurl(form());
}

// Password, customer id, description and invoice number may stay empty; just the login and, where
// it is used, the curl path can stop a save.
std::optional<settings::Refusal> authWin::checkOwn()
{
    if (auto refused = requireText(form(), "fauthLogin", "Please enter you login"))
        return refused;
    return checkCurlPath(form());
}

// ---- accessors

PHPEmail& phpEmailWindow()
{
    // The class named here selects the window. Its constructor takes no arguments and does all the
    // building and loading, so a new window is already filled in.
    return windowInstance<PHPEmail>();
}
echoWin& echoWindow()
{
    return windowInstance<echoWin>();
}
TwoCheckoutWin& twoCheckoutWindow()
{
    return windowInstance<TwoCheckoutWin>();
}
VeriWin& veriWindow()
{
    return windowInstance<VeriWin>();
}
authWin& authWindow()
{
    return windowInstance<authWin>();
}

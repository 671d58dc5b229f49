/*
 * Supplies the order-mail controls, and the behaviour behind them, to windows that derive from a
 * common base. orderMailRows turns a layout into control rows; once the window has its controls
 * and form, loadWithBlock binds them, connects the buttons and shows the stored values. Most
 * fields go through the form's binding table, while the refresh address and the inverted check
 * boxes do not fit a plain binding and are shown, tracked and stored by hand. Saving runs
 * checkSave and then storeSettings, and settingsStoredElsewhere repeats the display steps when
 * another window has stored something.
 */
#include "settingsui/OrderMailBlock.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "settingsui/OrderMailTextWindows.h"
#include "settingsui/WindowParts.h"
#include "sitekit/SettingChecks.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using ctl::Font;
using ctl::Kind;

// RefreshBox and RefreshField are left out on purpose: the two controls together stand for the
// single setting prefs.PHPrefresh, so showRefresh and storeSettings handle them.
const settings::Binding kBlockBindings[] = {
    { "ToField", &prefs.phpto, settings::Link::Text },
    { "FromField", &prefs.phpfrom, settings::Link::Text },
    { "SubjectField", &prefs.phpsubject, settings::Link::Text },
    { "fordernum", &shoppingcart.ordernum, settings::Link::Check },
    { "FromClientBox", &shoppingcart.FromClient, settings::Link::Check },
    { "PHPSecureBox", &shoppingcart.PHPSecure, settings::Link::Check },
    { "PayPal2Box", &shoppingcart.PayPal2, settings::Link::Check },
    { "Google2Box1", &shoppingcart.BevelGoogle2, settings::Link::Check },
    { "Attachasfilebox", &shoppingcart.emailasattachment, settings::Link::Check },
};

// The From field is not listed because it works the other way round: it is enabled while its box
// is clear, which followFromClient takes care of.
const settings::EnablingPair kBlockEnabling[] = {
    { "RefreshBox", "RefreshField" },
    { "PHPSecureBox", "PushButton1" },
};

} // namespace

// Every control except the group box names that box as its parent, yet its place is given in
// window coordinates: the corner of the group plus an offset. With the group at (10, 40), the To
// label at offset (8, 26) lands at (18, 66). Four label indexes are used, from firstLabel to
// firstLabel + 3, so the window must keep those free.
std::vector<ctl::Row> orderMailRows(const OrderMailLayout& l)
{
    const int x = l.group.x();
    const int y = l.group.y();
    const QString groupKey = ctl::key(l.groupName, l.groupIndex);
    static std::vector<std::unique_ptr<QByteArray>> keys; // the parent keys live as long as the rows
    // The vector holds pointers to the keys, so when it grows only the pointers move and the rows
    // of earlier calls still find their text. Each call adds one key and none is released.
    keys.push_back(std::make_unique<QByteArray>(groupKey.toLatin1()));
    const char* g = keys.back()->constData();
    // Fills in the parent key and adds the offsets, so the rows below state only what differs. It
    // captures by reference and is used only inside this call.
    const auto at = [&](Kind kind, const char* name, int index, int dx, int dy, int w, int h, const char* caption,
                        Font font = Font::Small) {
        return ctl::Row { kind, name, index, g, x + dx, y + dy, w, h, caption, font, 0, 0, 0, nullptr };
    };
    const Kind from = l.plainFrom ? Kind::PlainLine : Kind::EditLine;
    // The Configure button is placed from the width of the label before it: with the default width
    // of 208 its offset is 8 + 208 + 7 = 223. A window with a wider label moves the button along.
    return {
        { Kind::GroupBox, l.groupName, l.groupIndex, "", x, y, l.groupSize.width(), l.groupSize.height(), "PHP Email",
            Font::System, 0, 0, 0, nullptr },
        at(Kind::Label, "StaticTextx", l.firstLabel, 8, 26, 172, 21, "To Address in Email:"),
        at(Kind::EditLine, "ToField", -1, 255, 26, 271, 22, ""),
        at(Kind::Label, "StaticTextx", l.firstLabel + 1, 8, 54, 146, 21, l.fromLabel),
        at(Kind::CheckBox, "FromClientBox", -1, 160, 55, 190, 20, "Use Client's email address or"),
        at(from, "FromField", -1, 367, 54, 159, 22, ""),
        at(Kind::Label, "StaticTextx", l.firstLabel + 2, 8, 82, 172, 21, l.subjectLabel),
        at(Kind::EditLine, "SubjectField", -1, 255, 82, 271, 22, ""),
        at(Kind::CheckBox, "RefreshBox", -1, 8, 112, 154, 20, "Refresh and Redirect"),
        at(Kind::EditLine, "RefreshField", -1, 255, 112, 271, 21, "../index.html"),
        at(Kind::Label, "StaticTextx", l.firstLabel + 3, 8, 138, l.clientLabelWidth, 20,
            "Configure Client Verification Email"),
        at(Kind::PushButton, "ClientEmailButton", -1, 8 + l.clientLabelWidth + 7, 138, 80, 22, "Configure"),
        at(Kind::CheckBox, "fordernum", -1, 8, 163, 460, 20,
            "Include Transaction and Order Number (requires that php write access)"),
        at(Kind::CheckBox, "PHPSecureBox", -1, 8, 186, 138, 20, "Use Secure Email"),
        at(Kind::PushButton, "PushButton1", -1, 228, 185, 80, 22, "Configure"),
        at(Kind::PushButton, "PushButton2", -1, 347, 185, 170, 22, "Edit Process.php Text"),
        at(Kind::CheckBox, "PayPal2Box", -1, 8, 210, 520, 20, l.payPalCaption),
        at(Kind::CheckBox, "Google2Box1", -1, 8, 233, 520, 20,
            "Allow user to Checkout with Google also - Set your Google configuration first"),
        at(Kind::CheckBox, "Attachasfilebox", -1, 8, 257, 520, 20, "Attach the order also as a text file"),
    };
}

OrderMailBlockWindow::OrderMailBlockWindow(const QString& name)
    : SettingsWindow(name)
{
}

// Call it before loadWithBlock, which shows the registered boxes for the first time. The pointer
// is kept and is read and written later, so the setting has to outlive the window.
void OrderMailBlockWindow::bindInverted(const char* box, bool* setting)
{
    m_inverted.append({ QString::fromLatin1(box), setting });
}

// A setting that is true shows a clear box and one that is false shows a ticked box. A box the
// user has already changed is passed over, so that a refresh does not undo an unsaved edit.
void OrderMailBlockWindow::showInverted()
{
    for (const auto& [key, setting] : std::as_const(m_inverted)) {
        if (form().changed(key))
            continue;
        form().get<QCheckBox>(key)->setChecked(!*setting);
        // Tracking comes after setChecked, so that changed() measures from the value just shown
        // and not from the one before it.
        form().track(key, settings::Link::Check);
    }
}

// Bindings and enabling pairs have to be in place before load(), which works from them. The
// controls shown by hand follow, since they are not part of what load() fills in.
void OrderMailBlockWindow::loadWithBlock()
{
    form().bind(kBlockBindings);
    form().bindEnabling(kBlockEnabling);
    // These two have no binding, so they are registered here; showRefresh asks changed() about
    // both.
    form().track(QStringLiteral("RefreshBox"), settings::Link::Check);
    form().track(QStringLiteral("RefreshField"), settings::Link::Text);
    auto* fromClient = form().get<QCheckBox>(QStringLiteral("FromClientBox"));
    connect(fromClient, &QCheckBox::toggled, this, &OrderMailBlockWindow::followFromClient);
    connect(form().get<QPushButton>(QStringLiteral("ClientEmailButton")), &QPushButton::clicked, this,
        &OrderMailBlockWindow::ClientEmailButton_Action);
    connect(form().get<QPushButton>(QStringLiteral("PushButton1")), &QPushButton::clicked, this,
        &OrderMailBlockWindow::PushButton1_Action);
    connect(form().get<QPushButton>(QStringLiteral("PushButton2")), &QPushButton::clicked, this,
        &OrderMailBlockWindow::PushButton2_Action);
    form().load();
    showInverted();
    showRefresh();
    // Needed although the toggled signal is connected: a box that is clear and stays clear during
    // loading emits no signal, and the From field would not be set to match.
    followFromClient();
}

void OrderMailBlockWindow::showRefresh()
{
    // The refresh address shows with its box ticked; an empty one leaves the box clear and the field empty.
    auto* box = form().get<QCheckBox>(QStringLiteral("RefreshBox"));
    auto* field = form().get<QLineEdit>(QStringLiteral("RefreshField"));
    // The two controls form one setting, so an edit in either of them keeps both from being
    // overwritten. Otherwise a newly typed address could end up beside a box reset from the stored
    // value.
    if (!form().changed(QStringLiteral("RefreshBox")) && !form().changed(QStringLiteral("RefreshField"))) {
        box->setChecked(!prefs.PHPrefresh.isEmpty());
        field->setText(prefs.PHPrefresh);
        form().track(QStringLiteral("RefreshBox"), settings::Link::Check);
        form().track(QStringLiteral("RefreshField"), settings::Link::Text);
    }
    // Done outside the condition, so the field also matches its box when the user's edit is kept.
    field->setEnabled(box->isChecked());
}

void OrderMailBlockWindow::followFromClient()
{
    // The customer's address replaces the From address while the box is ticked; the field keeps its text.
    form()
        .control(QStringLiteral("FromField"))
        ->setEnabled(!form().get<QCheckBox>(QStringLiteral("FromClientBox"))->isChecked());
}

// Returns the first objection together with the control it concerns, so the order of the tests
// decides which message the user sees. With the customer's address as sender, the tests on the
// From field are skipped altogether. An unchanged From address must still contain "@", but the
// stricter one-address test applies only to an edited one.
std::optional<settings::Refusal> OrderMailBlockWindow::checkSave()
{
    QLineEdit* to = form().get<QLineEdit>(QStringLiteral("ToField"));
    QLineEdit* from = form().get<QLineEdit>(QStringLiteral("FromField"));
    QLineEdit* subject = form().get<QLineEdit>(QStringLiteral("SubjectField"));
    QLineEdit* refresh = form().get<QLineEdit>(QStringLiteral("RefreshField"));
    const bool fromClient = form().get<QCheckBox>(QStringLiteral("FromClientBox"))->isChecked();
    if (to->text().isEmpty())
        return settings::Refusal { QStringLiteral("Please enter a To address"), to };
    if (from->text().isEmpty() && !fromClient)
        return settings::Refusal { QStringLiteral("Please enter a From address"), from };
    if (subject->text().isEmpty())
        return settings::Refusal { twoLines("Please the subject for the email",
                                       "if you don't want a subject put a space in the subject field"),
            subject };
    if (!fromClient && !from->text().contains(QLatin1Char('@')))
        return settings::Refusal {
            twoLines("Please enter a valid email address", "This is the from address in the email."), from
        };
    // The addresses go into the mail's headers: one address each, on one line. (These checks look at what the
    // user changed: a value a project already holds is the build's to check.)
    if (form().changed(to) && !SettingChecks::isOneAddress(to->text()))
        return settings::Refusal {
            twoLines("Please enter one email address on one line", "This is the to address in the email."), to
        };
    if (!fromClient && form().changed(from) && !SettingChecks::isOneAddress(from->text()))
        return settings::Refusal {
            twoLines("Please enter one email address on one line", "This is the from address in the email."), from
        };
    // A ticked box with an empty address is accepted here. It is stored as an empty setting, so
    // the box shows clear the next time.
    if (form().get<QCheckBox>(QStringLiteral("RefreshBox"))->isChecked() && form().changed(refresh)
        && !refresh->text().isEmpty() && !SettingChecks::isWebAddress(refresh->text()))
        return settings::Refusal { twoLines("Please enter a web address (http:// or https://) or a page of the site",
                                       "This is the page of Refresh and Redirect."),
            refresh };
    // The window's own checks run only once the block has no objection, and the base class has the
    // last word.
    if (auto own = checkOwn())
        return own;
    return SettingsWindow::checkSave();
}

// The tests below rely on changed() still reporting the user's edits after the base class has
// stored the bound fields. Values the user left alone are not written, so they cannot overwrite
// what another window has stored meanwhile.
void OrderMailBlockWindow::storeSettings()
{
    SettingsWindow::storeSettings();
    // An empty address stands for "no refresh", so a clear box stores an empty string even when
    // the field still holds text.
    if (form().changed(QStringLiteral("RefreshBox")) || form().changed(QStringLiteral("RefreshField")))
        prefs.PHPrefresh = form().get<QCheckBox>(QStringLiteral("RefreshBox"))->isChecked()
            ? form().get<QLineEdit>(QStringLiteral("RefreshField"))->text()
            : QString();
    for (const auto& [key, setting] : std::as_const(m_inverted)) {
        if (form().changed(key))
            *setting = !form().get<QCheckBox>(key)->isChecked();
    }
    storeOwn();
}

// The base class goes first, and then the controls it does not know are shown again. The From
// field is set last, because it depends on the state FromClientBox has by then.
void OrderMailBlockWindow::settingsStoredElsewhere()
{
    SettingsWindow::settingsStoredElsewhere();
    showInverted();
    showRefresh();
    followFromClient();
}

void OrderMailBlockWindow::ClientEmailButton_Action()
{
    showOrderMailTextWindow(OrderMailText::ClientEmail);
}

void OrderMailBlockWindow::PushButton1_Action()
{
    showOrderMailTextWindow(OrderMailText::SecureMail);
}

void OrderMailBlockWindow::PushButton2_Action()
{
    showOrderMailTextWindow(OrderMailText::OrderPageTexts);
}

/*
 * Holds the settings windows for PayPal, Google Checkout, PayPal Pro, PHP print, ASP mail and form
 * mail. A window turns a table of rows into widgets, binds the simple ones to fields of prefs or
 * shoppingcart, and loads them through its form. Choices that a binding can't express, such as
 * radio groups, are shown and stored by the window's own methods, which first ask the form what
 * the user has changed. On Save, checkSave may refuse the input, and storeSettings writes it.
 * Several windows share a setting, so settingsStoredElsewhere refreshes the extra choices where a
 * window has them.
 */
#include "settingsui/ProcessorWindows.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/Resources.h"
#include "model/ShoppingCart.h"
#include "platform/Launcher.h"
#include "settingsui/OrderMailTextWindows.h"
#include "settingsui/WindowInstance.h"
#include "settingsui/WindowParts.h"
#include "sitekit/PayPalLinks.h"
#include "sitekit/SettingChecks.h"
#include "widgets/WindowSeams.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <vector>

namespace {

using ctl::Font;
using ctl::Kind;

// A web address that another site (PayPal, the form-mail program) fetches or sends the shopper to.
bool isAbsoluteWebAddress(const QString& text)
{
    // Both tests are needed. isWebAddress alone also serves the redirect of the ASP window, where
    // a page of the site is welcome; the prefix test narrows that to full addresses. It ignores
    // case and covers https as well, since that starts with the same four letters.
    return SettingChecks::isWebAddress(text) && text.startsWith(QLatin1String("http"), Qt::CaseInsensitive);
}

// The PayPal home page link at the bottom of the PayPal windows: the pointing hand over it, a click opens the page.
class SiteLink : public QObject {
public:
    // The area is the parent of this object, so Qt deletes the link together with the area. That
    // is why buildPayPalControls can create one with new and keep no pointer to it.
    SiteLink(QWidget* area, QLabel* text)
        : QObject(area)
    {
        area->setCursor(WebCursor());
        area->installEventFilter(this);
        // The label lies on top of the area. Without this attribute it would take the mouse events
        // itself, and a click on the words would miss the filter installed on the area.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        text->setStyleSheet(QStringLiteral("color: #1822CD; text-decoration: underline"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Acts on the press, not on the release, and returns true so that the press goes no
        // further. Other events continue on their normal way.
        if (event->type() == QEvent::MouseButtonPress) {
            launchOrTell(QUrl(QStringLiteral("https://") + QLatin1String(PayPalLinks::kSiteHost)));
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The bottom of both PayPal windows: the help line, Cancel, the link to PayPal's site and Save.
std::vector<ctl::Row> payPalFooter(int messTop, int messHeight, int rowTop)
{
    // Both windows give their own positions, and the rows keep the same distances: 519 + 22 leaves
    // 14 pixels in the 555 high PayPal window, and 363 + 22 leaves 14 in the 399 high Pro window.
    // The label indexes 9 and 10 are taken here, so a window's own StaticTextx rows must avoid
    // them. PayPal uses 0 to 7, and Pro uses 0, 1 and 11 to 13.
    return {
        { Kind::Label, "mess", -1, "", 17, messTop, 521, messHeight,
            "Make sure that when you enter costs for options that you enter either whole numbers (1 , 2,3...) or with "
            "two decimal places (such as 10.25).",
            Font::Small, 0, ctl::WordWrap, 0, nullptr },
        { Kind::PushButton, "CancelButton", -1, "", 13, rowTop, 69, 22, "Cancel", Font::System, 0, 0, 0,
            "Click to close and not save for the PayPal Configuration Page" },
        { Kind::Label, "StaticTextx", 9, "", 103, rowTop, 94, 20, "Visit PayPal at ", Font::Small, 0, 0, 0, nullptr },
        { Kind::Canvas, "Canvas1", -1, "", 209, rowTop, 132, 20, "", Font::Small, 0, 0, 0, nullptr },
        { Kind::Label, "StaticTextx", 10, "Canvas1", 222, rowTop, 119, 20, PayPalLinks::kSiteHost, Font::Small, 0, 0, 0,
            nullptr },
        { Kind::PushButton, "SaveButton1", -1, "", 464, rowTop, 69, 22, "Save", Font::System, 0, ctl::DefaultButton, 0,
            "Click to save and close the PayPal Configuration Page" },
    };
}

// Builds a PayPal window's controls with its help line, the link to PayPal's site, Save and Cancel.
ctl::Controls buildPayPalControls(SettingsWindow* window, const std::vector<ctl::Row>& rows, QLabel*& mess)
{
    const ctl::Controls controls = ctl::buildControlsAt(window, QPoint(0, 0), rows.data(), int(rows.size()));
    // mess is a reference to the window's own member, so this line also sets the label that
    // PayPal::eventFilter writes to later. It must be set before showHoverHelp, which receives it.
    mess = controls.get<QLabel>(QStringLiteral("mess"));
    showHoverHelp(window, controls, mess);
    // Canvas1 is the clickable area and label 10 is the host name drawn over it. Both come from
    // payPalFooter, so rows built without that footer would give this line nothing to work on.
    new SiteLink(controls.byKey.value(QStringLiteral("Canvas1")), controls.get<QLabel>(ctl::key("StaticTextx", 10)));
    connectSaveAndCancel(window, controls, "SaveButton1", "CancelButton");
    return controls;
}

// A window's own rows followed by more.
std::vector<ctl::Row> joined(std::initializer_list<ctl::Row> own, const std::vector<ctl::Row>& more)
{
    // The rows are copied, but their texts are pointers. This works because the texts are string
    // constants, which outlive the temporary vectors.
    std::vector<ctl::Row> rows(own);
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// ---- PayPal

const char* const kCurrencies[] = { "USD", "EUR", "JPY", "GBP", "CAD", "AUD" };
// showChoices puts the placeholder into these fields when they are empty, and checkSave tests them
// as web addresses. checkSave reads the array of names below with the same index, so an entry
// added or moved here needs the same change there.
const char* const kAddressFields[] = { "ImageURL", "ReturnURL", "CancelURL", "WAField", "VCField" };
// How a refusal names each of them: the five share one check.
const char* const kAddressNames[] = { "This is the Logo Image URL.", "This is the Return URL.",
    "This is the Cancel/Return URL.", "This is the custom Web Accept Button.", "This is the custom View Cart Button." };

// The order of the popup entries and the radio indexes are part of the stored data, because prefs
// keeps the index. The entry "Custom Text  Only" of NumberPop, for example, is stored as 4. A new
// entry in the middle would change the meaning of saved projects. The rows for the item name are
// hidden but still created, since the bindings and followPopups look them up by name.
std::vector<ctl::Row> payPalRows()
{
    return joined(
        {
            { Kind::Label, "StaticTextx", 0, "", 10, 4, 526, 33,
                "Since PayPal adds shipping and sales tax per how each account is setup, shipping and taxes are not "
                "included "
                "from this software (disregard the shipping and sales tax in this program).",
                Font::Small, 0, ctl::WordWrap, 0, nullptr },
            { Kind::CheckBox, "AltPayPal", -1, "", 10, 38, 528, 20,
                "Use the KVR Cart, but at the end checkout through paypal", Font::Small, 0, 0, 0, nullptr },
            { Kind::Label, "StaticTextx", 1, "", 10, 65, 123, 16, "PayPal Email", Font::Small, 0, 0, 0, nullptr },
            { Kind::EditLine, "Email", -1, "", 146, 64, 392, 21, "", Font::Small, 0, 0, 0,
                "This is your PayPal Email (the email address that you use when you log into PayPal" },
            { Kind::Label, "StaticTextx", 2, "", 10, 93, 123, 17, "PayPal Item Name", Font::Small, 0, ctl::Hidden, 0,
                nullptr },
            { Kind::PopupMenu, "NamePop", -1, "", 146, 94, 261, 19,
                "Use Image Name plus the option selected;Use Image Description plus the option selected;Custom Plus "
                "the option "
                "selected",
                Font::Small, 0, ctl::Hidden, 0,
                "This is the item name. When the user orders it will show this as the item name. Kestrix Bramic will "
                "add the "
                "selected options to the select option." },
            { Kind::EditLine, "Name", -1, "", 415, 92, 123, 21, "", Font::Small, 0, ctl::Hidden | ctl::Disabled, 0,
                "This is the custom name for products. Kestrix Bramic will add the selected option to this text." },
            { Kind::Label, "StaticTextx", 3, "", 10, 122, 123, 17, "PayPal Currency", Font::Small, 0, 0, 0, nullptr },
            { Kind::PopupMenu, "CurrencyPop", -1, "", 146, 120, 261, 22,
                "US Dollar;Euro;Yen;Pounds Sterling;Canadian Dollar;Australian Dollar", Font::Small, 0, 0, 0,
                "Select the currency to use for your PayPal item costs" },
            { Kind::Label, "StaticTextx", 4, "", 10, 147, 124, 20, "PayPal Item Number *", Font::Small, 0, 0, 0,
                nullptr },
            { Kind::PopupMenu, "NumberPop", -1, "", 146, 145, 261, 22,
                "None;Use Image Name plus the option selected;Use Image Description plus the option selected;Custom "
                "Plus the "
                "option selected;Custom Text  Only",
                Font::Small, 0, 0, 0,
                "This is the item number. It is used to keep track of orders for vendors such as yourself and is "
                "optional just "
                "used for tracking purposes." },
            { Kind::EditLine, "Number", -1, "", 415, 145, 123, 21, "", Font::Small, 0, ctl::Disabled, 0,
                "This is the custom text for the order number." },
            { Kind::Label, "StaticTextx", 5, "", 10, 175, 124, 20, "Logo Image URL *", Font::Small, 0, 0, 0, nullptr },
            { Kind::EditLine, "ImageURL", -1, "", 146, 174, 392, 21, "http://", Font::Small, 0, 0, 0,
                "URL of the 150 by 50 pixel image that you would like to use as your logo. This is optional , if "
                "omitted, your "
                "customer will see your Business Name or Email Address" },
            { Kind::Label, "StaticTextx", 6, "", 10, 204, 123, 20, "Return URL *", Font::Small, 0, 0, 0, nullptr },
            { Kind::EditLine, "ReturnURL", -1, "", 146, 203, 392, 21, "http://", Font::Small, 0, 0, 0, nullptr },
            { Kind::Label, "StaticTextx", 7, "", 10, 233, 123, 20, "Cancel/Return URL *", Font::Small, 0, 0, 0,
                nullptr },
            { Kind::EditLine, "CancelURL", -1, "", 146, 232, 392, 21, "http://", Font::Small, 0, 0, 0,
                "URL where the user will be returned if payment is canceled. This is optional and if omitted users "
                "will be "
                "taken to the PayPal site." },
            { Kind::GroupBox, "GroupBoxx", 0, "", 10, 275, 534, 108, "Web Accept Buttons", Font::Small, 0, 0, 0,
                nullptr },
            // Each stock button beside its radio button, all on one middle line.
            { Kind::RadioButton, "WAradio", 0, "GroupBoxx(0)", 17, 314, 20, 20, "", Font::Small, 0, 0, 0, nullptr },
            { Kind::Canvas, "WAcanvas", 0, "GroupBoxx(0)", 39, 305, 76, 38, "", Font::Small, 0, 0, 0, nullptr },
            { Kind::RadioButton, "WAradio", 1, "GroupBoxx(0)", 125, 314, 20, 20, "", Font::Small, 0, 0, 0, nullptr },
            { Kind::Canvas, "WAcanvas", 1, "GroupBoxx(0)", 147, 305, 120, 38, "", Font::Small, 0, 0, 0, nullptr },
            { Kind::RadioButton, "WAradio", 2, "GroupBoxx(0)", 277, 314, 20, 20, "", Font::Small, 0, 0, 0, nullptr },
            { Kind::Canvas, "WAcanvas", 2, "GroupBoxx(0)", 299, 312, 110, 25, "", Font::Small, 0, 0, 0, nullptr },
            { Kind::RadioButton, "WAradio", 3, "GroupBoxx(0)", 419, 314, 20, 20, "", Font::Small, 0, 0, 0, nullptr },
            { Kind::Canvas, "WAcanvas", 3, "GroupBoxx(0)", 441, 312, 87, 25, "", Font::Small, 0, 0, 0, nullptr },
            { Kind::RadioButton, "WAradio", 4, "GroupBoxx(0)", 17, 354, 80, 18, "Custom", Font::Small, 0, 0, 0,
                nullptr },
            { Kind::EditLine, "WAField", -1, "GroupBoxx(0)", 103, 351, 430, 22, "http://", Font::Small, 0, 0, 0,
                "Enter a URL to use a custom button for the Web Accept Button" },
            { Kind::GroupBox, "GroupBoxx", 1, "", 13, 388, 531, 90, "View Cart Buttons", Font::Small, 0, 0, 0,
                nullptr },
            { Kind::RadioButton, "VCradio", 0, "GroupBoxx(1)", 23, 414, 20, 20, "", Font::Small, 0, 0, 0, nullptr },
            { Kind::Canvas, "VCcanvas", 0, "GroupBoxx(1)", 45, 407, 139, 34, "", Font::Small, 0, 0, 0, nullptr },
            { Kind::RadioButton, "VCradio", 1, "GroupBoxx(1)", 200, 414, 20, 20, "", Font::Small, 0, 0, 0, nullptr },
            { Kind::Canvas, "VCcanvas", 1, "GroupBoxx(1)", 222, 407, 103, 34, "", Font::Small, 0, 0, 0, nullptr },
            { Kind::RadioButton, "VCradio", 2, "GroupBoxx(1)", 17, 452, 80, 18, "Custom", Font::Small, 0, 0, 0,
                nullptr },
            { Kind::EditLine, "VCField", -1, "GroupBoxx(1)", 103, 448, 430, 22, "http://", Font::Small, 0, 0, 0,
                "Enter a URL to use a custom button for the View Cart Button" },
        },
        payPalFooter(482, 32, 519));
}
// AltPayPal, CurrencyPop and the two radio groups are missing here because a plain link doesn't
// fit them. The box writes two settings, the currency is kept as a code and not as an index, and a
// radio group shares one number among several buttons. showChoices and storeSettings handle these.
const settings::Binding kPayPalBindings[] = {
    { "Email", &prefs.PayEmail, settings::Link::Text },
    { "Name", &prefs.PayName, settings::Link::Text },
    { "NamePop", &prefs.PayNamePop, settings::Link::Index },
    { "Number", &prefs.PayNumber, settings::Link::Text },
    { "NumberPop", &prefs.PayNumberPop, settings::Link::Index },
    { "ImageURL", &prefs.PayimageURL, settings::Link::Text },
    { "ReturnURL", &prefs.PayReturnURL, settings::Link::Text },
    { "CancelURL", &prefs.PayCancelURL, settings::Link::Text },
    { "WAField", &prefs.PayWAField, settings::Link::Text },
    { "VCField", &prefs.PayVCField, settings::Link::Text },
};

} // namespace

// The order matters. The controls must exist before the form can bind them, the form must be
// loaded before showChoices looks for empty address fields, and showChoices comes last because it
// completes what the bindings leave open.
PayPal::PayPal()
    : SettingsWindow(QStringLiteral("PayPal"))
{
    setUpWindow(QStringLiteral(" PayPal Site Configuration"), Sizing::Fixed, QSize(556, 555));
    const ctl::Controls controls = buildPayPalControls(this, payPalRows(), mess);
    // The return address: entering empties the line, moving over it shows its text, leaving keeps it.
    controls.byKey.value(QStringLiteral("ReturnURL"))->setMouseTracking(true);
    // Qt reports moves over a widget without mouse tracking only while a button is held, hence the
    // line above. The row of this field has no help text, so the window's own filter supplies it.
    controls.byKey.value(QStringLiteral("ReturnURL"))->installEventFilter(this);
    // The four images belong to the radio buttons 0 to 3 in this order. Button 4 is the custom one
    // and has a text field beside it instead of a canvas.
    const QImage stock[] = { scbut01(), scbut02(), scbut03(), xclickbut22() };
    for (int i = 0; i < 4; ++i)
        controls.get<ctl::CanvasControl>(ctl::key("WAcanvas", i))->setBackdrop(stock[i]);
    controls.get<ctl::CanvasControl>(ctl::key("VCcanvas", 0))->setBackdrop(viewcart());
    controls.get<ctl::CanvasControl>(ctl::key("VCcanvas", 1))->setBackdrop(viewcart02());
    // The signal comes only when the index really changes. A popup that already stands at the
    // loaded index sends nothing, so showChoices calls followPopups itself to set the first state.
    connect(controls.get<QComboBox>(QStringLiteral("NamePop")), &QComboBox::currentIndexChanged, this,
        &PayPal::followPopups);
    connect(controls.get<QComboBox>(QStringLiteral("NumberPop")), &QComboBox::currentIndexChanged, this,
        &PayPal::followPopups);
    installForm(controls).bind(kPayPalBindings);
    form().load();
    showChoices();
}

// Shows the settings that the bindings don't cover. It runs at opening and again when settings
// were stored elsewhere, so each part first asks the form whether the user has touched the
// control, and leaves unsaved input alone.
void PayPal::showChoices()
{
    // An empty address field shows its "http://" placeholder; it is stored only when the user changes it.
    for (const char* key : kAddressFields) {
        auto* field = form().get<QLineEdit>(QString::fromLatin1(key));
        if (field->text().isEmpty() && !form().changed(field)) {
            field->setText(QStringLiteral("http://"));
            form().track(QString::fromLatin1(key), settings::Link::Text);
        }
    }
    // Treats a group as one unit: if a single button differs from what was shown, none is reset.
    // Updating only the untouched buttons could mix the user's choice with the stored one.
    const auto showRadios = [this](const char* name, int count, int stored) {
        bool changed = false;
        for (int i = 0; i < count; ++i)
            changed = changed || form().changed(ctl::key(name, i));
        if (changed)
            return;
        for (int i = 0; i < count; ++i) {
            auto* radio = form().get<QRadioButton>(ctl::key(name, i));
            // Qt won't uncheck the checked button of an exclusive group. With exclusivity off,
            // each button gets exactly the state asked for. A stored number that matches no
            // button, such as 5 in a group of 0 to 4, then shows no choice instead of keeping the
            // old one.
            radio->setAutoExclusive(false);
            radio->setChecked(i == stored);
            radio->setAutoExclusive(true);
        }
        // Tracked in a second loop, when the whole group is in its final state, so that the
        // remembered states belong together.
        for (int i = 0; i < count; ++i)
            form().track(ctl::key(name, i), settings::Link::Check);
    };
    showRadios("WAradio", 5, prefs.PayWASelect);
    showRadios("VCradio", 3, prefs.PayVCSelect);
    if (!form().changed(QStringLiteral("AltPayPal"))) {
        form().get<QCheckBox>(QStringLiteral("AltPayPal"))->setChecked(shoppingcart.PayPalAlt2);
        form().track(QStringLiteral("AltPayPal"), settings::Link::Check);
    }
    if (!form().changed(QStringLiteral("CurrencyPop"))) {
        // A code that isn't in the list shows as US Dollar. The popup is tracked afterwards, so
        // this display is not an edit: a stored code outside the list stays as it is until the
        // user picks another entry.
        int index = 0;
        for (int i = 0; i < 6; ++i) {
            if (shoppingcart.PayCurrency == QLatin1String(kCurrencies[i]))
                index = i;
        }
        form().get<QComboBox>(QStringLiteral("CurrencyPop"))->setCurrentIndex(index);
        form().track(QStringLiteral("CurrencyPop"), settings::Link::Index);
    }
    // Needed even when no popup has moved, because the two custom fields depend on the index and
    // no signal may have come.
    followPopups();
}

// Opens the custom text fields only for the choices that use them: entry 2 of NamePop, and entries
// 3 and 4 of NumberPop. A disabled field keeps its text, so switching away and back loses nothing.
void PayPal::followPopups()
{
    form()
        .control(QStringLiteral("Name"))
        ->setEnabled(form().get<QComboBox>(QStringLiteral("NamePop"))->currentIndex() == 2);
    const int number = form().get<QComboBox>(QStringLiteral("NumberPop"))->currentIndex();
    form().control(QStringLiteral("Number"))->setEnabled(number == 3 || number == 4);
}

// Returns the first refusal found, with the field it concerns, or hands over to the base class.
// The missing email is refused on every Save. The format tests look only at fields the user has
// changed, so older stored values don't block a Save that is about something else.
std::optional<settings::Refusal> PayPal::checkSave()
{
    auto* email = form().get<QLineEdit>(QStringLiteral("Email"));
    if (email->text().isEmpty())
        return settings::Refusal { QStringLiteral("Please enter your PayPal Email"), email };
    if (form().changed(email) && !SettingChecks::isOneAddress(email->text()))
        return settings::Refusal { twoLines("Please enter one email address on one line", "This is your PayPal Email."),
            email };
    for (size_t i = 0; i < std::size(kAddressFields); ++i) {
        auto* field = form().get<QLineEdit>(QString::fromLatin1(kAddressFields[i]));
        // The placeholder passes because these addresses are optional. Other changed text must be
        // a full address: "thanks.html" is refused here, since PayPal could not find a page by its
        // name alone. The index i also picks the line that tells the user which of the five fields
        // is meant.
        if (form().changed(field) && !PayPalLinks::isPlaceholder(field->text()) && !isAbsoluteWebAddress(field->text()))
            return settings::Refusal { twoLines("Please enter a web address that starts with http:// or https://, "
                                                "without quotes or line breaks.",
                                           kAddressNames[i]),
                field };
    }
    return SettingsWindow::checkSave();
}

// Stores the bound fields, then the special controls, and last the link texts derived from them.
// The changed flag gathers whether anything at all was edited, and decides if the derived texts
// are made again.
void PayPal::storeSettings()
{
    // Comes first so that the link texts below are made from the new values. The tests after it
    // count on the form still reporting the edits of this Save.
    SettingsWindow::storeSettings();
    bool changed = false;
    for (const settings::Binding& b : form().bindings())
        changed = changed || form().changed(QString::fromLatin1(b.control));
    if (form().changed(QStringLiteral("AltPayPal"))) {
        // The box offers PayPal at the end of the store's own cart, and so beside the chosen processor.
        shoppingcart.PayPalAlt2 = shoppingcart.PayPal2
            = form().get<QCheckBox>(QStringLiteral("AltPayPal"))->isChecked();
        changed = true;
    }
    if (form().changed(QStringLiteral("CurrencyPop"))) {
        const int index = form().get<QComboBox>(QStringLiteral("CurrencyPop"))->currentIndex();
        // An index outside the six codes, such as -1 for no selection, falls back to the first
        // one, USD. The codes must stay in the order of the CurrencyPop entries.
        shoppingcart.PayCurrency = QLatin1String(kCurrencies[index >= 0 && index < 6 ? index : 0]);
        changed = true;
    }
    const auto storeRadios = [this, &changed](const char* name, int count, int& setting) {
        for (int i = 0; i < count; ++i) {
            const QString key = ctl::key(name, i);
            // A new choice changes two buttons, the one that goes off and the one that goes on.
            // Moving from 1 to 3 marks both as changed, but only button 3 is checked, so 3 is
            // stored.
            if (form().changed(key) && form().get<QRadioButton>(key)->isChecked()) {
                setting = i;
                changed = true;
            }
        }
    };
    storeRadios("WAradio", 5, prefs.PayWASelect);
    storeRadios("VCradio", 3, prefs.PayVCSelect);
    // The three link texts are kept in prefs and depend on the settings above, so they are made
    // again after the last of these is written. Making them earlier would leave out the new
    // currency or button. A Save without edits leaves the stored texts as they are.
    if (changed) {
        const PayPalLinks::Parts parts = PayPalLinks::current(liveProject());
        prefs.PayVC = parts.viewCart;
        prefs.PayWA1 = parts.addFirst;
        prefs.PayWA2 = parts.addSecond;
    }
}

void PayPal::settingsStoredElsewhere()
{
    // The base class deals with its bindings first, as load does in the constructor. showChoices
    // then sees the current text of the address fields when it decides where the placeholder
    // belongs.
    SettingsWindow::settingsStoredElsewhere();
    showChoices();
}

bool PayPal::eventFilter(QObject* watched, QEvent* event)
{
    // Watches the field's events without using them up: they all go on to the base class, so
    // typing and selecting work as usual. Entering clears the line and the first move fills it, so
    // the text appears once the pointer moves inside the field.
    if (watched->objectName() == QLatin1String("ReturnURL")) {
        if (event->type() == QEvent::Enter)
            mess->clear();
        else if (event->type() == QEvent::MouseMove)
            mess->setText(QStringLiteral("URL where the user will be returned after completing the payment. This item "
                                         "is optional , if omitted, users will be taken to the PayPal site."));
    }
    return SettingsWindow::eventFilter(watched, event);
}

// ---- Google Checkout

namespace {

// Rows of the Google window. EditField1 is empty here because the constructor fills it with the
// test card table, whose tab stops depend on the font. The key field carries the password flag, so
// its text isn't readable on screen.
const ctl::Row kGoogleRows[] = {
    { Kind::Label, "StaticText4", -1, "", 10, 6, 607, 52,
        "The google cart requires your Merchant ID and Merchant Key (which you can get from the checkout.google.com "
        "site).  Both are required for the site to work correctly.\n\n ",
        Font::Small, 0, ctl::WordWrap, 0, nullptr },
    { Kind::RadioButton, "fGoogleLive", -1, "", 20, 60, 120, 20, "Live Mode", Font::Small, 0, ctl::Checked, 0,
        nullptr },
    { Kind::RadioButton, "fGoogleSandbox", -1, "", 150, 60, 320, 20, "Testing mode (uses Google Sandbox server)",
        Font::Small, 0, 0, 0, nullptr },
    { Kind::Label, "StaticText1", -1, "", 20, 88, 230, 20, "Merchant ID (Settings --> profile)", Font::Small, 0, 0, 0,
        nullptr },
    { Kind::PlainLine, "fGoogleID", -1, "", 255, 86, 220, 22, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::Label, "StaticText2", -1, "", 20, 116, 230, 20, "Merchant Key (Settings --> Integration)", Font::Small, 0,
        0, 0, nullptr },
    { Kind::PlainLine, "fGoogleKey", -1, "", 255, 114, 220, 22, "", Font::Small, 0, ctl::Password, 0, nullptr },
    { Kind::PlainText, "EditField1", -1, "", 20, 146, 587, 144, "", Font::Small, 0, ctl::VScroll, 0, nullptr },
    { Kind::CheckBox, "fGoogle2Box", -1, "", 20, 298, 587, 20,
        "Add Google to other processing methods (on the view cart or checkout pages)", Font::Small, 0, ctl::Bold, 0,
        nullptr },
    { Kind::PushButton, "CancelButton1", -1, "", 20, 335, 69, 22, "Cancel", Font::System, 0, 0, 0, nullptr },
    { Kind::PushButton, "SaveButton1", -1, "", 538, 335, 69, 22, "Save", Font::System, 0, ctl::DefaultButton, 0,
        nullptr },
};
// The two mode buttons are not bound because they stand for one setting, googlesandbox. showMode
// and storeSettings translate between the pair and that value. fGoogle2Box shares its setting with
// the Google boxes of the ASP and form mail windows.
const settings::Binding kGoogleBindings[] = {
    { "fGoogleID", &shoppingcart.GoogleID, settings::Link::Text },
    { "fGoogleKey", &shoppingcart.GoogleKey, settings::Link::Text },
    { "fGoogle2Box", &shoppingcart.BevelGoogle2, settings::Link::Check },
};

} // namespace

QString GoogleWin::testCards()
{
    // One tab between columns; the field sets its tab stops to the widest cell (showTestCards).
    return QStringLiteral("Below are the Google test numbers. Use them when testing your cart.\n\n"
                          "Type\tNumber\tSecurity code\tDate\n"
                          "MasterCard\t5555 5555 5555 4444\tany 3 digits\tany future date\n"
                          "VISA\t4111 1111 1111 1111\tany 3 digits\tany future date\n"
                          "Discover\t6011 1111 1111 1117\tany 3 digits\tany future date\n"
                          "American Express\t3782 8224 6310 005\tany 4 digits\tany future date\n");
}

// Fills and measures the test table before the form is installed, because that text is fixed and
// belongs to no setting. showMode follows load, since the mode buttons have no binding.
GoogleWin::GoogleWin()
    : SettingsWindow(QStringLiteral("GoogleWin"))
{
    setUpWindow(QStringLiteral("Configure Google Checkout "), Sizing::Least, QSize(64, 64));
    const ctl::Controls controls = ctl::buildControls(this, kGoogleRows, int(std::size(kGoogleRows)));
    auto* table = controls.get<QPlainTextEdit>(QStringLiteral("EditField1"));
    table->setPlainText(testCards());
    // The table's columns line up at this platform's font: every tab stop is as wide as the widest cell of the
    // first three columns, and a little more.
    const QFontMetrics fm(table->font());
    // Collects the width of the widest cell in pixels. The same text is used for display and for
    // measuring, so a new card with a longer name widens the columns by itself.
    int widest = 0;
    for (const QString& line : testCards().split(QLatin1Char('\n'))) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        // Stops before the last cell of a line, because no column follows it. The introduction has
        // no tab, so it is a single cell and isn't counted; otherwise that long sentence would set
        // the width of every column. Of a card line with four cells, the first three are measured.
        for (qsizetype i = 0; i + 1 < cells.size(); ++i)
            widest = std::max(widest, fm.horizontalAdvance(cells.at(i)));
    }
    // No measured cell is wider than one tab stop, so a tab moves on by exactly one column in each
    // line. The two extra character widths keep the widest cell apart from the text after it.
    table->setTabStopDistance(widest + fm.averageCharWidth() * 2);
    connectSaveAndCancel(this, controls, "SaveButton1", "CancelButton1");
    installForm(controls).bind(kGoogleBindings);
    form().load();
    showMode();
    restoreSize(QSize(627, 373));
}

// Shows googlesandbox on the pair of buttons, unless the user has already changed one of them. It
// is called at opening and after settings were stored elsewhere.
void GoogleWin::showMode()
{
    if (form().changed(QStringLiteral("fGoogleSandbox")) || form().changed(QStringLiteral("fGoogleLive")))
        return;
    // Only the button to be switched on is touched. Radio buttons under the same parent are
    // exclusive in Qt, so checking one clears the other. Both are tracked afterwards, when the
    // pair has settled.
    form()
        .get<QRadioButton>(
            shoppingcart.googlesandbox ? QStringLiteral("fGoogleSandbox") : QStringLiteral("fGoogleLive"))
        ->setChecked(true);
    form().track(QStringLiteral("fGoogleSandbox"), settings::Link::Check);
    form().track(QStringLiteral("fGoogleLive"), settings::Link::Check);
}

void GoogleWin::storeSettings()
{
    SettingsWindow::storeSettings();
    // Looking at one button is enough: a change of mode flips both, and the sandbox button holds
    // the value itself. Checked means true, unchecked means live mode.
    if (form().changed(QStringLiteral("fGoogleSandbox")))
        shoppingcart.googlesandbox = form().get<QRadioButton>(QStringLiteral("fGoogleSandbox"))->isChecked();
}

void GoogleWin::settingsStoredElsewhere()
{
    // The mode must be shown after the base class has done its part, because the base class knows
    // nothing of the unbound pair.
    SettingsWindow::settingsStoredElsewhere();
    showMode();
}

// ---- PayPal Pro

namespace {

// Makes the label to the left of a field, with position and width fixed so that the column stays
// straight. The rows below place a label one pixel lower than its field, for example 70 and 69.
// The row keeps the text pointer, so pass a string constant.
constexpr ctl::Row proLabel(int index, int y, const char* text, unsigned flags = 0)
{
    return { Kind::Label, "StaticTextx", index, "", 10, y, 130, 20, text, Font::Small, 0, flags, 0, nullptr };
}

// Builds the Pro window's own rows and adds the shared footer. The API labels start at index 11 to
// stay clear of the footer's 9 and 10; a repeated index would give two controls the same key.
std::vector<ctl::Row> proRows()
{
    return joined(
        {
            { Kind::Label, "StaticTextx", 0, "", 10, 4, 536, 33,
                "Since PayPal adds shipping and sales tax per how each account is setup, shipping and taxes are not "
                "included "
                "from this software (disregard the shipping and sales tax in this program).",
                Font::Small, 0, ctl::WordWrap, 0, nullptr },
            { Kind::RadioButton, "RadioButton1", -1, "", 10, 42, 100, 20, "Use PHP", Font::Small, 0, ctl::Checked, 0,
                nullptr },
            proLabel(1, 70, "PayPal Email"),
            { Kind::EditLine, "Email", -1, "", 146, 69, 392, 21, "", Font::Small, 0, 0, 0,
                "This is your PayPal Email (the email address that you use when you log into PayPal" },
            { Kind::Label, "StaticText1", -1, "", 10, 100, 300, 20, "Paypal Pro Required data", Font::Small, 0,
                ctl::Bold, 0, nullptr },
            proLabel(11, 128, "API_USERNAME"),
            { Kind::EditLine, "username", -1, "", 146, 127, 392, 21, "", Font::Small, 0, 0, 0,
                "The API user name of your PayPal account" },
            proLabel(12, 156, "API_PASSWORD"),
            { Kind::EditLine, "password", -1, "", 146, 155, 392, 21, "", Font::Small, 0, ctl::Password, 0,
                "The API password of your PayPal account" },
            proLabel(13, 184, "API_SIGNATURE"),
            { Kind::EditLine, "signature", -1, "", 146, 183, 392, 21, "", Font::Small, 0, ctl::Password, 0,
                "The API signature of your PayPal account" },
        },
        payPalFooter(318, 36, 363));
}
// Email is tied to the same setting as in the PayPal window, so a Save in either one changes the
// address for both. The other three fields belong to this window alone within this group of
// windows.
const settings::Binding kProBindings[] = {
    { "Email", &prefs.PayEmail, settings::Link::Text },
    { "username", &shoppingcart.PaypalPro_apiuser, settings::Link::Text },
    { "password", &shoppingcart.PaypalPro_password, settings::Link::Text },
    { "signature", &shoppingcart.PaypalPro_signature, settings::Link::Text },
};

} // namespace

// Unlike the PayPal window, this one binds all the settings it edits, so load is enough and no
// separate step is needed to show or store choices.
PayPalProWin::PayPalProWin()
    : SettingsWindow(QStringLiteral("PayPalProWin"))
{
    setUpWindow(QStringLiteral(" PayPal Site Configuration"), Sizing::Fixed, QSize(556, 399));
    const ctl::Controls controls = buildPayPalControls(this, proRows(), mess);
    installForm(controls).bind(kProBindings);
    form().load();
}

// Applies the same two rules to the email as PayPal::checkSave, because both windows write the
// same setting. A change to one of them belongs in the other as well, or an address accepted in
// one window could be refused in the other.
std::optional<settings::Refusal> PayPalProWin::checkSave()
{
    auto* email = form().get<QLineEdit>(QStringLiteral("Email"));
    if (email->text().isEmpty())
        return settings::Refusal { QStringLiteral("Please enter your PayPal Email"), email };
    if (form().changed(email) && !SettingChecks::isOneAddress(email->text()))
        return settings::Refusal { twoLines("Please enter one email address on one line", "This is your PayPal Email."),
            email };
    return SettingsWindow::checkSave();
}

// ---- PHP print

namespace {

// The two server buttons name GroupBox1 as their parent, and RadioButton1 starts checked. The
// constructor corrects this starting state from the stored setting.
const ctl::Row kPrintRows[] = {
    { Kind::Label, "StaticTextx", 0, "", 10, 8, 362, 34,
        "PHP print lets you print the order when it is submitted. The order will be printed at the server's default "
        "printer.",
        Font::Small, 0, ctl::WordWrap, 0, nullptr },
    { Kind::Label, "StaticTextx", 1, "", 20, 44, 352, 58,
        "For instance, this is a good option for photographers for when clients come into view proofs. They can view "
        "the Shoplet, then they submit their order. The photographer then gets the printed copy off the printer and "
        "accepts payment.",
        Font::Small, 0, ctl::WordWrap | ctl::Italic, 0, nullptr },
    { Kind::GroupBox, "GroupBox1", -1, "", 10, 106, 362, 52, "Server Type", Font::Small, 0, 0, 0, nullptr },
    { Kind::RadioButton, "RadioButton1", -1, "GroupBox1", 20, 128, 160, 20, "UNIX / MAC OS X", Font::Small, 0,
        ctl::Checked, 0, nullptr },
    { Kind::RadioButton, "RadioButton2", -1, "GroupBox1", 200, 128, 120, 20, "Windows", Font::Small, 0, 0, 0, nullptr },
    { Kind::PushButton, "CancelButton1", -1, "", 10, 166, 69, 22, "Cancel", Font::System, 0, 0, 0, nullptr },
    { Kind::PushButton, "SaveButton1", -1, "", 303, 166, 69, 22, "Save", Font::System, 0, ctl::DefaultButton, 0,
        nullptr },
};
// One true or false value covers both server types. The UNIX button is bound to it, and the
// constructor derives the Windows button as its opposite.
const settings::Binding kPrintBindings[] = {
    { "RadioButton1", &prefs.phpPrint_Unix, settings::Link::Check },
};

} // namespace

PHPprint::PHPprint()
    : SettingsWindow(QStringLiteral("PHPprint"))
{
    // CustomizeWindowHint replaces Qt's standard title bar parts with the ones listed. The close
    // box isn't among them, so the window shows a title and its Cancel and Save buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setUpWindow(QStringLiteral("PHP print"), Sizing::Fixed, QSize(382, 197));
    const ctl::Controls controls = ctl::buildControlsAt(this, QPoint(0, 0), kPrintRows);
    // The null pointer leaves Cancel unconnected here; the next statement ties it to the window's
    // own handler.
    connectSaveAndCancel(this, controls, "SaveButton1", nullptr);
    connect(controls.get<QPushButton>(QStringLiteral("CancelButton1")), &QPushButton::clicked, this,
        &PHPprint::CancelButton1_Action);
    installForm(controls).bind(kPrintBindings);
    form().load();
    // Load covers the UNIX button only. Switching this one on also clears the UNIX button, as the
    // two exclude each other.
    form().get<QRadioButton>(QStringLiteral("RadioButton2"))->setChecked(!prefs.phpPrint_Unix);
    // The Windows button was set after load, so the state on screen is recorded once more. Without
    // this, the value set by the program could pass for an edit by the user.
    form().rememberShown();
}

// Leaves m_saved untouched, so closeEvent can tell this way out from a Save.
void PHPprint::CancelButton1_Action()
{
    discard();
}

void PHPprint::storeSettings()
{
    SettingsWindow::storeSettings();
    // Set after the settings are written. closeEvent reads it to know that the window is left with
    // PHP print chosen, and then keeps the processor choice.
    m_saved = true;
}

void PHPprint::closeEvent(QCloseEvent* event)
{
    // Leaving without Save turns the processor choice shown by the site properties window to "None".
    if (!m_saved)
        sitePropertiesProcessorNone();
    // The base class handles the event after the processor choice has been reset, and gets it in
    // both cases, saved or not.
    SettingsWindow::closeEvent(event);
}

// ---- ASP Email

namespace {

// Rows of the ASP mail window. The two radio buttons choose between all fields and selected
// fields, and stand for the single setting aspShow. The entries of FormatPop are stored by index,
// so their order must stay.
const ctl::Row kAspRows[] = {
    { Kind::Label, "StaticTextx", 0, "", 18, 8, 514, 50,
        "ASP email will take the form and then send out an email. It requires that the server be configured for "
        "active server pages and CDONTS.  Check with your webmaster, isp or server administrator to see if this "
        "option is available.",
        Font::Small, 0, ctl::WordWrap, 0, nullptr },
    { Kind::GroupBox, "GroupBox1", -1, "", 10, 62, 530, 312, "ASP Email", Font::Small, 0, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 1, "GroupBox1", 20, 84, 170, 20, "To Address in Email:", Font::Small, 0, 0, 0,
        nullptr },
    { Kind::EditLine, "ToField", -1, "GroupBox1", 200, 84, 320, 22, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 2, "GroupBox1", 20, 112, 170, 20, "From Address in Email * :", Font::Small, 0, 0, 0,
        nullptr },
    { Kind::EditLine, "FromField", -1, "GroupBox1", 200, 112, 320, 22, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 3, "GroupBox1", 20, 140, 170, 20, "Subject in Email:", Font::Small, 0, 0, 0,
        nullptr },
    { Kind::EditLine, "SubjectField", -1, "GroupBox1", 200, 140, 320, 22, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 4, "GroupBox1", 420, 163, 100, 16, "*  optional  ", Font::Points, 10,
        ctl::RightAligned, 0, nullptr },
    { Kind::RadioButton, "RadioButton1", -1, "GroupBox1", 20, 182, 480, 20,
        "Show all the fields on the form in the email", Font::Small, 0, 0, 0, nullptr },
    { Kind::RadioButton, "RadioButton2", -1, "GroupBox1", 20, 204, 480, 20,
        "Show only the selected fields in the email (makes asp page bigger)", Font::Small, 0, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 5, "GroupBox1", 20, 236, 200, 20, "Choose the Format for the Email", Font::Small, 0,
        0, 0, nullptr },
    { Kind::PopupMenu, "FormatPop", -1, "GroupBox1", 230, 234, 160, 22, "HTML email;Plain Text Email", Font::Small, 0,
        0, 0, nullptr },
    { Kind::CheckBox, "RefreshBox", -1, "GroupBox1", 20, 266, 170, 20, "Refresh and Redirect", Font::Small, 0, 0, 0,
        nullptr },
    { Kind::EditLine, "RefreshField", -1, "GroupBox1", 200, 266, 320, 22, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 6, "GroupBox1", 20, 296, 300, 20, "Select and Configure Client Verification Email",
        Font::Small, 0, 0, 0, nullptr },
    { Kind::PushButton, "ClientEmailButton", -1, "GroupBox1", 330, 294, 80, 22, "Configure", Font::Small, 0, 0, 0,
        nullptr },
    { Kind::CheckBox, "PayPal2Box", -1, "GroupBox1", 20, 322, 500, 20,
        "Allow user to Checkout with PayPal also - Set your PayPal configuration first", Font::Small, 0, 0, 0,
        nullptr },
    { Kind::CheckBox, "Google2Box1", -1, "GroupBox1", 20, 345, 500, 20,
        "Allow user to Checkout with Google also - Set your Google configuration first", Font::Small, 0, 0, 0,
        nullptr },
    { Kind::PushButton, "CancelButton1", -1, "", 18, 390, 69, 22, "Cancel", Font::System, 0, 0, 0, nullptr },
    { Kind::PushButton, "SaveButton1", -1, "", 463, 390, 69, 22, "Save", Font::System, 0, ctl::DefaultButton, 0,
        nullptr },
};
// RefreshField is bound so that load can show the stored page, but storeSettings has the last word
// on its value. PayPal2Box and Google2Box1 use the same settings as the boxes of the form mail
// window. The PayPal window also writes PayPal2 when its own cart box changes.
const settings::Binding kAspBindings[] = {
    { "ToField", &prefs.aspTo, settings::Link::Text },
    { "FromField", &prefs.aspFrom, settings::Link::Text },
    { "SubjectField", &prefs.aspSubject, settings::Link::Text },
    { "RefreshField", &prefs.ASPRefresh, settings::Link::Text },
    { "FormatPop", &prefs.aspFormat, settings::Link::Index },
    { "PayPal2Box", &shoppingcart.PayPal2, settings::Link::Check },
    { "Google2Box1", &shoppingcart.BevelGoogle2, settings::Link::Check },
};
// Ties the field to the box, so the page of the redirect can be typed only while the box is
// ticked.
const settings::EnablingPair kAspEnabling[] = { { "RefreshBox", "RefreshField" } };

} // namespace

ASPEmail::ASPEmail()
    : SettingsWindow(QStringLiteral("ASPEmail"))
{
    // As in the PHP print window, the listed parts replace the standard ones. This window can be
    // minimized but has no close box.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);
    setUpWindow(QStringLiteral("ASP Email"), Sizing::Fixed, QSize(550, 425));
    const ctl::Controls controls = ctl::buildControlsAt(this, QPoint(0, 0), kAspRows);
    connectSaveAndCancel(this, controls, "SaveButton1", "CancelButton1");
    connect(controls.get<QPushButton>(QStringLiteral("ClientEmailButton")), &QPushButton::clicked, this,
        [] { showOrderMailTextWindow(OrderMailText::ClientEmail); });
    installForm(controls).bind(kAspBindings);
    form().bindEnabling(kAspEnabling);
    form().load();
    // The box has no setting of its own, so load doesn't cover it. It is tracked by hand so that
    // the form can tell when the user ticks it.
    form().track(QStringLiteral("RefreshBox"), settings::Link::Check);
    showShowAll();
}

// Shows aspShow on the two buttons: true is "all the fields", false is "only the selected fields".
// If the user has changed either button, both stay as they are.
void ASPEmail::showShowAll()
{
    if (form().changed(QStringLiteral("RadioButton1")) || form().changed(QStringLiteral("RadioButton2")))
        return;
    form()
        .get<QRadioButton>(prefs.aspShow ? QStringLiteral("RadioButton1") : QStringLiteral("RadioButton2"))
        ->setChecked(true);
    form().track(QStringLiteral("RadioButton1"), settings::Link::Check);
    form().track(QStringLiteral("RadioButton2"), settings::Link::Check);
}

// Checks in three stages and reports the first problem. Empty fields come first, then a plain look
// for the @ sign, both on every Save. The stricter test for one address applies only to edited
// fields.
std::optional<settings::Refusal> ASPEmail::checkSave()
{
    auto* to = form().get<QLineEdit>(QStringLiteral("ToField"));
    auto* from = form().get<QLineEdit>(QStringLiteral("FromField"));
    auto* subject = form().get<QLineEdit>(QStringLiteral("SubjectField"));
    auto* refresh = form().get<QLineEdit>(QStringLiteral("RefreshField"));
    if (to->text().isEmpty())
        return settings::Refusal { QStringLiteral("Please enter a To address"), to };
    if (from->text().isEmpty())
        return settings::Refusal { QStringLiteral("Please enter a From address"), from };
    // Only a truly empty subject is refused. A single space counts as text, which is how the
    // message tells the user to send a mail without a subject.
    if (subject->text().isEmpty())
        return settings::Refusal { twoLines("Please the subject for the email",
                                       "if you don't want a subject put a space in the subject field"),
            subject };
    if (!to->text().contains(QLatin1Char('@')))
        return settings::Refusal {
            twoLines("Please enter a valid email address", "This is the address where the email will be sent to"), to
        };
    if (!from->text().contains(QLatin1Char('@')))
        return settings::Refusal {
            twoLines("Please enter a valid email address", "This is the from address in the email."), from
        };
    // Stored text that has an @ sign but isn't one plain address, such as two addresses in a row,
    // still passes while it is untouched. Once the user edits the field, it must hold a single
    // address.
    if (form().changed(to) && !SettingChecks::isOneAddress(to->text()))
        return settings::Refusal { twoLines("Please enter one email address on one line",
                                       "This is the address where the email will be sent to"),
            to };
    if (form().changed(from) && !SettingChecks::isOneAddress(from->text()))
        return settings::Refusal {
            twoLines("Please enter one email address on one line", "This is the from address in the email."), from
        };
    // The page matters only when the box is ticked, and an empty one is accepted because it
    // removes the redirect. isWebAddress is used without the http prefix test, since a page of the
    // site is valid here.
    if (form().get<QCheckBox>(QStringLiteral("RefreshBox"))->isChecked() && !refresh->text().isEmpty()
        && !SettingChecks::isWebAddress(refresh->text()))
        return settings::Refusal { twoLines("Please enter a web address (http:// or https://) or a page of the site",
                                       "This is the page of Refresh and Redirect."),
            refresh };
    return SettingsWindow::checkSave();
}

void ASPEmail::storeSettings()
{
    // The redirect is stored only through its box, which is off at every opening: ticked, the field is stored as
    // it stands (an empty field removes the redirect).
    const bool refresh = form().get<QCheckBox>(QStringLiteral("RefreshBox"))->isChecked();
    // The field and the old setting are both read before the base class stores anything. The base
    // class writes bound fields, so the old value could already be gone afterwards.
    const QString address = form().get<QLineEdit>(QStringLiteral("RefreshField"))->text();
    const QString before = prefs.ASPRefresh;
    SettingsWindow::storeSettings();
    // Overrules what the binding may have stored. If "thanks.htm" was stored and the box is off,
    // it stays, whatever the field says. With the box on, the field's text replaces it, even when
    // it is empty.
    prefs.ASPRefresh = refresh ? address : before;
    // The first button alone gives the value: checked means that all fields are shown. Without a
    // change to the pair, the setting isn't written.
    if (form().changed(QStringLiteral("RadioButton1")) || form().changed(QStringLiteral("RadioButton2")))
        prefs.aspShow = form().get<QRadioButton>(QStringLiteral("RadioButton1"))->isChecked();
}

void ASPEmail::settingsStoredElsewhere()
{
    // The radio pair has no binding, so it is refreshed separately after the base class has
    // finished.
    SettingsWindow::settingsStoredElsewhere();
    showShowAll();
}

// ---- Form mail

namespace {

// Rows of the form mail window. Besides the two addresses, the user gives the names of the input
// tags that the mail program expects for them, so these names are free text and not fixed here.
const ctl::Row kFormMailRows[] = {
    { Kind::Label, "StaticTextx", 0, "", 10, 6, 507, 60,
        "Formmail submits the checkout page to a cgi that will email the form to the To Address that you specify. The "
        "To Address should be your address and the From can be any address. The To and From Input Name is the html "
        "input tag name required for the To and From Address.",
        Font::Small, 0, ctl::WordWrap, 0, nullptr },
    { Kind::Line, "Separator1", -1, "", 10, 70, 507, 1, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 1, "", 10, 80, 100, 20, "FormMail URL:", Font::Small, 0, ctl::RightAligned, 0,
        nullptr },
    { Kind::EditLine, "formURL", -1, "", 115, 78, 402, 22, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 2, "", 10, 110, 100, 20, "To Address:", Font::Small, 0, ctl::RightAligned, 0,
        nullptr },
    { Kind::EditLine, "FormTo", -1, "", 115, 108, 170, 22, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 4, "", 290, 110, 110, 20, "To Input Name:", Font::Small, 0, ctl::RightAligned, 0,
        nullptr },
    { Kind::EditLine, "FormToValue", -1, "", 405, 108, 112, 22, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 3, "", 10, 140, 100, 20, "From Address:", Font::Small, 0, ctl::RightAligned, 0,
        nullptr },
    { Kind::EditLine, "FormFrom", -1, "", 115, 138, 170, 22, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::Label, "StaticTextx", 5, "", 290, 140, 110, 20, "From Input Name:", Font::Small, 0, ctl::RightAligned, 0,
        nullptr },
    { Kind::EditLine, "FormFromValue", -1, "", 405, 138, 112, 22, "", Font::Small, 0, 0, 0, nullptr },
    { Kind::CheckBox, "PayPal2Box", -1, "", 10, 172, 507, 20,
        "Allow user to Checkout with PayPal also - Set your PayPal configuration first", Font::Small, 0, 0, 0,
        nullptr },
    { Kind::CheckBox, "Google2Box1", -1, "", 10, 196, 507, 20,
        "Allow user to Checkout with Google also - Set your Google configuration first", Font::Small, 0, 0, 0,
        nullptr },
    { Kind::PushButton, "CancelButton1", -1, "", 10, 240, 69, 22, "Cancel", Font::System, 0, 0, 0, nullptr },
    { Kind::PushButton, "SaveButton1", -1, "", 448, 240, 69, 22, "Save", Font::System, 0, ctl::DefaultButton, 0,
        nullptr },
};
// Each setting of this window has a direct link, so the class needs no storing or refreshing code
// of its own. The last two settings are shared with the ASP mail window.
const settings::Binding kFormMailBindings[] = {
    { "formURL", &shoppingcart.FormMailURL, settings::Link::Text },
    { "FormTo", &shoppingcart.FormMailTo, settings::Link::Text },
    { "FormToValue", &shoppingcart.FormMailToValue, settings::Link::Text },
    { "FormFrom", &shoppingcart.FormMailFrom, settings::Link::Text },
    { "FormFromValue", &shoppingcart.FormMailFromValue, settings::Link::Text },
    { "PayPal2Box", &shoppingcart.PayPal2, settings::Link::Check },
    { "Google2Box1", &shoppingcart.BevelGoogle2, settings::Link::Check },
};

} // namespace

formMailWin::formMailWin()
    : SettingsWindow(QStringLiteral("formMailWin"))
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);
    setUpWindow(QStringLiteral("Form Mail Setup"), Sizing::Fixed, QSize(527, 274));
    const ctl::Controls controls = ctl::buildControlsAt(this, QPoint(0, 0), kFormMailRows);
    connectSaveAndCancel(this, controls, "SaveButton1", "CancelButton1");
    installForm(controls).bind(kFormMailBindings);
    form().load();
}

// Tests only what the user has edited; stored values that were left alone pass. The URL comes
// first, so with several wrong fields the user is led to that one before the addresses.
std::optional<settings::Refusal> formMailWin::checkSave()
{
    auto* url = form().get<QLineEdit>(QStringLiteral("formURL"));
    // Once edited, the URL can't be left empty, because an empty text lacks the http prefix. An
    // empty URL that was never touched is not refused at this point.
    if (form().changed(url) && !isAbsoluteWebAddress(url->text()))
        return settings::Refusal {
            QStringLiteral("Please enter the FormMail URL as a web address that starts with http:// or https://."), url
        };
    const std::pair<const char*, const char*> addresses[]
        = { { "FormTo", "This is the To Address." }, { "FormFrom", "This is the From Address." } };
    // The pairs join a field's key with the sentence that names it in the refusal, so both
    // addresses can share one test. To and From are checked in that order.
    for (const auto& [key, name] : addresses) {
        auto* field = form().get<QLineEdit>(QString::fromLatin1(key));
        if (form().changed(field) && !SettingChecks::isOneAddress(field->text()))
            return settings::Refusal { twoLines("Please enter one email address on one line", name), field };
    }
    return SettingsWindow::checkSave();
}

// ---- accessors

PayPal& payPalWindow()
{
    // The accessors differ only in the class they pass to windowInstance, which supplies the
    // window. The openers installed at start-up reach these windows through them.
    return windowInstance<PayPal>();
}
GoogleWin& googleWindow()
{
    return windowInstance<GoogleWin>();
}
PayPalProWin& payPalProWindow()
{
    return windowInstance<PayPalProWin>();
}
PHPprint& phpPrintWindow()
{
    return windowInstance<PHPprint>();
}
ASPEmail& aspEmailWindow()
{
    return windowInstance<ASPEmail>();
}
formMailWin& formMailWindow()
{
    return windowInstance<formMailWin>();
}

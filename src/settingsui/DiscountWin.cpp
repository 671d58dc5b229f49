/*
 * Edits a site's discount settings: whether discounts apply, which of three kinds is in force, and
 * the thresholds, amounts and texts. Controls come from a table and are tied by name to fields of
 * shoppingcart, so loading and most of the storing run through the form shared with the base
 * class. The enable box and the three kind buttons all lead to SetEnabled, which greys out the
 * rows that do not apply. Saving adds one step of its own, storeSettings, which writes the three
 * kinds together so that they agree with the button shown.
 */
#include "settingsui/DiscountWin.h"

#include "model/ShoppingCart.h"
#include "widgets/WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

using ctl::Font;
using ctl::Kind;

// Entries of the four unit menus, separated by semicolons. The settings hold the position in this
// list, 0 for "% of order" and 1 for "$ off", so reordering the entries or putting a new one in
// front would change what stored projects mean; add new ones at the end.
constexpr char kUnits[] = "% of order;$ off";

// Each threshold and discount forms one row: its label, the field, and the unit or "in total cost" beside it.
const ctl::Row kControls[] = {
    { Kind::Label, "StaticTextx", 0, "", 20, 10, 500, 66,
        "Discounts can be applied in two different ways: per total cost, or per total quantity. All that you need to "
        "do is pick how to apply the discount, enter the level to give the discount, and enter the discount to give.",
        Font::Points, 12, ctl::WordWrap, ctl::TopLeft, nullptr },
    { Kind::CheckBox, "DiscountBox", -1, "", 20, 84, 200, 20, "Enable Discounts", Font::Points, 12, 0, ctl::TopLeft,
        nullptr },
    { Kind::Label, "StaticTextx", 3, "", 20, 114, 190, 22, "Checkout page Text:", Font::Points, 12, 0, ctl::TopLeft,
        nullptr },
    { Kind::PlainLine, "DiscountCheckoutTextfield", -1, "", 215, 114, 262, 22, "", Font::Points, 12, 0, ctl::TopLeft,
        nullptr },
    { Kind::Label, "StaticTextx", 4, "", 20, 146, 190, 22, "Discount Popup window text", Font::Points, 12, 0,
        ctl::TopLeft, nullptr },
    { Kind::PlainText, "DiscountPopTextField", -1, "", 215, 146, 262, 52, "", Font::Points, 12, ctl::VScroll,
        ctl::TopLeft, nullptr },
    { Kind::RadioButton, "DiscountType1button", -1, "", 20, 210, 480, 20, "Apply discount per total cost of the order",
        Font::Points, 12, ctl::Checked, ctl::TopLeft, nullptr },
    { Kind::RadioButton, "DiscountType2Button", -1, "", 20, 234, 480, 20,
        "Apply the discount per the number of items ordered", Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::Label, "StaticTextx", 1, "", 40, 262, 290, 22, "Specify the Number to start discounts at", Font::Points, 12,
        0, ctl::TopLeft, nullptr },
    { Kind::EditNum, "discountStartfield", -1, "", 335, 262, 42, 22, "", Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::Label, "StaticText2", -1, "", 385, 262, 110, 22, "in total cost", Font::Points, 12, 0, ctl::TopLeft,
        nullptr },
    { Kind::Label, "StaticTextx", 2, "", 40, 290, 290, 22, "Specify the discount to give", Font::Points, 12, 0,
        ctl::TopLeft, nullptr },
    { Kind::EditNum, "DiscountLevelField", -1, "", 335, 290, 42, 22, "", Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::PopupMenu, "PopupMenu1", -1, "", 385, 290, 111, 22, kUnits, Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::RadioButton, "DiscountType3Button", -1, "", 20, 326, 500, 20,
        "Apply the discount per the number of items ordered (multi-tiered)", Font::Points, 12, 0, ctl::TopLeft,
        nullptr },
    { Kind::Label, "StaticTextx", 13, "", 40, 350, 440, 22, "Enter information for as many tiers as you need",
        Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::Label, "StaticTextx", 6, "", 40, 378, 290, 22, "Bottom Tier- Specify the Number to start at", Font::Points,
        12, 0, ctl::TopLeft, nullptr },
    { Kind::EditNum, "discountStartfield1", -1, "", 335, 378, 42, 22, "", Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::Label, "StaticText3", -1, "", 385, 378, 110, 22, "in total cost", Font::Points, 12, 0, ctl::TopLeft,
        nullptr },
    { Kind::Label, "StaticTextx", 5, "", 40, 406, 290, 22, "Bottom Tier - Specify the discount to give", Font::Points,
        12, 0, ctl::TopLeft, nullptr },
    { Kind::EditNum, "DiscountLevelField1", -1, "", 335, 406, 42, 22, "", Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::PopupMenu, "PopupMenu2", -1, "", 385, 406, 111, 22, kUnits, Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::Label, "StaticTextx", 8, "", 40, 440, 290, 22, "Middle Tier- Specify the Number to start at", Font::Points,
        12, 0, ctl::TopLeft, nullptr },
    { Kind::EditNum, "discountStartfield2", -1, "", 335, 440, 42, 22, "", Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::Label, "StaticText4", -1, "", 385, 440, 110, 22, "in total cost", Font::Points, 12, 0, ctl::TopLeft,
        nullptr },
    { Kind::Label, "StaticTextx", 7, "", 40, 468, 290, 22, "Middle Tier- Specify the discount to give", Font::Points,
        12, 0, ctl::TopLeft, nullptr },
    { Kind::EditNum, "DiscountLevelField2", -1, "", 335, 468, 42, 22, "", Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::PopupMenu, "PopupMenu3", -1, "", 385, 468, 111, 22, kUnits, Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::Label, "StaticTextx", 10, "", 40, 502, 290, 22, "Top Tier- Specify the Number to start at", Font::Points,
        12, 0, ctl::TopLeft, nullptr },
    { Kind::EditNum, "discountStartfield3", -1, "", 335, 502, 42, 22, "", Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::Label, "StaticText5", -1, "", 385, 502, 110, 22, "in total cost", Font::Points, 12, 0, ctl::TopLeft,
        nullptr },
    { Kind::Label, "StaticTextx", 9, "", 40, 530, 290, 22, "Top Tier- Specify the discount to give", Font::Points, 12,
        0, ctl::TopLeft, nullptr },
    { Kind::EditNum, "DiscountLevelField3", -1, "", 335, 530, 42, 22, "", Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::PopupMenu, "PopupMenu4", -1, "", 385, 530, 111, 22, kUnits, Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::PushButton, "PushButton1", -1, "", 20, 562, 90, 26, "Cancel", Font::Points, 12, 0, ctl::TopLeft, nullptr },
    { Kind::PushButton, "SaveButton", -1, "", 430, 562, 90, 26, "Save", Font::Points, 12, ctl::DefaultButton,
        ctl::TopLeft, nullptr },
};

// In the order in which the window opens and saves them; the kinds 1, 2, 3 in that order, so that where the
// stored settings mark more than one kind the last one shows.
const settings::Binding kBindings[] = {
    { "DiscountBox", &shoppingcart.Discount, settings::Link::Check },
    { "DiscountType1button", &shoppingcart.DiscountType1, settings::Link::Check },
    { "DiscountType2Button", &shoppingcart.DiscountType2, settings::Link::Check },
    { "discountStartfield", &shoppingcart.Discountstart, settings::Link::Text },
    { "DiscountLevelField", &shoppingcart.DiscountLevel, settings::Link::Text },
    { "DiscountCheckoutTextfield", &shoppingcart.DiscountCheckoutText, settings::Link::Text },
    { "DiscountPopTextField", &shoppingcart.DiscountPopText, settings::Link::Text },
    { "PopupMenu1", &shoppingcart.DiscountUnit, settings::Link::Index },
    { "DiscountType3Button", &shoppingcart.DiscountType3, settings::Link::Check },
    { "discountStartfield1", &shoppingcart.discountstart1, settings::Link::Text },
    { "DiscountLevelField1", &shoppingcart.DiscountLevel1, settings::Link::Text },
    { "PopupMenu2", &shoppingcart.DiscountUnit1, settings::Link::Index },
    { "discountStartfield2", &shoppingcart.discountstart2, settings::Link::Text },
    { "DiscountLevelField2", &shoppingcart.DiscountLevel2, settings::Link::Text },
    { "PopupMenu3", &shoppingcart.DiscountUnit2, settings::Link::Index },
    { "discountStartfield3", &shoppingcart.discountstart3, settings::Link::Text },
    { "DiscountLevelField3", &shoppingcart.DiscountLevel3, settings::Link::Text },
    { "PopupMenu4", &shoppingcart.DiscountUnit3, settings::Link::Index },
};

// What "Enable Discounts" and the kind chosen enable. While discounts are off every discount control is greyed out;
// while they are on, the kinds and the two texts are enabled, and of the rows only those of the kind chosen.
const char* const kAnyKind[] = { "DiscountType1button", "DiscountType2Button", "DiscountType3Button", "StaticTextx(3)",
    "DiscountCheckoutTextfield", "StaticTextx(4)", "DiscountPopTextField" };
// Kinds 1 and 2 share this one threshold and discount. A number in brackets picks one of several
// controls with the same name: "StaticTextx(1)" is the StaticTextx row whose index in kControls is
// 1, while rows with index -1 go by the bare name.
const char* const kSingleLevel[]
    = { "StaticTextx(1)", "discountStartfield", "StaticText2", "StaticTextx(2)", "DiscountLevelField", "PopupMenu1" };
// The heading, then six controls for each tier: the label, field and unit text of its threshold,
// and the label, field and menu of its discount. That makes 1 + 3 * 6 = 19 keys, and a control
// added to a tier must be added here too, or it stays enabled when the tiers do not apply.
const char* const kTiers[] = { "StaticTextx(13)", "StaticTextx(6)", "discountStartfield1", "StaticText3",
    "StaticTextx(5)", "DiscountLevelField1", "PopupMenu2", "StaticTextx(8)", "discountStartfield2", "StaticText4",
    "StaticTextx(7)", "DiscountLevelField2", "PopupMenu3", "StaticTextx(10)", "discountStartfield3", "StaticText5",
    "StaticTextx(9)", "DiscountLevelField3", "PopupMenu4" };

// Remembers the open window between calls. Since QPointer clears itself when its object is
// destroyed, closing the window needs no code here to reset it.
QPointer<DiscountWin>& theWindow()
{
    static QPointer<DiscountWin> window;
    return window;
}

} // namespace

// Builds, binds, fetches and connects before loading. The members fetched below are used by
// SetEnabled, so none of its signals may be connected, nor the method called, before they are set.
DiscountWin::DiscountWin(QWidget* parent)
    : SettingsWindow(QStringLiteral("DiscountWin"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    // The small least size only limits how far the user can shrink the window; the resize that
    // follows gives the opening size. That has room for the lowest controls, the two buttons,
    // which end at 562 + 26 = 588 of 597.
    setUpWindow(QStringLiteral("Discount Configuration"), Sizing::Least, QSize(64, 64));
    resize(540, 597);

    // No callback for custom widgets is passed, as the table has no row of kind Custom.
    const ctl::Controls controls = ctl::buildControls(this, kControls, int(std::size(kControls)));
    keepControlsWhole(*this);
    // Binding comes before form().load() further down, which can fill only the controls that the
    // form already knows.
    installForm(controls).bind(kBindings);

    // The type asked for has to suit the row's kind: EditNum and PlainLine rows are fetched as
    // QLineEdit, PopupMenu rows as QComboBox, and the PlainText row as QPlainTextEdit.
    DiscountBox = controls.get<QCheckBox>(QStringLiteral("DiscountBox"));
    DiscountCheckoutTextfield = controls.get<QLineEdit>(QStringLiteral("DiscountCheckoutTextfield"));
    DiscountPopTextField = controls.get<QPlainTextEdit>(QStringLiteral("DiscountPopTextField"));
    DiscountType1button = controls.get<QRadioButton>(QStringLiteral("DiscountType1button"));
    DiscountType2Button = controls.get<QRadioButton>(QStringLiteral("DiscountType2Button"));
    DiscountType3Button = controls.get<QRadioButton>(QStringLiteral("DiscountType3Button"));
    discountStartfield = controls.get<QLineEdit>(QStringLiteral("discountStartfield"));
    DiscountLevelField = controls.get<QLineEdit>(QStringLiteral("DiscountLevelField"));
    PopupMenu1 = controls.get<QComboBox>(QStringLiteral("PopupMenu1"));
    discountStartfield1 = controls.get<QLineEdit>(QStringLiteral("discountStartfield1"));
    DiscountLevelField1 = controls.get<QLineEdit>(QStringLiteral("DiscountLevelField1"));
    PopupMenu2 = controls.get<QComboBox>(QStringLiteral("PopupMenu2"));
    discountStartfield2 = controls.get<QLineEdit>(QStringLiteral("discountStartfield2"));
    DiscountLevelField2 = controls.get<QLineEdit>(QStringLiteral("DiscountLevelField2"));
    PopupMenu3 = controls.get<QComboBox>(QStringLiteral("PopupMenu3"));
    discountStartfield3 = controls.get<QLineEdit>(QStringLiteral("discountStartfield3"));
    DiscountLevelField3 = controls.get<QLineEdit>(QStringLiteral("DiscountLevelField3"));
    PopupMenu4 = controls.get<QComboBox>(QStringLiteral("PopupMenu4"));
    PushButton1 = controls.get<QPushButton>(QStringLiteral("PushButton1"));
    SaveButton = controls.get<QPushButton>(QStringLiteral("SaveButton"));
    connect(PushButton1, &QPushButton::clicked, this, &DiscountWin::PushButton1_Action);
    connect(SaveButton, &QPushButton::clicked, this, &DiscountWin::SaveButton_Action);
    // Listening to toggled and not to clicked also catches changes made by code, such as loading.
    // Picking another kind fires it twice, for the button that goes off and the one that goes on;
    // this does no harm, because SetEnabled works everything out anew from the present state.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*> {
             DiscountBox, DiscountType1button, DiscountType2Button, DiscountType3Button })
        connect(b, &QAbstractButton::toggled, this, &DiscountWin::SetEnabled);

    // Loading alone is not enough to set the greying: toggled fires only when a state changes. If
    // discounts are stored as off, the box is already unchecked, nothing fires, and the rows would
    // stay enabled without the call that follows.
    form().load();
    SetEnabled();
}

// Derives the state of every listed control from two buttons, keeping no memory of earlier calls,
// so it may run at any time once the controls exist. With discounts on and kind 3 chosen, on and
// tiers are both true: the kinds and texts are enabled, the single level is greyed out and the
// tiers are enabled. With the box unchecked all three groups are off, whatever the kind.
void DiscountWin::SetEnabled()
{
    const bool on = DiscountBox->isChecked();
    const bool tiers = DiscountType3Button->isChecked();
    // Generic because the three key lists are arrays of different lengths; taking them by
    // reference keeps the length, which the loop needs.
    const auto enable = [this](const auto& keys, bool enabled) {
        // The control found is used without a test for null, so each key must match a row of
        // kControls, index included. A misspelt key would fail here as soon as the window opens.
        for (const char* key : keys)
            form().control(QString::fromLatin1(key))->setEnabled(enabled);
    };
    enable(kAnyKind, on);
    // The two conditions exclude each other, so at most one of these groups is enabled. Greyed
    // fields keep their contents, and switching between kinds loses no numbers.
    enable(kSingleLevel, on && !tiers);
    enable(kTiers, on && tiers);
}

// The window is created without a parent, and only if showOnly finds none to reuse in theWindow().
DiscountWin& DiscountWin::showWindow()
{
    return SettingsWindow::showOnly(theWindow(), [] { return new DiscountWin; });
}

// Returns null when the window is not open; it never opens one.
DiscountWin* DiscountWin::instanceIfOpen()
{
    return theWindow().data();
}

// Leaves through the base class without reaching storeSettings, so the values in shoppingcart stay
// as they were.
void DiscountWin::PushButton1_Action()
{
    discard();
}

// Closing and storing are left to the base class; what is particular to this window is in
// storeSettings.
void DiscountWin::SaveButton_Action()
{
    save();
}

// Adds the three kinds to what the base class stores. Suppose the project marks both kind 1 and
// kind 2: the window shows kind 2, the last one loaded, and saving writes false, true, false even
// if the user touched only a text.
void DiscountWin::storeSettings()
{
    // Goes first so that the assignments below have the last word on the three kinds, which are
    // also in kBindings.
    SettingsWindow::storeSettings();
    // The three kinds are one choice: what the window shows is stored for all three, so settings that marked more
    // than one kind keep only the one shown.
    shoppingcart.DiscountType1 = DiscountType1button->isChecked();
    shoppingcart.DiscountType2 = DiscountType2Button->isChecked();
    shoppingcart.DiscountType3 = DiscountType3Button->isChecked();
}

/*
 * Builds one settings window from two tables: kControls places the widgets, and kBindings ties the
 * editable ones to members of shoppingcart. The constructor turns the rows into widgets, wires the
 * hover help and the two buttons, then binds the form and loads it. Tables and constructor meet
 * through control names, so a renamed control has to change wherever its name is written. Two free
 * functions give other code the window, one as a reference and one as a pointer.
 */
#include "settingsui/MainIndexWin.h"

#include "model/ShoppingCart.h"
#include "settingsui/WindowInstance.h"
#include "settingsui/WindowParts.h"

#include <QLabel>
#include <QPushButton>

namespace {

using ctl::Font;
using ctl::Kind;

// StaticTextx is used for several labels, so those rows carry the indexes 0 to 2; a name used once
// takes -1.
const ctl::Row kControls[] = {
    { Kind::Label, "StaticTextx", 0, "", 20, 5, 585, 27,
        "This text will only show up on the main index page for your site (output folder / index.html).", Font::Small,
        0, ctl::WordWrap, 0, nullptr },
    { Kind::Label, "StaticTextx", 1, "", 20, 38, 356, 15,
        "Above Table Text (this text will go above the category table) ", Font::Small, 0, 0, 0, nullptr },
    { Kind::CheckBox, "AboveBox", -1, "", 380, 36, 230, 17, "Replace Carriage returns with <BR>", Font::Small, 0, 0, 0,
        "This is above text includes HTML formatting (Kestrix will not also format)" },
    { Kind::CheckBox, "aboveBox2", -1, "", 20, 57, 315, 17, "Show the common above text also on this page.",
        Font::Small, 0, 0, 0, nullptr },
    { Kind::EditText, "AboveField", -1, "", 20, 81, 579, 135, "", Font::System, 0, ctl::VScroll, 0,
        "This is text that will go above the category table" },
    { Kind::Label, "StaticTextx", 2, "", 20, 220, 356, 20,
        "Below Table Text (this text will go below the category table) ", Font::Small, 0, 0, 0, nullptr },
    { Kind::CheckBox, "BelowBox", -1, "", 380, 220, 230, 20, "Replace Carriage returns with <BR>", Font::Small, 0, 0, 0,
        "This is below text includes HTML formatting (Kestrix will not also format)" },
    { Kind::CheckBox, "BelowBox2", -1, "", 20, 242, 315, 17, "Show the common below text also on this page.",
        Font::Small, 0, 0, 0, nullptr },
    { Kind::EditText, "BelowField", -1, "", 20, 268, 579, 135, "", Font::System, 0, ctl::VScroll, 0,
        "This is text that will go below the category table" },
    { Kind::PushButton, "CancelButton1", -1, "", 20, 414, 69, 20, "Cancel", Font::System, 0, 0, 0, nullptr },
    { Kind::Label, "MsgText", -1, "", 113, 414, 398, 31, "", Font::Small, 0, ctl::WordWrap, 0, nullptr },
    { Kind::PushButton, "SaveButton1", -1, "", 530, 414, 69, 20, "Save", Font::System, 0, ctl::DefaultButton, 0,
        nullptr },
};

// The names repeat the spelling in kControls, including the small first letter of aboveBox2. Each
// row holds the address of a shoppingcart member, not a copy of its value.
const settings::Binding kBindings[] = {
    { "AboveField", &shoppingcart.EventAboveText, settings::Link::Text },
    { "BelowField", &shoppingcart.EventBelowText, settings::Link::Text },
    { "AboveBox", &shoppingcart.EventAboveHTMLBox, settings::Link::Check },
    { "BelowBox", &shoppingcart.EventBelowHTMLBox, settings::Link::Check },
    { "aboveBox2", &shoppingcart.EventAboveAlsoBox, settings::Link::Check },
    { "BelowBox2", &shoppingcart.EventBelowAlsoBox, settings::Link::Check },
};

} // namespace

MainIndexWin::MainIndexWin()
    : SettingsWindow(QStringLiteral("MainIndexWin"))
{
    setUpWindow(QStringLiteral("Category Configuration Page"), Sizing::Least, QSize(64, 64));
    const ctl::Controls controls = ctl::buildControls(this, kControls, int(std::size(kControls)));
    auto* msgText = controls.get<QLabel>(QStringLiteral("MsgText"));
    showHoverHelp(this, controls, msgText);
    connectSaveAndCancel(this, controls, "SaveButton1", "CancelButton1");
    // The controls must exist before the form can be tied to them, and load follows bind so that
    // there are fields to fill.
    installForm(controls).bind(kBindings);
    form().load();
    // The layout reaches 610 across (380 + 230) and 445 down (414 + 31), so 619 by 454 leaves 9
    // pixels free at the right and at the bottom.
    restoreSize(QSize(619, 454));
}

MainIndexWin& mainIndexWin()
{
    return windowInstance<MainIndexWin>();
}

// Callers get a pointer here and a reference from mainIndexWin, so they have to test this result
// for null before using it.
MainIndexWin* mainIndexWinIfOpen()
{
    return openWindowOf<MainIndexWin>();
}

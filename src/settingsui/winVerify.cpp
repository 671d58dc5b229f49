/*
 * Shows a check box for each entry of RequiredFields::kFields and a line for the prompt, and turns
 * them into the script kept in prefs.JSVerify. The constructor builds the controls from a table of
 * rows and then fills them: loadBoxes reads the ticks back out of the script and the prompt out of
 * shoppingcart. storeSettings goes the other way, and makes a new script only after an edit. Both
 * walk kFields by index, so element i of a Choice belongs to field i.
 */
#include "settingsui/winVerify.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "settingsui/WindowInstance.h"
#include "settingsui/WindowParts.h"
#include "sitekit/RequiredFields.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

namespace {

using ctl::Font;
using ctl::Kind;

// Where each box of the field table stands: the billing boxes in the left column, the card and shipping boxes
// in the right one.
const char* const kLeftColumn[] = { "BNamebox", "BAddressBox", "BCityBox", "BStateBox", "BZipBox", "BCountryBox",
    "BPhoneBox", "BFaxBox", "Bemailbox", "BCompanyBox" };
// loadBoxes and storeSettings look up a check box for each name in kFields, so a field added there
// needs its name in one of the two columns. controlRows counts to ten in both.
const char* const kRightColumn[] = { "CCnumber", "CCdate", "NameBox", "AddressBox", "CityBox", "StateBox", "ZipBox",
    "CountryBox", "PhoneBox", "FaxBox" };

std::vector<ctl::Row> controlRows()
{
    std::vector<ctl::Row> rows = {
        { Kind::Label, "StaticText1", -1, "", 10, 8, 396, 34,
            "On Submit Require the following (any checked items viewers will have to enter before they can submit "
            "their order) :",
            Font::System, 0, ctl::WordWrap, 0, nullptr },
    };
    // A box name that kFields lacks gets an empty caption.
    const auto caption = [](const char* box) {
        for (const RequiredFields::Field& f : RequiredFields::kFields) {
            if (qstrcmp(f.box, box) == 0)
                return f.caption;
        }
        return "";
    };
    // Rows stand 23 pixels apart: the last, i = 9, starts at 48 + 207 = 255 and ends at 275, just
    // above the group box at 280.
    for (int i = 0; i < 10; ++i) {
        rows.push_back({ Kind::CheckBox, kLeftColumn[i], -1, "", 20, 48 + 23 * i, 180, 20, caption(kLeftColumn[i]),
            Font::System, 0, 0, 0, nullptr });
        rows.push_back({ Kind::CheckBox, kRightColumn[i], -1, "", 215, 48 + 23 * i, 190, 20, caption(kRightColumn[i]),
            Font::System, 0, 0, 0, nullptr });
    }
    // Controls inside GroupBox1 still give window positions: the prompt line at 328 lies within
    // the group, which spans 280 to 358.
    const ctl::Row rest[] = {
        { Kind::GroupBox, "GroupBox1", -1, "", 10, 280, 396, 78, "Message to user", Font::System, 0, 0, 0, nullptr },
        { Kind::Label, "StaticText2", -1, "GroupBox1", 20, 298, 376, 28,
            "This is the text for the user prompt. The part of the form that needs to be filled is appended to the end "
            "of your message.",
            Font::Small, 0, ctl::WordWrap, 0, nullptr },
        { Kind::PlainLine, "EditField1", -1, "GroupBox1", 20, 328, 376, 22, "", Font::System, 0, 0, 0, nullptr },
        { Kind::PushButton, "CancelButton1", -1, "", 10, 364, 69, 20, "Cancel", Font::System, 0, 0, 0, nullptr },
        { Kind::PushButton, "SaveButton1", -1, "", 337, 364, 69, 20, "Save", Font::System, 0, ctl::DefaultButton, 0,
            nullptr },
    };
    rows.insert(rows.end(), std::begin(rest), std::end(rest));
    return rows;
}

} // namespace

winVerify::winVerify()
    : SettingsWindow(QStringLiteral("winVerify"))
{
    setUpWindow(QStringLiteral("Verify on Submit"), Sizing::Least, QSize(64, 64));
    const std::vector<ctl::Row> rows = controlRows();
    const ctl::Controls controls = ctl::buildControlsAt(this, QPoint(0, 0), rows.data(), int(rows.size()));
    connectSaveAndCancel(this, controls, "SaveButton1", "CancelButton1");
    // loadBoxes reaches the controls through form(), so the form is installed first.
    installForm(controls);
    loadBoxes();
    restoreSize(QSize(416, 392));
}

void winVerify::loadBoxes()
{
    const RequiredFields::Choice chosen = RequiredFields::requiredIn(prefs.JSVerify);
    for (size_t i = 0; i < RequiredFields::kFields.size(); ++i) {
        const QString box = QString::fromLatin1(RequiredFields::kFields[i].box);
        // A box with an unsaved edit keeps it, which matters when settingsStoredElsewhere reloads
        // an open window.
        if (!form().changed(box)) {
            form().get<QCheckBox>(box)->setChecked(chosen[i]);
            form().track(box, settings::Link::Check);
        }
    }
    if (!form().changed(QStringLiteral("EditField1"))) {
        form().get<QLineEdit>(QStringLiteral("EditField1"))->setText(shoppingcart.JSMessageToUser);
        form().track(QStringLiteral("EditField1"), settings::Link::Text);
    }
}

void winVerify::storeSettings()
{
    bool changed = form().changed(QStringLiteral("EditField1"));
    RequiredFields::Choice chosen;
    // Each box is read even after a change is found, because the script is built from the whole
    // choice.
    for (size_t i = 0; i < RequiredFields::kFields.size(); ++i) {
        const QString box = QString::fromLatin1(RequiredFields::kFields[i].box);
        chosen[i] = form().get<QCheckBox>(box)->isChecked();
        changed = changed || form().changed(box);
    }
    if (!changed)
        return;
    // The prompt is stored before the script is made, since the script takes its words from
    // shoppingcart. If only a box changed, the stored prompt is used again.
    if (form().changed(QStringLiteral("EditField1")))
        shoppingcart.JSMessageToUser
            = RequiredFields::cleanPrompt(form().get<QLineEdit>(QStringLiteral("EditField1"))->text());
    prefs.JSVerify
        = RequiredFields::script(liveProject(), chosen, shoppingcart.JSMessageToUser, RequiredFields::Fields::All)
              .text();
}

void winVerify::settingsStoredElsewhere()
{
    loadBoxes();
}

winVerify& winVerifyWindow()
{
    return windowInstance<winVerify>();
}

winVerify* winVerifyIfOpen()
{
    return openWindowOf<winVerify>();
}

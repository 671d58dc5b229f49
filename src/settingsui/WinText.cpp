/*
 * Builds the caption window from three static tables: kColumn lays out the controls, kCaptions
 * ties each edit field to the setting it edits, and kMirror lists the mock-up controls that repeat
 * a field's text. The tables are joined by control name, so a renamed field must change in each
 * table that names it. The constructor builds the controls, binds the form and connects the
 * signals before Event_Open loads the settings, because loading needs the form. From then on each
 * edit of a mirrored field runs mirror(), which rereads the field and pushes its text to the mock
 * pages, while storing is left to the base class's save().
 */
#include "settingsui/WinText.h"

#include "model/Prefs.h"
#include "model/Resources.h"
#include "model/ShoppingCart.h"
#include "settingsui/CaptionMockPages.h"
#include "settingsui/WindowInstance.h"
#include "settingsui/WindowParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>

namespace {

using ctl::Font;
using ctl::Kind;

// A caption field of the left column: small system font, 100 x 18 unless given.
constexpr ctl::Row field(
    const char* name, const char* parent, int x, int y, const char* text, int width = 100, const char* help = nullptr)
{
    // The row has no index (-1), so the field's key is its bare name, whereas indexed controls are
    // looked up as ctl::key(name, index).
    return { Kind::EditLine, name, -1, parent, x, y, width, 18, text, Font::Small, 0, 0, 0, help };
}

// Positions are measured from the window, not from the group box named as parent: the "Proceed to
// Checkout" field at y 279 lies inside GroupBoxx(2), which covers y 177 to 303, although that box
// is just 126 high. When moving a box, move its fields as well. The index of a RadioSelect row is
// also the page number it shows, so these rows and the mock pages must keep the same order.
const ctl::Row kColumn[] = {
    { Kind::Label, "StaticText1", -1, "", 19, 4, 349, 20, "Enter the caption that you wish to show up on your Shoplet",
        Font::Points, 11, 0, 0, nullptr },
    { Kind::GroupBox, "GroupBoxx", 0, "", 13, 31, 345, 46, "Order Page", Font::Points, 11, 0, 0, nullptr },
    field("TextIndexClickField", "GroupBoxx(0)", 26, 52, "Click on images to view full size image.", 321,
        "This tag is on the index page and is only needed if images are used"),
    { Kind::GroupBox, "GroupBoxx", 1, "", 13, 87, 345, 89, "Product Titles", Font::Points, 11, 0, 0, nullptr },
    field("ftitle1field", "GroupBoxx(1)", 22, 106, "Product"),
    field("ftitle2field", "GroupBoxx(1)", 130, 106, "Description"),
    field("ftitle3field", "GroupBoxx(1)", 240, 106, "Cost"),
    field("ftitle6field", "GroupBoxx(1)", 22, 128, "Shipping Cost"),
    field("ftitle4field", "GroupBoxx(1)", 130, 128, "Quantity"),
    field("ftitle5field", "GroupBoxx(1)", 240, 128, "Total Cost"),
    field("DeleteTitleField", "GroupBoxx(1)", 22, 150, "Delete"),
    { Kind::GroupBox, "GroupBoxx", 2, "", 13, 177, 345, 126, "Common", Font::Points, 11, 0, 0, nullptr },
    field("TextPreviousField", "GroupBoxx(2)", 22, 200, "Previous"),
    field("TextNextField", "GroupBoxx(2)", 130, 200, "Next"),
    field("TextSalesTaxField", "GroupBoxx(2)", 22, 226, "Sales Tax"),
    field("TextShipTotalField", "GroupBoxx(2)", 130, 226, "Shipping Total:", 100, "This is the shipping total"),
    field("TextTotalField", "GroupBoxx(2)", 240, 226, "Total Cost", 100,
        "This is the total cost of the item (including shipping and tax)"),
    field("TextViewCartField", "GroupBoxx(2)", 22, 253, "View Cart", 100,
        "This is the tag that is the link to the view cart page"),
    field("TextViewIndexField", "GroupBoxx(2)", 130, 253, "View order page", 100,
        "The is the tag for the link back to the index page"),
    field("TextViewAlbumField", "GroupBoxx(2)", 240, 253, "View Album"),
    field("TextCheckoutField", "GroupBoxx(2)", 22, 279, "Proceed to Checkout", 208,
        "This is the tag for the links to the checkout page"),
    field("TextViewEventField", "GroupBoxx(2)", 240, 279, "View Event"),
    { Kind::GroupBox, "GroupBoxx", 3, "", 13, 305, 344, 66, "Cart Buttons", Font::Points, 12, 0, 0, nullptr },
    field("TextCartChangefield", "GroupBoxx(3)", 22, 324, "Change"),
    field("textcartdeletefield", "GroupBoxx(3)", 130, 324, "Delete"),
    field("textcartemptycartfield", "GroupBoxx(3)", 240, 324, "Empty Cart"),
    field("textcartAddtocartfield", "GroupBoxx(3)", 22, 346, "Add to Cart"),
    field("textcartsubmitfield", "GroupBoxx(3)", 130, 346, "Submit"),
    { Kind::EditText, "TextCheckOutDescField", -1, "", 10, 376, 348, 50,
        "The items you selected are displayed below. If you are happy with this selection then please enter your "
        "personal details and submit the form below. If you wish to make changes then go back to the Order Form enter "
        "new values.\r",
        Font::Small, 0, ctl::VScroll, 0, "This is the comment at the top of the checkout page" },
    { Kind::EditLine, "TextCommentsField", -1, "", 9, 431, 348, 22, "Please Enter any comments about this site below",
        Font::Small, 0, 0, 0, "This is the tag for any comments and will be found on the comments field" },
    { Kind::Label, "MsgText", -1, "", 18, 457, 332, 40, "Move the mouse over any text for a description", Font::Points,
        10, ctl::WordWrap, 0, nullptr },
    { Kind::PushButton, "CancelButton1", -1, "", 19, 501, 69, 20, "Cancel", Font::Points, 12, 0, 0,
        "This will cancel any changes to the tags and return you to the main window" },
    { Kind::PushButton, "SaveButton1", -1, "", 289, 501, 69, 20, "Save", Font::Points, 12, ctl::DefaultButton, 0,
        "This will save any changes and return you to the main window" },
    { Kind::RadioButton, "RadioSelect", 0, "", 375, 4, 58, 20, "Index", Font::Points, 10, ctl::Checked, 0, nullptr },
    { Kind::RadioButton, "RadioSelect", 1, "", 439, 4, 58, 20, "Order", Font::Points, 10, 0, 0, nullptr },
    { Kind::RadioButton, "RadioSelect", 2, "", 503, 4, 58, 20, "Album", Font::Points, 10, 0, 0, nullptr },
    { Kind::RadioButton, "RadioSelect", 3, "", 567, 4, 74, 20, "View Cart", Font::Points, 10, 0, 0, nullptr },
    { Kind::RadioButton, "RadioSelect", 4, "", 642, 5, 74, 19, "Shipping", Font::Points, 10, 0, 0, nullptr },
    { Kind::RadioButton, "RadioSelect", 5, "", 717, 5, 73, 19, "Checkout", Font::Points, 10, 0, 0, nullptr },
};

// Which setting each caption field edits.
QString* deleteTitle()
{
    // This setting is reached through a function, not by an address as the prefs captions are. The
    // table therefore holds the function's address, and cartLinkedSettings() is not called while
    // the static tables are being set up.
    return cartLinkedSettings().DeleteTitle;
}

// Each edit field of kColumn has one row here, 25 in all. Field and setting names do not always
// match: TextSalesTaxField edits SalesTitle and TextViewAlbumField edits TextAlbumLink, so pair
// them by this table and not by name.
const settings::Binding kCaptions[] = {
    { "TextIndexClickField", &prefs.TextindexClick, settings::Link::Text },
    { "ftitle1field", &prefs.title1field, settings::Link::Text },
    { "ftitle2field", &prefs.title2field, settings::Link::Text },
    { "ftitle3field", &prefs.title3field, settings::Link::Text },
    { "ftitle4field", &prefs.title4field, settings::Link::Text },
    { "ftitle5field", &prefs.title5field, settings::Link::Text },
    { "ftitle6field", &prefs.title6field, settings::Link::Text },
    { "DeleteTitleField", &deleteTitle, settings::Link::Text },
    { "TextPreviousField", &prefs.TextPrevious, settings::Link::Text },
    { "TextNextField", &prefs.TextNext, settings::Link::Text },
    { "TextSalesTaxField", &prefs.SalesTitle, settings::Link::Text },
    { "TextShipTotalField", &prefs.TextShipTotal, settings::Link::Text },
    { "TextTotalField", &prefs.TextTotal, settings::Link::Text },
    { "TextViewCartField", &prefs.TextViewCart, settings::Link::Text },
    { "TextViewIndexField", &prefs.TextViewIndex, settings::Link::Text },
    { "TextCheckoutField", &prefs.TextCheckout, settings::Link::Text },
    { "TextViewAlbumField", &prefs.TextAlbumLink, settings::Link::Text },
    { "TextViewEventField", &prefs.TextEventLink, settings::Link::Text },
    { "TextCartChangefield", &prefs.textcartChange, settings::Link::Text },
    { "textcartdeletefield", &prefs.textcartdelete, settings::Link::Text },
    { "textcartemptycartfield", &prefs.textcartemptycart, settings::Link::Text },
    { "textcartAddtocartfield", &prefs.textcartAddtocart, settings::Link::Text },
    { "textcartsubmitfield", &prefs.textcartsubmit, settings::Link::Text },
    { "TextCheckOutDescField", &prefs.TextCheckOutDesc, settings::Link::Text },
    { "TextCommentsField", &prefs.TextComments, settings::Link::Text },
};

// The mock-up: each mirrored caption field and the mock controls that show it, on every page that shows it.
struct Mirror {
    // Must equal the field's name in kColumn, including its case, since the lookups compare
    // exactly: "TextCartChangefield" but "textcartdeletefield".
    const char* field;
    // Six is the longest list in use (TextViewIndexField and the cart's change and delete
    // captions). A seventh target does not compile until the array is made larger.
    std::array<const char*, 6> targets; // unused places stay null
};
// Six captions have no row, among them TextPreviousField, TextNextField and TextCommentsField:
// they are edited and bound like the rest, but typing in them changes nothing on the mock pages.
const Mirror kMirror[] = {
    { "TextViewCartField", { "PushButton6", "PushButton3" } },
    { "TextCheckoutField", { "PushButton7", "PushButton4", "PushButton8", "PushButton16" } },
    { "TextViewIndexField",
        { "StaticText6", "StaticText10", "PushButton2", "PushButton23", "PushButton24", "PushButton25" } },
    { "TextViewAlbumField", { "StaticText5", "StaticText9" } },
    { "TextViewEventField", { "PushButton5", "PushButton1" } },
    { "ftitle1field", { "StaticText19", "StaticText55", "StaticText103", "StaticText77" } },
    { "ftitle2field", { "StaticText20", "StaticText56", "StaticText104", "StaticText78" } },
    { "ftitle3field", { "StaticText21", "StaticText57", "StaticText105", "StaticText79" } },
    { "ftitle4field", { "StaticText22", "StaticText58", "StaticText106", "StaticText80" } },
    { "ftitle5field", { "StaticText23", "StaticText59", "StaticText107", "StaticText81" } },
    { "TextSalesTaxField", { "StaticText53", "StaticText63", "StaticText111", "StaticText85" } },
    { "TextTotalField", { "StaticText52", "StaticText62", "StaticText126", "StaticText128" } },
    { "TextShipTotalField", { "StaticText130", "StaticText110", "StaticText84" } },
    { "TextCheckOutDescField", { "StaticText131" } },
    { "TextCartChangefield",
        { "PushButton9", "PushButton10", "PushButton11", "PushButton17", "PushButton18", "PushButton19" } },
    { "textcartdeletefield",
        { "PushButton13", "PushButton14", "PushButton15", "PushButton20", "PushButton21", "PushButton22" } },
    { "textcartemptycartfield", { "PushButton26", "PushButton27" } },
    { "textcartsubmitfield", { "PushButton12" } },
    { "DeleteTitleField", { "DeleteTitleText", "StaticText124" } },
};

// The checkout introduction is a multi-line field and the other captions are single-line, so both
// kinds are tried. A null pointer fails both casts and gives an empty string, as does a widget of
// another type.
QString textOf(const QWidget* w)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return line->text();
    if (const auto* area = qobject_cast<const QPlainTextEdit*>(w))
        return area->toPlainText();
    return {};
}

} // namespace

// Searches the table row by row and keeps the order of its targets, skipping the null places. For
// TextViewCartField it returns PushButton6 and PushButton3. A field without a row gives an empty
// list, which makes mirror() do nothing for it.
QStringList WinText::mirrorTargets(const QString& field)
{
    for (const Mirror& m : kMirror) {
        if (field == QLatin1String(m.field)) {
            QStringList list;
            for (const char* t : m.targets) {
                if (t)
                    list << QString::fromLatin1(t);
            }
            return list;
        }
    }
    return {};
}

// Gives the field names in table order, each of which has at least one target in mirrorTargets().
QStringList WinText::mirroredFields()
{
    QStringList list;
    for (const auto& entry : kMirror)
        list << QString::fromLatin1(entry.field);
    return list;
}

WinText::WinText()
    : SettingsWindow(QStringLiteral("WinText"))
{
    // No close box: the window is left through Save or Cancel; a close by the window manager is Cancel.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);
    setUpWindow(QStringLiteral("Configure HTML  Text"), Sizing::Fixed, QSize(790, 536));

    const ctl::Controls controls = ctl::buildControlsAt(this, QPoint(0, 0), kColumn);
    // The panel sits to the right of the caption column and has to exist before Event_Open, which
    // sets its logo and page.
    PagePanel1 = new CaptionMockPages(this);
    PagePanel1->setGeometry(CaptionMockPages::kLeft, CaptionMockPages::kTop, 392, 487);
    // The label that first shows the "Move the mouse" hint doubles as the line where the help
    // texts appear.
    MsgText = controls.get<QLabel>(QStringLiteral("MsgText"));
    showHoverHelp(this, controls, MsgText);

    // The form has to be installed and bound before Event_Open, which finds the radio buttons
    // through form() and then loads the fields.
    installForm(controls).bind(kCaptions);

    // The two editor classes have different textChanged signals, one with the text and one
    // without, so both handlers ignore any argument and let mirror() read the field again. The
    // name is captured by value because the loop variable is gone by the time the signal fires.
    for (const auto& entry : kMirror) {
        const QString name = QString::fromLatin1(entry.field);
        QWidget* w = controls.byKey.value(name);
        if (auto* line = qobject_cast<QLineEdit*>(w))
            connect(line, &QLineEdit::textChanged, this, [this, name] { mirror(name); });
        else if (auto* area = qobject_cast<QPlainTextEdit*>(w))
            connect(area, &QPlainTextEdit::textChanged, this, [this, name] { mirror(name); });
    }
    // The clicked signal comes from the user's choice and not from setChecked(), so a page chosen
    // in code must also be set on the panel in code.
    for (int i = 0; i < 6; ++i) {
        auto* radio = controls.get<QRadioButton>(ctl::key("RadioSelect", i));
        connect(radio, &QRadioButton::clicked, this, &WinText::RadioSelect_Action);
    }
    connect(controls.get<QPushButton>(QStringLiteral("SaveButton1")), &QPushButton::clicked, this,
        &WinText::SaveButton1_Action);
    connect(controls.get<QPushButton>(QStringLiteral("CancelButton1")), &QPushButton::clicked, this,
        &WinText::CancelButton1_Action);
    // Runs last, as it uses the panel, the form and the connections made above.
    Event_Open();
}

// Puts the new window into its starting state. The steps rely on each other: the logo and page
// need the panel, and the mock texts are copied after the fields have been loaded.
void WinText::Event_Open()
{
    placeOverMainWindow(*this);
    PagePanel1->setLogo(wcreated3());
    // PushButton1 is one of the two targets of TextViewEventField; it stays in the table and still
    // receives the text while hidden.
    PagePanel1->target(QStringLiteral("PushButton1"))->hide();
    // kColumn builds button 0 checked. Checking button 1 clears it, since sibling radio buttons
    // exclude each other, so the check does not stay on the button hidden below, where
    // RadioSelect_Action would find it first.
    form().get<QRadioButton>(ctl::key("RadioSelect", 1))->setChecked(true);
    PagePanel1->setCurrentIndex(1);
    form().get<QRadioButton>(ctl::key("RadioSelect", 0))->hide();
    form().load();
    // Loading emits no textChanged for a field whose text stays the same, so each mirrored field
    // is copied once here to make the mock pages agree from the start.
    for (const auto& entry : kMirror)
        mirror(QString::fromLatin1(entry.field));
}

// Copies one way, from field to mock-up. An emptied field clears its mock controls too, as the
// empty text is passed on like any other.
void WinText::mirror(const QString& field)
{
    const QString text = textOf(form().control(field));
    for (const QString& target : mirrorTargets(field))
        PagePanel1->setTargetText(target, text);
}

// By the time clicked arrives the new button is already checked, so the first checked index is the
// page to show: choosing "Checkout", button 5, shows page 5. If none is checked the page stays as
// it is.
void WinText::RadioSelect_Action()
{
    for (int i = 0; i < 6; ++i) {
        if (form().get<QRadioButton>(ctl::key("RadioSelect", i))->isChecked()) {
            PagePanel1->setCurrentIndex(i);
            return;
        }
    }
}

// The base class goes first so that the copies are taken from the fields as it leaves them. The
// explicit pass also covers fields that emitted no change signal.
void WinText::settingsStoredElsewhere()
{
    SettingsWindow::settingsStoredElsewhere();
    for (const auto& entry : kMirror)
        mirror(QString::fromLatin1(entry.field));
}

// The window deletes itself after closing, so don't keep the reference; call again, and a closed
// window is replaced by a new one.
WinText& winText()
{
    return windowInstance<WinText>();
}

// Never creates a window, and gives nullptr as well for one that has closed but is not yet
// deleted.
WinText* winTextIfOpen()
{
    return openWindowOf<WinText>();
}

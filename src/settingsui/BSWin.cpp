/*
 * Lays out the billing and shipping options from index-based tables and ties every switch and
 * caption to the project's settings. The same index runs through places, captions, help texts,
 * control keys and stored arrays, so the tables have to stay in step. The constructor builds the
 * controls, attaches the hover help, binds and loads the form, and only then lays the switches of
 * an open site properties window over the loaded ones. Check boxes are bound to prefs and texts to
 * shoppingcart. The help line is driven by an event filter that reads its rules from properties
 * set on the controls.
 */
#include "settingsui/BSWin.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "settingsui/WindowInstance.h"
#include "settingsui/WindowParts.h"
#include "widgets/WindowSeams.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <vector>

namespace {

using ctl::Font;
using ctl::Kind;

// Places count from the window's corner, not from the group box a control belongs to: the shipping
// boxes reach y = 420 although their group is only 125 high and starts at 322.
struct Place {
    int x, y;
};

// Billing box i and its caption field (no caption field for 0), with the field's layout text.
// Four columns; the third is wider, so that "American Express" shows whole.
const Place kBillingBox[20] = { { 33, 30 }, { 54, 57 }, { 183, 57 }, { 313, 57 }, { 456, 57 }, { 54, 82 }, { 183, 82 },
    { 313, 82 }, { 456, 82 }, { 54, 108 }, { 54, 133 }, { 183, 133 }, { 313, 133 }, { 456, 133 }, { 54, 159 },
    { 183, 159 }, { 313, 159 }, { 456, 159 }, { 183, 107 }, { 54, 184 } };
// Entry 0 is only a filler that keeps the indexes equal to those of the boxes. The order is that
// of the stored switches, not of the screen: 18, Company, stands in the row of 9, Email, and 19
// has a row of its own. Moving a control means changing its place, not its index.
const Place kBillingField[20] = { { 0, 0 }, { 81, 57 }, { 207, 57 }, { 338, 57 }, { 480, 57 }, { 81, 82 }, { 207, 82 },
    { 338, 82 }, { 480, 82 }, { 81, 108 }, { 81, 133 }, { 207, 133 }, { 338, 133 }, { 480, 133 }, { 81, 159 },
    { 207, 159 }, { 338, 159 }, { 480, 159 }, { 207, 108 }, { 81, 185 } };
// The width of a caption field by its column: the third column is the wide one.
int fieldWidth(int x)
{
    // A field at x = 338 ends at 338 + 112 = 450, just before the fourth column's boxes at 456.
    // The fourth column, at 480 + 95 = 575, stays inside the group box, which ends at 580. The
    // shipping fields use the same columns and so the same widths.
    return x == 338 ? 112 : 95;
}
// The null at 0 is not read, because caption fields are only made from index 1 on.
const char* const kBillingCaption[20]
    = { nullptr, "Name", "Address", "City", "State", "Zip", "Country", "Phone", "Fax", "Email", "Visa", "MasterCard",
          "American Express", "Discover", "Checks", "PO", "Cash", "Bank account", "Company", "Credit Card Password" };
// Unlike the captions, this table has a text for index 0, since the "Include" box shows help too.
const char* const kBillingHelp[20] = { "Enable the billing options?", "Enable the billing name option",
    "Enable the billing address option", "Enable the billing city option", "Enable the billing state option",
    "Enable the billing zip option", "Enable the billing country option", "Enable the billing phone option",
    "Enable the billing fax option", "Enable the billing email option", "Enable the billing Credit Card 1 option",
    "Enable the billing Credit Card 2 option", "Enable the billing Credit Card 3 option",
    "Enable the billing Credit Card 4 option", "Enable the billing Checks option", "Enable the billing PO option",
    "Enable the billing Cash option", "Enable the billing bank Account option", "Enable the billing Company option",
    "Enable the billing Credit Card Password option" };
// The gap between box 0 at y = 344 and the next row at 394 leaves room for the "Same as billing
// address" line, which is placed separately at 370.
const Place kShippingBox[9] = { { 33, 344 }, { 54, 394 }, { 183, 396 }, { 313, 396 }, { 456, 396 }, { 54, 418 },
    { 183, 418 }, { 313, 418 }, { 456, 420 } };
const Place kShippingField[9] = { { 0, 0 }, { 81, 395 }, { 207, 395 }, { 338, 395 }, { 480, 395 }, { 81, 419 },
    { 207, 419 }, { 338, 419 }, { 480, 419 } };
const char* const kShippingCaption[9]
    = { nullptr, "Name", "Address", "City", "State", "Zip", "Country", "Phone", "Fax" };

// The controls in creation order: the group boxes first, so they lie beneath what stands in them.
std::vector<ctl::Row> controlRows()
{
    std::vector<ctl::Row> rows = {
        { Kind::GroupBox, "GroupBoxx", 0, "", 20, 7, 560, 314, "Billing Options", Font::System, 0, 0, 0, nullptr },
        { Kind::GroupBox, "GroupBoxx", 1, "", 20, 322, 560, 125, "Shipping Options", Font::System, 0, 0, 0, nullptr },
        { Kind::PushButton, "SaveButton1", -1, "", 511, 453, 69, 20, "Save", Font::System, 0, ctl::DefaultButton, 0,
            nullptr },
        { Kind::PushButton, "CancelButton1", -1, "", 20, 453, 69, 20, "Cancel", Font::System, 0, 0, 0, nullptr },
    };
    // Box 0 is the section's own switch: it carries its text, is 69 wide and starts checked. The
    // others are bare boxes of 22, since their wording stands in the field beside them. Index 19
    // gets a field of 215, which ends at 81 + 215 = 296, just before the hint label at 301.
    for (int i = 0; i < 20; ++i) {
        const bool include = i == 0;
        rows.push_back({ Kind::CheckBox, "fBI", i, "GroupBoxx(0)", kBillingBox[i].x, kBillingBox[i].y,
            include ? 69 : 22, i == 19 ? 20 : 18, include ? "Include" : "", Font::Small, 0,
            include ? unsigned(ctl::Checked) : 0u, 0, nullptr });
        if (i > 0)
            rows.push_back({ Kind::EditLine, "fBIText", i, "GroupBoxx(0)", kBillingField[i].x, kBillingField[i].y,
                i == 19 ? 215 : fieldWidth(kBillingField[i].x), 18, kBillingCaption[i], Font::Small, 0, 0, 0,
                nullptr });
    }
    // The same pattern in the second group box, with no special case for the last index.
    for (int i = 0; i < 9; ++i) {
        const bool include = i == 0;
        rows.push_back(
            { Kind::CheckBox, "fSI", i, "GroupBoxx(1)", kShippingBox[i].x, kShippingBox[i].y, include ? 69 : 22, 18,
                include ? "Include" : "", Font::Small, 0, include ? unsigned(ctl::Checked) : 0u, 0, nullptr });
        if (i > 0)
            rows.push_back({ Kind::EditLine, "fSIText", i, "GroupBoxx(1)", kShippingField[i].x, kShippingField[i].y,
                fieldWidth(kShippingField[i].x), 18, kShippingCaption[i], Font::Small, 0, 0, 0, nullptr });
    }
    // Controls that follow no index pattern, each with its place written out. Index -1 makes the
    // plain name the key, which the bindings and the hover list below rely on.
    const ctl::Row rest[] = {
        { Kind::CheckBox, "fSISameBI", -1, "GroupBoxx(1)", 54, 370, 25, 18, "", Font::Small, 0, 0, 0, nullptr },
        { Kind::EditLine, "fSISameBIText", -1, "GroupBoxx(1)", 81, 371, 275, 18, "Same as billing address", Font::Small,
            0, 0, 0, nullptr },
        { Kind::PlainLine, "fSIHeadText", -1, "GroupBoxx(1)", 104, 343, 138, 18, "Shipping Information", Font::Small, 0,
            0, 0, nullptr },
        { Kind::EditText, "fCCPassText", -1, "GroupBoxx(0)", 81, 209, 489, 55, "", Font::Small, 0, ctl::VScroll, 0,
            nullptr },
        { Kind::Label, "StaticText1", -1, "GroupBoxx(0)", 301, 186, 220, 16, "(enter how to find this number below).",
            Font::Small, 0, 0, 0, nullptr },
        { Kind::PlainLine, "fBIHeadText", -1, "GroupBoxx(0)", 104, 29, 138, 18, "Billing Information", Font::Small, 0,
            0, 0, nullptr },
        { Kind::PlainLine, "fBIptText", -1, "GroupBoxx(0)", 83, 295, 125, 18, "Payment Type", Font::Small, 0, 0, 0,
            nullptr },
        { Kind::PlainLine, "fbiCCNText", -1, "GroupBoxx(0)", 237, 295, 125, 18, "Credit Card Number", Font::Small, 0, 0,
            0, nullptr },
        { Kind::PlainLine, "fBIcceText", -1, "GroupBoxx(0)", 392, 295, 175, 18, "Credit Card Expiration date",
            Font::Small, 0, 0, 0, nullptr },
        { Kind::PlainLine, "fBIpmText", -1, "GroupBoxx(0)", 33, 271, 125, 18, "Payment Method", Font::Small, 0, 0, 0,
            nullptr },
        { Kind::Label, "StaticText2", -1, "GroupBoxx(0)", 175, 271, 402, 18,
            "- the group heading for payment options on the checkout page", Font::Small, 0, 0, 0, nullptr },
        { Kind::Label, "msgText", -1, "", 113, 451, 338, 29,
            "This gives details about the items above. Just move your mouse over each item for more details.",
            Font::Small, 0, ctl::WordWrap, 0, nullptr },
    };
    rows.insert(rows.end(), std::begin(rest), std::end(rest));
    return rows;
}

// Keys of the array members, kept for the bindings' lifetime.
const char* keyText(const char* name, int index)
{
    // A binding holds only a pointer to its key, so the bytes need an owner that stays. Each text
    // sits in its own allocation, so the vector can grow without moving the earlier ones. Every
    // call adds an entry, which stays bounded because only the one-time setup in bindings() calls
    // this: 20 + 19 + 9 + 8 = 56 keys.
    static std::vector<std::unique_ptr<QByteArray>> keys;
    keys.push_back(std::make_unique<QByteArray>(ctl::key(name, index).toLatin1()));
    return keys.back()->constData();
}

const std::vector<settings::Binding>& bindings()
{
    // Built on the first call and then kept, so the array handed to the form stays valid after the
    // constructor has ended. The rows point straight at members of prefs and shoppingcart.
    static const std::vector<settings::Binding> rows = [] {
        std::vector<settings::Binding> b = {
            { "fSISameBI", &prefs.SISameBI, settings::Link::Check },
            { "fSISameBIText", &shoppingcart.SISameBIText, settings::Link::Text },
            { "fCCPassText", &shoppingcart.CCPassText, settings::Link::Text },
            { "fBIHeadText", &shoppingcart.BIHeadText, settings::Link::Text },
            { "fSIHeadText", &shoppingcart.SIHeadtext, settings::Link::Text },
            { "fBIpmText", &shoppingcart.biPMText, settings::Link::Text },
            { "fBIcceText", &shoppingcart.BIcceText, settings::Link::Text },
            { "fbiCCNText", &shoppingcart.biccnText, settings::Link::Text },
            { "fBIptText", &shoppingcart.BIptText, settings::Link::Text },
        };
        // Index 0 gets a switch but no text, just as controlRows() makes no caption field for it.
        // A binding without its control, or the reverse, would break the match between the two.
        for (int i = 0; i < 20; ++i) {
            b.push_back({ keyText("fBI", i), &prefs.BI[size_t(i)], settings::Link::Check });
            if (i > 0)
                b.push_back({ keyText("fBIText", i), &shoppingcart.BIText[size_t(i)], settings::Link::Text });
        }
        for (int i = 0; i < 9; ++i) {
            b.push_back({ keyText("fSI", i), &prefs.SI[size_t(i)], settings::Link::Check });
            if (i > 0)
                b.push_back({ keyText("fSIText", i), &shoppingcart.SIText[size_t(i)], settings::Link::Text });
        }
        return b;
    }();
    return rows;
}

// Pairs a check box with the text that belongs to it: the password box with its explanation, and
// each section's "Include" box with that section's heading. The keys show the form that ctl::key()
// gives to an array member, name and index in brackets.
const settings::EnablingPair kEnabling[] = {
    { "fBI(19)", "fCCPassText" },
    { "fBI(0)", "fBIHeadText" },
    { "fSI(0)", "fSIHeadText" },
};

// What the help line does when the mouse enters or leaves a control.
struct Hover {
    // True with an empty text is a case of its own: entering then wipes the line.
    bool setsOnEnter = false; // else entering leaves the line as it is
    QString onEnter;
    bool clearsOnLeave = true;
};

} // namespace

// An index outside 0 to 19 gives an empty text instead of reading past the table.
QString BSWin::billingHelp(int index)
{
    return index >= 0 && index < 20 ? QString::fromLatin1(kBillingHelp[index]) : QString();
}

BSWin::BSWin()
    : SettingsWindow(QStringLiteral("BSWin"))
{
    setUpWindow(QStringLiteral("Billing and Shipping Options"), Sizing::Least, QSize(64, 64));
    const std::vector<ctl::Row> rows = controlRows();
    const ctl::Controls controls = ctl::buildControlsAt(this, QPoint(0, 0), rows.data(), int(rows.size()));
    // Fetched before the event filters are installed below, because eventFilter() writes to this
    // label without testing it.
    msgText = controls.get<QLabel>(QStringLiteral("msgText"));
    connectSaveAndCancel(this, controls, "SaveButton1", "CancelButton1");

    // Hover help: the billing boxes and the billing heading explain themselves; the other fields empty the line.
    QHash<QWidget*, Hover> hover;
    // The three values are whether entering sets the line, the text it sets, and whether leaving
    // clears it.
    for (int i = 0; i < 20; ++i)
        hover.insert(controls.byKey.value(ctl::key("fBI", i)), { true, billingHelp(i), true });
    hover.insert(controls.byKey.value(QStringLiteral("fBIHeadText")),
        { true,
            QStringLiteral("Enter Text for the billing information header. This will show up on the "
                           "checkout page"),
            true });
    // Only index 1 wipes the line on entering; the others leave it as it is and clear it when the
    // mouse goes.
    for (int i = 0; i < 9; ++i)
        hover.insert(controls.byKey.value(ctl::key("fSI", i)), { i == 1, QString(), true });
    for (int i = 1; i < 20; ++i)
        hover.insert(controls.byKey.value(ctl::key("fBIText", i)), { i == 1, QString(), true });
    // The shipping captions are the one group that does not clear the line on leaving.
    for (int i = 1; i < 9; ++i)
        hover.insert(controls.byKey.value(ctl::key("fSIText", i)), { i == 1, QString(), false });
    for (const char* name : { "SaveButton1", "CancelButton1", "fCCPassText", "fSISameBIText", "fSIHeadText",
             "fBIpmText", "fBIptText", "fbiCCNText", "fBIcceText" })
        hover.insert(controls.byKey.value(QString::fromLatin1(name)), { true, QString(), true });
    // The map is local and gone when the constructor ends, so each rule is copied onto its control
    // as properties. Their names have to match those read in eventFilter().
    for (auto it = hover.cbegin(); it != hover.cend(); ++it) {
        it.key()->installEventFilter(this);
        it.key()->setProperty("hoverSets", it->setsOnEnter);
        it.key()->setProperty("hoverText", it->onEnter);
        it.key()->setProperty("hoverClears", it->clearsOnLeave);
    }

    // The order matters: the form needs its bindings and enabling pairs before load() can fill the
    // controls from the settings.
    installForm(controls).bind(bindings().data(), int(bindings().size()));
    form().bindEnabling(kEnabling);
    form().load();
    // The site properties window shows the same switches: opened from it, this window starts from what it shows,
    // so Save stores those switches as well (nothing is stored before).
    if (const std::optional<CheckoutSwitches> shown = sitePropertiesCheckoutSwitches()) {
        // Has to follow load(), which would otherwise put the stored switches back over these.
        // Only the two arrays are taken over; the "Same as billing address" box keeps its loaded
        // state.
        for (int i = 0; i < 20; ++i)
            form().get<QCheckBox>(ctl::key("fBI", i))->setChecked(shown->BI[size_t(i)]);
        for (int i = 0; i < 9; ++i)
            form().get<QCheckBox>(ctl::key("fSI", i))->setChecked(shown->SI[size_t(i)]);
    }
    // This size holds the whole layout: the group boxes and the Save button end at x = 580, and
    // the help line ends at 451 + 29 = 480.
    restoreSize(QSize(597, 485));
}

// A control without the properties changes nothing, because a missing property reads as false.
// Leaving empties the line and does not bring back the introductory text it shows at the start.
bool BSWin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter && watched->property("hoverSets").toBool())
        msgText->setText(watched->property("hoverText").toString());
    else if (event->type() == QEvent::Leave && watched->property("hoverClears").toBool())
        msgText->clear();
    // The event is passed on in every case, so watching a control does not take its normal
    // behaviour away.
    return SettingsWindow::eventFilter(watched, event);
}

BSWin& bsWin()
{
    return windowInstance<BSWin>();
}

BSWin* bsWinIfOpen()
{
    return openWindowOf<BSWin>();
}

/*
 * Builds the shipping window from a table of controls, ties its fields to prefs and shoppingcart,
 * and keeps labels and enabled fields in step with the chosen shipping mode. Figures are named by
 * position, and that scheme links the controls, the bindings and the error messages: "S2" is the
 * single cost of method 2, "M3" the bound of range 3, "M23" the cost in range 2 for method 3. The
 * five mode buttons are not bound; loadMode and storeSettings translate them to and from five
 * flags. Changes to a mode or box run SetEnabled, while typing a bound runs updateRangeLabels
 * alone. Save first passes checkSave, then storeSettings.
 */
#include "settingsui/ShipWin.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "project/ProjectUi.h"
#include "settingsui/WindowInstance.h"
#include "settingsui/WindowParts.h"
#include "sitekit/ShippingRules.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include <array>
#include <cmath>
#include <vector>

namespace {

using ctl::Font;
using ctl::Kind;

// Each mode button must be listed here. The list connects them to SetEnabled, sets their starting
// state and finds a changed mode on Save.
const char* const kModes[] = { "NoShipButton", "indShipButton", "oneshipButton", "SomeShipButton", "SomeShip2Button" };
// Within a column the "$" sign stands 5 to the right of this x and the figure 17, with a width of
// 80. The first column's figures thus end at 297, before the next column starts at 325.
const int kColumnLeft[] = { 200, 325, 450 }; // the three method columns
const int kRangeTop[] = { 177, 205, 233, 261 };

// Names of the figure controls: "S1".."S3", "M1".."M4", "M11".."M43".
const char* name(const char* prefix, int a, int b = -1)
{
    // The rows and bindings hold bare char pointers, so the names must outlive the call. This list
    // owns them for the life of the program, and a name asked for again returns the stored one, so
    // reopening the window adds nothing.
    static std::vector<std::unique_ptr<QByteArray>> names;
    QByteArray n(prefix);
    n += QByteArray::number(a);
    // A negative b leaves out the second number: name("M", 2) gives "M2" and name("M", 2, 3) gives
    // "M23".
    if (b >= 0)
        n += QByteArray::number(b);
    for (const auto& known : names) {
        if (*known == n)
            return known->constData();
    }
    names.push_back(std::make_unique<QByteArray>(n));
    return names.back()->constData();
}

// Positions count from the window's corner even for controls inside a group box: TextShipTypeField
// at y 381 lies 22 below the top of GroupBox3 at 359. The rows that repeat by method or range are
// added in loops.
std::vector<ctl::Row> controlRows()
{
    std::vector<ctl::Row> rows = {
        { Kind::GroupBox, "GroupBox1", -1, "", 10, 5, 577, 298, "Shipping Options", Font::System, 0, 0, 0, nullptr },
        { Kind::RadioButton, "NoShipButton", -1, "GroupBox1", 20, 25, 110, 20, "No Shipping", Font::Small, 0,
            ctl::Checked, 0, "This is the option for no shipping." },
        { Kind::RadioButton, "indShipButton", -1, "GroupBox1", 140, 25, 200, 20, "Each item has its own shipping",
            Font::Small, 0, 0, 0,
            "Each product has its own shipping cost. You set that shipping cost where you set each products cost." },
        { Kind::RadioButton, "oneshipButton", -1, "GroupBox1", 350, 25, 230, 20, "One Shipping Cost for entire order",
            Font::Small, 0, 0, 0, "The entire order will one base shipping cost for ground, next day, overnight" },
        { Kind::RadioButton, "SomeShipButton", -1, "GroupBox1", 20, 47, 240, 20, "Shipping Cost Per Number Ordered",
            Font::Small, 0, 0, 0, "Multiple shipping costs based upon how many products are ordered." },
        { Kind::RadioButton, "SomeShip2Button", -1, "GroupBox1", 300, 47, 240, 20, "Shipping Cost Per Total Order Cost",
            Font::Small, 0, 0, 0, nullptr },
        { Kind::CheckBox, "fGroundBox", -1, "GroupBox1", 200, 75, 20, 20, "", Font::Small, 0, ctl::Checked, 0,
            "Click this to enable ground shipping" },
        { Kind::EditLine, "groundField", -1, "GroupBox1", 222, 75, 98, 20, "Ground", Font::Small, 0, 0, 0,
            "Enter the text for the ground shipping option" },
        { Kind::CheckBox, "ftwodayBox", -1, "GroupBox1", 325, 75, 20, 20, "", Font::Small, 0, 0, 0,
            "Click this to enable two day shipping" },
        { Kind::EditLine, "twodayField", -1, "GroupBox1", 347, 75, 98, 20, "Second Day Air", Font::Small, 0, 0, 0,
            "Enter the text for the two day shipping option" },
        { Kind::CheckBox, "fovernightBox", -1, "GroupBox1", 450, 75, 20, 20, "", Font::Small, 0, 0, 0,
            "Click this to enable overnight shipping" },
        { Kind::EditLine, "overnightField", -1, "GroupBox1", 472, 75, 98, 20, "Overnight Air", Font::Small, 0, 0, 0,
            "Enter the text for the overnight shipping option" },
        { Kind::GroupBox, "GroupBox5", -1, "GroupBox1", 20, 100, 557, 50, "One Shipping Cost", Font::Points, 12, 0, 0,
            nullptr },
        { Kind::Label, "StaticText3", -1, "GroupBox5", 30, 122, 150, 20, "All quantities ordered", Font::Small, 0, 0, 0,
            nullptr },
        { Kind::GroupBox, "GroupBox4", -1, "GroupBox1", 20, 155, 557, 140, "Multiple Shipping Options", Font::Points,
            12, 0, 0, nullptr },
    };
    static const char* const oneCostHelp[] = { "Ground cost when using one shipping cost",
        "Second Day cost when using one shipping cost", "Overnight cost when using one shipping cost" };
    static const char* const oneCostSigns[] = { "StaticText6", "StaticText11", "StaticText16" };
    for (int j = 0; j < 3; ++j) {
        rows.push_back({ Kind::Label, oneCostSigns[j], -1, "GroupBox5", kColumnLeft[j] + 5, 122, 10, 20, "$",
            Font::Small, 0, 0, 0, nullptr });
        rows.push_back({ Kind::EditNum, name("S", j + 1), -1, "GroupBox5", kColumnLeft[j] + 17, 122, 80, 20, "0",
            Font::Small, 0, 0, 0, oneCostHelp[j] });
    }
    // These start texts are replaced as soon as the window opens, when updateRangeLabels works
    // them out from the bounds.
    static const char* const startLabels[] = { "StaticText2", "Multi1Text", "Multi2Text", "Multi3Text" };
    static const char* const startTexts[] = { "0 to", "6 to", "11 to", "21 to" };
    static const char* const bounds[] = { "5", "10", "20", "30" };
    static const char* const signs[4][3]
        = { { "StaticText7", "StaticText12", "StaticText17" }, { "StaticText8", "StaticText13", "StaticText18" },
              { "StaticText9", "StaticText14", "StaticText19" }, { "StaticText10", "StaticText15", "StaticText20" } };
    for (int i = 0; i < 4; ++i) {
        const int y = kRangeTop[i];
        // The start takes the room a total with cents needs ("10000.01 to"; a longer one in smaller type).
        rows.push_back({ Kind::Label, startLabels[i], -1, "GroupBox4", 24, y, 70, 20, startTexts[i], Font::Small, 0,
            ctl::RightAligned, 0, nullptr });
        rows.push_back({ Kind::EditNum, name("M", i + 1), -1, "GroupBox4", 96, y, 50, 20, bounds[i], Font::Small, 0, 0,
            0, nullptr });
        // The four unit labels share one name and differ by index, which is why updateRangeLabels
        // asks for them as "StaticText1(0)" to "StaticText1(3)".
        rows.push_back(
            { Kind::Label, "StaticText1", i, "GroupBox4", 148, y, 55, 20, "units", Font::Small, 0, 0, 0, nullptr });
        for (int j = 0; j < 3; ++j) {
            rows.push_back({ Kind::Label, signs[i][j], -1, "GroupBox4", kColumnLeft[j] + 5, y, 10, 20, "$", Font::Small,
                0, 0, 0, nullptr });
            // The first digit is the range and the second the method. For i = 1 and j = 2 this is
            // "M23", at x 467 and y 205.
            rows.push_back({ Kind::EditNum, name("M", i + 1, j + 1), -1, "GroupBox4", kColumnLeft[j] + 17, y, 80, 20,
                "0", Font::Small, 0, 0, 0, nullptr });
        }
    }
    const ctl::Row rest[] = {
        { Kind::GroupBox, "GroupBox2", -1, "", 10, 306, 577, 50, "Zero Ship Option", Font::System, 0, 0, 0, nullptr },
        { Kind::CheckBox, "fzeroshipbox", -1, "GroupBox2", 20, 327, 200, 20, "Include Zero Ship Option", Font::Small, 0,
            0, 0, "Click to enable the zero shipping option (when they can pickup products)" },
        { Kind::EditLine, "fzeroshiptext", -1, "GroupBox2", 225, 327, 350, 20, "", Font::Small, 0, 0, 0,
            "Enter Text for the zero shipping option." },
        { Kind::GroupBox, "GroupBox3", -1, "", 10, 359, 577, 80,
            "Shipping Captions (show up on the checkout.html page)", Font::System, 0, 0, 0, nullptr },
        { Kind::PlainLine, "TextShipTypeField", -1, "GroupBox3", 20, 381, 250, 20, "Type of Shipping", Font::Small, 0,
            0, 0, "This is the column header for type of shipping column" },
        { Kind::PlainLine, "TextShipCostField", -1, "GroupBox3", 280, 381, 140, 20, "Cost", Font::Small, 0, 0, 0,
            "This is the column header text for the actual shipping cost" },
        { Kind::PlainLine, "TextShipQuantityField", -1, "GroupBox3", 430, 381, 145, 20, "Quantity", Font::Small, 0, 0,
            0, "This is the column header text for the quantity or total cost" },
        { Kind::PlainLine, "TextShipSelectField", -1, "GroupBox3", 20, 409, 400, 20,
            "Select how you want your items shipped", Font::Small, 0, 0, 0,
            "This is the text that goes next to the Shipping pulldown" },
        { Kind::PushButton, "CancelButton1", -1, "", 10, 466, 69, 22, "Cancel", Font::System, 0, 0, 0, nullptr },
        { Kind::Label, "msgText", -1, "", 90, 444, 420, 50,
            "This gives details about the items above. Just move your mouse over each item for more details.",
            Font::Small, 0, ctl::WordWrap, 0, nullptr },
        { Kind::PushButton, "SaveButton1", -1, "", 518, 466, 69, 22, "Save", Font::System, 0, ctl::DefaultButton, 0,
            "Save your settings?" },
    };
    rows.insert(rows.end(), std::begin(rest), std::end(rest));
    return rows;
}

// Both arguments count from 0, while the names count from 1: figure(1, 2) is the address of
// prefs.M23Text. There is no range check, so callers must stay within 0 to 3 and 0 to 2.
QString* figure(int range, int method)
{
    QString* costs[4][3]
        = { { &prefs.M11Text, &prefs.M12Text, &prefs.M13Text }, { &prefs.M21Text, &prefs.M22Text, &prefs.M23Text },
              { &prefs.M31Text, &prefs.M32Text, &prefs.M33Text }, { &prefs.M41Text, &prefs.M42Text, &prefs.M43Text } };
    return costs[range][method];
}

// An empty result means the figure is accepted; otherwise it is the message. "5", "5.", "10.25"
// and ".5" pass, while an empty text, a lone ".", "-3" and "1,000" are refused.
QString plainNumber(const QString& shown)
{
    static const QRegularExpression number(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    return number.match(shown).hasMatch() ? QString()
                                          : QStringLiteral("please enter a plain number, such as 5 or 10.25");
}

// Shows the text whole in the label: in a smaller type where the label's own type is too wide for it.
void showWhole(QLabel* label, const QString& text)
{
    // The label's first font is kept as a property, so each call starts from the full size.
    // Without it a label once made small for a long total would never grow back.
    if (!label->property("ownFont").isValid())
        label->setProperty("ownFont", label->font());
    QFont font = label->property("ownFont").value<QFont>();
    const int room = label->contentsRect().width();
    // A font has its size either in pixels or in points, and pixelSize() is -1 for the latter, so
    // one of the two loops does the work. Both have a lower limit; a text still too wide there is
    // shown in that small type.
    while (QFontMetrics(font).horizontalAdvance(text) > room && font.pixelSize() > 7)
        font.setPixelSize(font.pixelSize() - 1);
    while (QFontMetrics(font).horizontalAdvance(text) > room && font.pixelSize() <= 0 && font.pointSizeF() > 5)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
    label->setText(text);
}

// Made once and kept, because the form is given a pointer to the rows. The rows in turn hold
// addresses of fields in prefs and shoppingcart.
const std::vector<settings::Binding>& bindings()
{
    static const std::vector<settings::Binding> rows = [] {
        std::vector<settings::Binding> b = {
            { "groundField", &prefs.Ground, settings::Link::Text },
            { "fGroundBox", &prefs.GroundBox, settings::Link::Check },
            { "twodayField", &prefs.twoday, settings::Link::Text },
            { "ftwodayBox", &prefs.twodaybox, settings::Link::Check },
            { "overnightField", &prefs.overnight, settings::Link::Text },
            { "fovernightBox", &prefs.overnightBox, settings::Link::Check },
            { "S1", &prefs.S1Text, settings::Link::Text, nullptr, &plainNumber },
            { "S2", &prefs.S2Text, settings::Link::Text, nullptr, &plainNumber },
            { "S3", &prefs.S3Text, settings::Link::Text, nullptr, &plainNumber },
            { "M1", &prefs.M1Text, settings::Link::Text, nullptr, &plainNumber },
            { "M2", &prefs.M2Text, settings::Link::Text, nullptr, &plainNumber },
            { "M3", &prefs.M3Text, settings::Link::Text, nullptr, &plainNumber },
            { "M4", &prefs.M4Text, settings::Link::Text, nullptr, &plainNumber },
        };
        for (int j = 0; j < 3; ++j) {
            // The control name and the field address must come from the same i and j, or a cost
            // would be saved under another range or method.
            for (int i = 0; i < 4; ++i)
                b.push_back({ name("M", i + 1, j + 1), figure(i, j), settings::Link::Text, nullptr, &plainNumber });
        }
        const settings::Binding rest[] = {
            { "fzeroshiptext", &prefs.zeroshiptext, settings::Link::Text },
            { "fzeroshipbox", &prefs.zeroshipbox, settings::Link::Check },
            { "TextShipCostField", &shoppingcart.TextShipCost, settings::Link::Text },
            { "TextShipQuantityField", &shoppingcart.TextShipQuantity, settings::Link::Text },
            { "TextShipSelectField", &shoppingcart.TextShipSelect, settings::Link::Text },
            { "TextShipTypeField", &shoppingcart.TextShipType, settings::Link::Text },
        };
        b.insert(b.end(), std::begin(rest), std::end(rest));
        return b;
    }();
    return rows;
}

} // namespace

// The order decides which wrong figure checkSave reports first: single costs, then range bounds,
// then the costs method by method (M11, M21, M31, M41, M12 and so on).
QStringList ShipWin::figureFields()
{
    QStringList names = { "S1", "S2", "S3", "M1", "M2", "M3", "M4" };
    for (int j = 1; j <= 3; ++j) {
        for (int i = 1; i <= 4; ++i)
            names << QStringLiteral("M%1%2").arg(i).arg(j);
    }
    return names;
}

ShipWin::ShipWin()
    : SettingsWindow(QStringLiteral("ShipWin"))
{
    setUpWindow(QStringLiteral("Shipping Options Configuration Window"));
    // The flags leave out a maximize button, in keeping with the fixed size set next.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
        | Qt::CustomizeWindowHint);
    setFixedSize(597, 500);
    const std::vector<ctl::Row> rows = controlRows();
    const ctl::Controls controls = ctl::buildControlsAt(this, QPoint(0, 0), rows.data(), int(rows.size()));
    msgText = controls.get<QLabel>(QStringLiteral("msgText"));
    showHoverHelp(this, controls, msgText);

    // Figures are plain numbers: typing, pasting and the contextual Paste take nothing else.
    static const QRegularExpression partialNumber(QStringLiteral("^\\d*\\.?\\d*$"));
    // The pattern also lets through an empty field and a lone point, since both occur while ".5"
    // is being typed. Whether the finished text is a number is tested on Save.
    for (const QString& f : figureFields())
        controls.get<QLineEdit>(f)->setValidator(new QRegularExpressionValidator(partialNumber, this));

    // The form must exist before the load below, because setting a box during the load emits
    // toggled and SetEnabled then looks its controls up through form().
    installForm(controls).bind(bindings().data(), int(bindings().size()));

    for (const char* mode : kModes)
        connect(
            controls.get<QRadioButton>(QString::fromLatin1(mode)), &QRadioButton::toggled, this, &ShipWin::SetEnabled);
    for (const char* box : { "fGroundBox", "ftwodayBox", "fovernightBox", "fzeroshipbox" })
        connect(controls.get<QCheckBox>(QString::fromLatin1(box)), &QCheckBox::toggled, this, &ShipWin::SetEnabled);
    // Connected to textChanged, so the range labels follow each keystroke in a bound and not just
    // the finished number.
    for (int i = 1; i <= 4; ++i)
        connect(controls.get<QLineEdit>(QStringLiteral("M%1").arg(i)), &QLineEdit::textChanged, this,
            &ShipWin::updateRangeLabels);
    connectSaveAndCancel(this, controls, "SaveButton1", "CancelButton1");

    form().load();
    showZeroForEmptyFigures();
    // Comes after the load because choosing a range mode may make SetEnabled replace the quantity
    // caption, and for that the stored caption must already be in its field.
    loadMode();
    updateRangeLabels();
    // Called directly because a stored "No Shipping" matches the button that starts out checked;
    // nothing toggles then, and the fields would not be enabled or disabled to suit.
    SetEnabled();
    placeOverMainWindow(*this);
}

void ShipWin::showZeroForEmptyFigures()
{
    // An empty figure shows "0" without being stored: only a figure the user changes is written.
    for (const QString& f : figureFields()) {
        auto* field = form().get<QLineEdit>(f);
        if (field->text().isEmpty()) {
            // The blocker keeps M1 to M4 from refreshing the range labels one at a time. Both
            // callers refresh them afterwards.
            const QSignalBlocker hold(field);
            field->setText(QStringLiteral("0"));
            // Makes the "0" the new starting value. Otherwise it would look like an edit, and Save
            // would write it over the empty figure.
            form().track(f, settings::Link::Text);
        }
    }
}

void ShipWin::loadMode()
{
    // The mode: the first flag set in the order no shipping, one cost, per count, per total; the per-item flag
    // over all of them.
    const char* mode = prefs.NoShip ? "NoShipButton"
        : prefs.oneship             ? "oneshipButton"
        : prefs.SomeShip            ? "SomeShipButton"
        : shoppingcart.SomeShip2    ? "SomeShip2Button"
                                    : "NoShipButton";
    // storeSettings sets NoShip together with indship for this mode, so indship has to win here.
    // Otherwise a saved per-item choice would reopen as "No Shipping".
    if (prefs.indship)
        mode = "indShipButton";
    form().get<QRadioButton>(QString::fromLatin1(mode))->setChecked(true);
    // All five buttons are tracked after the choice is made, so the loaded mode does not count as
    // a change.
    for (const char* m : kModes)
        form().track(QString::fromLatin1(m), settings::Link::Check);
}

bool ShipWin::modeChecked(const char* button) const
{
    return form().get<QRadioButton>(QString::fromLatin1(button))->isChecked();
}

// Switching the mode calls this twice, for the button going off and the one coming on. Repeats do
// no harm, as the result is worked out from the controls' present state.
void ShipWin::SetEnabled()
{
    // The per-total mode names the range column after the order total, the per-count mode after the quantity, on
    // opening as after a click; a caption of the merchant's own stays.
    auto* caption = form().get<QLineEdit>(QStringLiteral("TextShipQuantityField"));
    // The swap happens only between the two standard words: "Quantity" becomes "Total Cost", while
    // a caption such as "Pieces" is kept. The modes without ranges leave the caption as it is.
    if (modeChecked("SomeShip2Button") && fw::equals(caption->text(), QStringLiteral("Quantity")))
        caption->setText(QStringLiteral("Total Cost"));
    if (modeChecked("SomeShipButton") && fw::equals(caption->text(), QStringLiteral("Total Cost")))
        caption->setText(QStringLiteral("Quantity"));
    updateRangeLabels();
    const bool oneCost = modeChecked("oneshipButton");
    const bool ranges = modeChecked("SomeShipButton") || modeChecked("SomeShip2Button");
    const char* const boxes[] = { "fGroundBox", "ftwodayBox", "fovernightBox" };
    const char* const names[] = { "groundField", "twodayField", "overnightField" };
    for (int j = 0; j < 3; ++j) {
        const bool offered = form().get<QCheckBox>(QString::fromLatin1(boxes[j]))->isChecked();
        form().control(QString::fromLatin1(names[j]))->setEnabled(offered);
        // A cost can be edited when its mode is chosen and its method is offered. With one cost
        // per order, ground ticked and two-day not, S1 is enabled, S2 is disabled and so are the
        // range costs.
        form().control(QStringLiteral("S%1").arg(j + 1))->setEnabled(oneCost && offered);
        for (int i = 1; i <= 4; ++i)
            form().control(QStringLiteral("M%1%2").arg(i).arg(j + 1))->setEnabled(ranges && offered);
    }
    // The bounds are shared by the three methods, so they depend on the mode and not on which
    // methods are ticked.
    for (int i = 1; i <= 4; ++i)
        form().control(QStringLiteral("M%1").arg(i))->setEnabled(ranges);
    form()
        .control(QStringLiteral("fzeroshiptext"))
        ->setEnabled(form().get<QCheckBox>(QStringLiteral("fzeroshipbox"))->isChecked());
}

void ShipWin::updateRangeLabels()
{
    // As the cart pages charge (ShippingRules): a row ends at its bound while the bounds grow; the row after the last
    // of them takes every value above that bound, so it reads "over" it with no limit; the rows after it are not
    // used. A row starts at the next item after the bound before it, or by the order total at the next cent.
    const bool byTotal = modeChecked("SomeShip2Button");
    std::array<QString, 4> bounds;
    // Reads the bounds as they stand in the fields, saved or not, so the labels describe what the
    // user is typing.
    for (size_t i = 0; i < bounds.size(); ++i)
        bounds[i] = form().get<QLineEdit>(QStringLiteral("M%1").arg(i + 1))->text();
    const QList<ShippingRules::Range> used = ShippingRules::rangesOf(bounds);
    static const char* const startLabels[] = { "StaticText2", "Multi1Text", "Multi2Text", "Multi3Text" };
    for (int i = 0; i < 4; ++i) {
        QString start;
        QString after = QStringLiteral("not used");
        // A row past the last range in use keeps an empty start text and reads "not used", though
        // its fields stay open for editing in a range mode.
        if (i < used.size()) {
            const ShippingRules::Range& range = used.at(i);
            // Without a lower bound the row starts at zero. With one, a limit of 10 makes the next
            // row start at "11 to" by count and at "10.01 to" by total. The small 1e-9 covers
            // binary rounding: 0.29 * 100 comes out just under 29, and rounding that down would
            // give 0.29 again instead of 0.30.
            if (!range.hasLower)
                start = range.open ? QStringLiteral("from 0") : QStringLiteral("0 to");
            else if (range.open)
                start = QStringLiteral("over ") + fw::str(range.lower);
            else
                start = (byTotal ? QString::number((std::floor(range.lower * 100 + 1e-9) + 1) / 100.0, 'f', 2)
                                 : fw::str(std::floor(range.lower) + 1))
                    + QStringLiteral(" to");
            after = range.open ? QStringLiteral("(no limit)")
                : byTotal      ? QStringLiteral("total")
                               : QStringLiteral("units");
        }
        if (auto* label = form().get<QLabel>(QString::fromLatin1(startLabels[i])))
            showWhole(label, start);
        if (auto* label = form().get<QLabel>(QStringLiteral("StaticText1(%1)").arg(i)))
            showWhole(label, after);
    }
}

// Takes the name now in the field, even if unsaved, so a message uses the words on the screen. A
// blank name falls back to its place, counted from 1: index 1 gives "method 2".
QString ShipWin::methodName(int method) const
{
    static const char* const names[] = { "groundField", "twodayField", "overnightField" };
    const QString typed = form().get<QLineEdit>(QString::fromLatin1(names[method]))->text().trimmed();
    return typed.isEmpty() ? QStringLiteral("method %1").arg(method + 1) : typed;
}

// Looks for the first changed figure that is not a plain number and names it in the merchant's
// terms. The enabled state is not considered, so a wrong figure typed before switching modes still
// stops the save.
std::optional<settings::Refusal> ShipWin::checkSave()
{
    for (const QString& f : figureFields()) {
        // An unchanged figure is passed over, so an odd value already in the project does not stop
        // the user from saving something else.
        if (!form().changed(f))
            continue;
        auto* field = form().get<QLineEdit>(f);
        if (plainNumber(field->text()).isEmpty())
            continue;
        QString what;
        // The test for "S" must come first, since "S2" is as long as "M2". By the last branch
        // "M23" gives method index 2 and range 2, as in "the cost of Overnight Air in range 2".
        if (f.startsWith(QLatin1Char('S')))
            what = QStringLiteral("the cost of %1 for all quantities ordered").arg(methodName(f.mid(1).toInt() - 1));
        else if (f.size() == 2)
            what = QStringLiteral("the upper figure of range %1").arg(f.mid(1));
        else
            what = QStringLiteral("the cost of %1 in range %2").arg(methodName(f.mid(2).toInt() - 1), f.mid(1, 1));
        return settings::Refusal { QStringLiteral("Please enter a plain number (such as 5 or 10.25) for %1.").arg(what),
            field };
    }
    // The bindings carry the same number check, but its message cannot tell which figure is meant;
    // hence the loop above runs before it.
    return SettingsWindow::checkSave();
}

void ShipWin::storeSettings()
{
    SettingsWindow::storeSettings();
    // Without a new choice the flags stay exactly as stored, even in a combination that this
    // window would not write.
    bool modeChanged = false;
    for (const char* mode : kModes)
        modeChanged = modeChanged || form().changed(QString::fromLatin1(mode));
    if (modeChanged) {
        // The five flags are written together so that none is left over from the former mode.
        // Per-item shipping sets two of them, NoShip and indship, and loadMode reads that pair
        // back as per-item.
        prefs.NoShip = modeChecked("NoShipButton") || modeChecked("indShipButton");
        prefs.oneship = modeChecked("oneshipButton");
        prefs.SomeShip = modeChecked("SomeShipButton");
        shoppingcart.SomeShip2 = modeChecked("SomeShip2Button");
        prefs.indship = modeChecked("indShipButton");
    }
    // Called after the flags are stored, on each save and not just when the mode changed.
    projectUi().setShipColumn();
}

void ShipWin::settingsStoredElsewhere()
{
    SettingsWindow::settingsStoredElsewhere();
    // Repeated after the base class has done its part, because a figure may be empty in the fields
    // again.
    showZeroForEmptyFigures();
    bool modeChanged = false;
    for (const char* mode : kModes)
        modeChanged = modeChanged || form().changed(QString::fromLatin1(mode));
    // A mode the user has picked but not saved must survive. loadMode would replace it with the
    // stored one and take that as the new starting state.
    if (!modeChanged)
        loadMode();
    // The explicit calls are needed because the zeros were filled in with signals blocked, and a
    // mode that stayed the same toggles nothing.
    updateRangeLabels();
    SetEnabled();
}

ShipWin& shipWin()
{
    return windowInstance<ShipWin>();
}

ShipWin* shipWinIfOpen()
{
    return openWindowOf<ShipWin>();
}

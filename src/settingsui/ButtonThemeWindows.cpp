/*
 * Builds two settings windows from row tables: one picks a button theme and previews its images,
 * the other edits the custom images that themes 6 and 7 share. Both load from ButtonsForCart and
 * write back through their forms on Save, so the previews follow the stored custom images and not
 * text still being typed. Picking a custom theme while a required image is missing runs the custom
 * window modally, then refreshes the previews. Image values, not row numbers, tie the two windows
 * together, because their tables list the buttons in different orders.
 */
#include "settingsui/ButtonThemeWindows.h"

#include "cartbuttons/ButtonsForCart.h"
#include "model/Prefs.h"
#include "platform/PictureScaling.h"
#include "platform/AppPaths.h"
#include "platform/Notifier.h"
#include "platform/PathCodec.h"
#include "settingsui/WindowInstance.h"
#include "settingsui/WindowParts.h"
#include "widgets/ControlTable.h"
#include "widgets/FileChoosers.h"
#include "widgets/WindowPlacement.h"
#include "widgets/WindowSeams.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

namespace {

using ctl::Font;
using ctl::Kind;
using Image = ButtonsForCartModule::Image;

// ---- the custom theme window

struct CustomRow {
    const char* label;
    Image image;
    // Top edge of the row's field and button in window pixels; the label is placed one pixel
    // lower.
    int top;
    // False hides the row's controls but still creates them, so the label, field and button arrays
    // keep twelve valid entries.
    bool shown;
};

// Row number = control index. Row 9 (Home) is never shown: no page has a home button, and its value passes
// through the window unchanged.
const CustomRow kCustomRows[12] = {
    { "View Cart Button", Image::ViewCart, 29, true },
    { "Checkout Button", Image::Checkout, 60, true },
    { "Submit Button", Image::Submit, 91, true },
    { "Delete Button", Image::Delete, 123, true },
    { "Empty Cart Button", Image::EmptyCart, 154, true },
    { "Index Page Button", Image::ViewIndex, 185, true },
    { "Album Button", Image::ViewAlbum, 217, true },
    { "Next Page Button", Image::NextPage, 248, true },
    { "Previous Page Button", Image::PreviousPage, 279, true },
    { "Home Button", Image::EventHome, 363, false },
    { "Add to Cart Button", Image::AddToCart, 306, true },
    { "Change Button", Image::Change, 334, true },
};

const char kSelectHeader[] = "Select the image to use for each button";
const char kUrlHeader[] = "Enter the URL for each button including the http://";

// ---- the theme window

const char kThemeItems[] = "JavaScript Button;Theme 1;Theme 2;Theme 3;Theme 4;Theme 5;Custom 1 (supply images);"
                           "Custom 2 (give URL to images)";
// Has to equal the number of items in kThemeItems. The item's position is the stored theme number,
// so inserting or reordering items would change what existing projects mean.
constexpr int kThemes = 8;

struct Slot {
    const char* label;
    Image image;
};
// The position here is the preview's place in the grid, not the row in the custom window: Home is
// entry 11 here and row 9 there. Code that needs both has to go through the Image value.
const Slot kSlots[12] = {
    { "View Cart Button", Image::ViewCart },
    { "Checkout Button", Image::Checkout },
    { "Submit Button", Image::Submit },
    { "Album Buttons", Image::ViewAlbum },
    { "Delete Button", Image::Delete },
    { "Empty Cart", Image::EmptyCart },
    { "Index Button", Image::ViewIndex },
    { "Add to Cart", Image::AddToCart },
    { "Next Page", Image::NextPage },
    { "Previous Page", Image::PreviousPage },
    { "Change", Image::Change },
    { "Home Button", Image::EventHome },
};
// Four columns by three rows, filled left to right: slot 6 is column 6 % 4 = 2 and row 6 / 4 = 1,
// so its label is at (360, 156) and its canvas at (360, 182).
const int kSlotLefts[4] = { 20, 190, 360, 527 };
const int kLabelTops[3] = { 68, 156, 250 };
const int kCanvasTops[3] = { 92, 182, 274 };

// A picture file as it is, or a null image when the file is missing or no picture.
QImage pictureOf(const QString& path)
{
    // Stops before the probe for an unset path and for a directory, which exists but is no regular
    // file.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QImage();
    return PictureFile::probe(path).decode();
}

} // namespace

// Every row is built in both modes; only the header, the field width and the visibility of the
// Select buttons depend on the theme. The controls must exist before they are looked up, and the
// bindings must be installed before load() can fill the fields.
CustomThemeWin::CustomThemeWin(int theme)
    : SettingsWindow(QStringLiteral("CustomThemeWin"))
    , m_theme(theme)
{
    // Shown without waiting ("Configure Buttons") it takes input from no other window, as a dialog of the theme
    // window it opens over; the theme change that waits for it makes it modal while it waits.
    setUpWindow(QStringLiteral("Custom Theme Setup"), Sizing::Fixed, QSize(671, 435));
    const bool selectMode = theme == 6;
    // A theme 7 field runs to 160 + 475 = 635, over the place of the Select button, which is
    // hidden in that mode. The narrower field ends at 476, clear of the button at 485.
    const int fieldWidth = theme == 7 ? 475 : 316;
    std::vector<ctl::Row> rows;
    rows.push_back({ Kind::Label, "MainText", -1, "", 12, 4, 633, 20, selectMode ? kSelectHeader : kUrlHeader,
        Font::System, 0, 0, ctl::TopLeft, nullptr });
    for (int i = 0; i < 12; ++i) {
        const CustomRow& r = kCustomRows[i];
        const unsigned hidden = r.shown ? 0u : unsigned(ctl::Hidden);
        rows.push_back({ Kind::Label, "StaticText1", i, "", 12, r.top + 1, 141, 20, r.label, Font::System, 0, hidden,
            ctl::TopLeft, nullptr });
        rows.push_back({ Kind::PlainLine, "URLPathField", i, "", 160, r.top, fieldWidth, 21, "", Font::System, 0,
            hidden, ctl::TopLeft, nullptr });
        rows.push_back({ Kind::PushButton, "SelectButton", i, "", 485, r.top, 157, 21, "Select The Image", Font::System,
            0, (r.shown && selectMode) ? 0u : unsigned(ctl::Hidden), ctl::TopLeft, nullptr });
    }
    rows.push_back({ Kind::PushButton, "CloseButton1", -1, "", 12, 399, 69, 20, "Cancel", Font::System, 0, 0,
        ctl::TopLeft, nullptr });
    rows.push_back({ Kind::PushButton, "SaveButton1", -1, "", 576, 399, 69, 20, "Save", Font::System, 0, 0,
        ctl::TopLeft, nullptr });
    const ctl::Controls controls = ctl::buildControls(this, rows.data(), int(rows.size()));
    MainText = controls.get<QLabel>(QStringLiteral("MainText"));
    std::vector<settings::Binding> bindings;
    for (int i = 0; i < 12; ++i) {
        StaticText1[size_t(i)] = controls.get<QLabel>(ctl::key("StaticText1", i));
        URLPathField[size_t(i)] = controls.get<QLineEdit>(ctl::key("URLPathField", i));
        SelectButton[size_t(i)] = controls.get<QPushButton>(ctl::key("SelectButton", i));
        // The row number is captured by value, since the loop variable is gone by the time a click
        // arrives.
        connect(SelectButton[size_t(i)], &QPushButton::clicked, this, [this, i] { SelectButton_Action(i); });
    }
    // Return presses neither button (Escape is Cancel, as in every settings window).
    for (const char* name : { "CloseButton1", "SaveButton1" }) {
        auto* button = controls.get<QPushButton>(QLatin1String(name));
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connectSaveAndCancel(this, controls, "SaveButton1", "CloseButton1");
    // Built once and shared by every later custom window: the keys and the addresses of the stored
    // strings do not depend on the theme. It is static so that it outlives each form it is handed
    // to. Each field is paired with its string through kCustomRows, so field 10 edits the
    // AddToCart image.
    static std::vector<settings::Binding> kBindings = [] {
        std::vector<settings::Binding> b;
        static const char* const keys[12] = { "URLPathField(0)", "URLPathField(1)", "URLPathField(2)",
            "URLPathField(3)", "URLPathField(4)", "URLPathField(5)", "URLPathField(6)", "URLPathField(7)",
            "URLPathField(8)", "URLPathField(9)", "URLPathField(10)", "URLPathField(11)" };
        for (int i = 0; i < 12; ++i)
            b.push_back({ keys[i], &ButtonsForCart.customImage(kCustomRows[i].image), settings::Link::Text });
        return b;
    }();
    installForm(controls).bind(kBindings.data(), int(kBindings.size()));
    form().load();
}

// Changes only the text of the row's field; the setting itself waits for Save. A cancelled chooser
// returns an empty name and leaves the field as it was.
void CustomThemeWin::SelectButton_Action(int row)
{
    try {
        const QString file = fileChoosers().chooseOpenFile(QStringLiteral("Select the image to use"), QString(), {});
        if (file.isEmpty())
            return;
        // Stored paths are this platform's absolute paths.
        URLPathField.at(size_t(row))->setText(Prefs::GetFullPath(file));
    } catch (...) {
        // Nothing may be thrown out of a slot into Qt's event loop, so a failure, including a row
        // outside the array, which at() reports by throwing, ends as a message.
        notifier().message(QStringLiteral("error in customthemewin.selectbutton"));
    }
}

// With a window open for theme 6, asking for 6 again returns it with its typed text intact, while
// asking for 7 discards it and builds a new one.
CustomThemeWin& customThemeWin(int theme)
{
    // A reference to the shared slot, so the assignments below change which window later calls
    // find.
    QPointer<CustomThemeWin>& slot = windowSlot<CustomThemeWin>();
    // A QPointer clears itself only when its object is deleted, so a window that has closed but
    // still exists needs the separate hasClosed test.
    if (slot && !hasClosed(slot) && slot->theme() != theme) {
        slot->discard();
        slot = nullptr;
    }
    if (!slot || hasClosed(slot))
        slot = new CustomThemeWin(theme);
    return *slot;
}

ButtonsWin::ButtonsWin()
    : SettingsWindow(QStringLiteral("ButtonsWin"))
{
    setUpWindow(QStringLiteral("Set Theme Buttons"));
    std::vector<ctl::Row> rows;
    // The label ends where the pop-up begins, so neither covers the other.
    rows.push_back({ Kind::Label, "StaticText11", -1, "", 10, 14, 366, 20,
        "Select Your Theme (choose custom to make your own) :", Font::System, 0, 0, ctl::TopLeft, nullptr });
    rows.push_back({ Kind::PopupMenu, "ThemePop", -1, "", 380, 14, 307, 20, kThemeItems, Font::System, 0, 0,
        ctl::TopLeft, nullptr });
    rows.push_back({ Kind::PushButton, "PushButton1", -1, "", 527, 40, 160, 20, "Configure Buttons", Font::Small, 0,
        ctl::Hidden, ctl::TopLeft, nullptr });
    // Slot 11 (Home) is built hidden, which lets LoadTheme and the lookups below run over all
    // twelve slots without a special case.
    for (int i = 0; i < 12; ++i) {
        const unsigned hidden = i == 11 ? unsigned(ctl::Hidden) : 0u;
        rows.push_back({ Kind::Label, "StaticText1", i, "", kSlotLefts[i % 4], kLabelTops[i / 4], 160, 20,
            kSlots[i].label, Font::System, 0, ctl::Centred | hidden, ctl::TopLeft, nullptr });
        rows.push_back({ Kind::Canvas, "canvas1", i, "", kSlotLefts[i % 4], kCanvasTops[i / 4], 160, 52, "",
            Font::System, 0, hidden, ctl::TopLeft, nullptr });
    }
    rows.push_back({ Kind::PushButton, "CancelButton1", -1, "", 20, 340, 69, 20, "Cancel", Font::System, 0, 0,
        ctl::TopLeft, nullptr });
    rows.push_back({ Kind::PushButton, "SaveButton1", -1, "", 616, 336, 69, 20, "Save", Font::System, 0,
        ctl::DefaultButton, ctl::TopLeft, nullptr });
    const ctl::Controls controls = ctl::buildControls(this, rows.data(), int(rows.size()));
    keepControlsWhole(*this);
    ThemePop = controls.get<QComboBox>(QStringLiteral("ThemePop"));
    PushButton1 = controls.get<QPushButton>(QStringLiteral("PushButton1"));
    for (int i = 0; i < 12; ++i) {
        StaticText1[size_t(i)] = controls.get<QLabel>(ctl::key("StaticText1", i));
        canvas1[size_t(i)] = controls.get<ctl::CanvasControl>(ctl::key("canvas1", i));
    }
    connect(PushButton1, &QPushButton::clicked, this, &ButtonsWin::PushButton1_Action);
    connectSaveAndCancel(this, controls, "SaveButton1", "CancelButton1");

    static const settings::Binding kBindings[] = {
        { "ThemePop", &ButtonsForCart.CurrentTheme, settings::Link::Index },
    };
    installForm(controls).bind(kBindings);
    form().load();
    // A stored theme that no item names (a project edited by hand) shows the first item and stays stored until
    // the user picks one.
    if (ThemePop->currentIndex() < 0 || ButtonsForCart.CurrentTheme < 0 || ButtonsForCart.CurrentTheme >= kThemes) {
        // With signals blocked, falling back to item 0 does not reach listeners as if the user had
        // picked it.
        const QSignalBlocker quiet(ThemePop);
        ThemePop->setCurrentIndex(0);
        form().rememberShown();
    }
    resize(698, 370);
    // Connected only after loading and the fallback, so neither can trigger the handler. The
    // direct call below then fills the previews once, even when the index never moved from 0; with
    // a custom theme stored and images missing, it waits for the custom window before the
    // constructor ends.
    connect(ThemePop, &QComboBox::currentIndexChanged, this, &ButtonsWin::ThemePop_Change);
    ThemePop_Change();
}

// Looks at the stored strings, which both custom themes share: images saved as web addresses under
// theme 7 also count as present for theme 6. Nine of the twelve are required.
bool ButtonsWin::customImagesMissing()
{
    for (const CustomRow& row : kCustomRows) {
        // The add-to-cart and change images are not required; Home is never shown by the custom window.
        if (!row.shown || row.image == Image::AddToCart || row.image == Image::Change)
            continue;
        if (ButtonsForCart.customImage(row.image).isEmpty())
            return true;
    }
    return false;
}

// Runs for each pick and once from the constructor. The theme shown is only previewed here;
// storing it is left to Save.
void ButtonsWin::ThemePop_Change()
{
    try {
        const int theme = ThemePop->currentIndex();
        const bool custom = theme == 6 || theme == 7;
        PushButton1->setVisible(custom);
        if (custom && customImagesMissing()) {
            // Waits until the custom window closes: the preview then shows the images as it left them. Meanwhile
            // no other window takes input, so nothing can close this one or pick again under the waiting pick (a
            // custom window opened earlier by "Configure Buttons" is shown again to become modal).
            CustomThemeWin& window = customThemeWin(theme);
            // Qt applies a new modality only when a window is next shown, so a custom window
            // already on screen must be hidden first; exec() shows it again.
            window.hide();
            window.setWindowModality(Qt::ApplicationModal);
            // exec() runs a nested event loop in which this window can be destroyed; the guarded
            // pointer tells whether members may still be touched afterwards.
            const QPointer<ButtonsWin> self(this);
            window.exec();
            if (!self)
                return;
        }
        // Reached whether the custom window was saved or cancelled, and also for themes that never
        // opened it.
        LoadTheme();
    } catch (...) {
        notifier().message(QStringLiteral("error in buttonsWin.Change themes"));
    }
}

void ButtonsWin::PushButton1_Action()
{
    try {
        // The button is visible only for items 6 and 7, so the index passed is a custom theme.
        // Unlike the pick, this call does not wait.
        bringForward(customThemeWin(ThemePop->currentIndex()));
    } catch (...) {
        notifier().message(QStringLiteral("error in buttonWin.customthemewin.show"));
    }
}

void ButtonsWin::LoadTheme()
{
    try {
        const int theme = ThemePop->currentIndex();
        for (int i = 0; i < 12; ++i) {
            // Starts null for each slot, so theme 0, theme 7 and a missing file replace the
            // previous theme's picture with an empty one.
            QImage picture;
            if (theme >= 1 && theme <= 5) {
                // Theme 3 reads from buttons/cart3/, with the file name chosen by the slot's
                // image.
                picture = pictureOf(AppPaths::shippedDataPath(QStringLiteral("buttons/cart%1/").arg(theme)
                    + ButtonsForCartModule::themeFileName(kSlots[i].image)));
            } else if (theme == 6) {
                // Theme 6 only: the strings of theme 7 are web addresses, which are not fetched
                // for a preview.
                const QString custom = ButtonsForCart.customImage(kSlots[i].image);
                if (!custom.trimmed().isEmpty())
                    picture = pictureOf(PathCodec::toNative(custom));
            }
            canvas1[size_t(i)]->setBackdrop(picture);
        }
    } catch (...) {
        notifier().message(QStringLiteral("error in Load Theme"));
    }
}

ButtonsWin& buttonsWin()
{
    return windowInstance<ButtonsWin>();
}

void installButtonThemeWindows()
{
    // The window is built when the opener is called, not when it is installed.
    setWindowOpener(QStringLiteral("ButtonsWin"), [] { bringForward(buttonsWin()); });
}

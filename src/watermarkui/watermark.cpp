/*
 * Runs the watermark configuration window: it builds the controls from the layout table, moves
 * settings between the stored WaterVars and FrameVars and the controls, and draws a preview with
 * the watermark renderer. Tables that pair a control key with a settings member drive
 * LoadControls, SaveAllControls and checkSave alike. The constructor fills the lists first and
 * then calls Event_Open, which loads the controls and remembers what they show. Later changes go
 * through requestRedraw to updatecanvas, which also writes the resulting positions back to the
 * window; WindowOpening holds the handlers back during loading. Saving has two steps: checkSave
 * prepares merged copies, and storeSettings moves them into the stored settings.
 */
#include "watermarkui/watermark.h"

#include "imaging/SavedSetups.h"
#include "imaging/WatermarkRenderer.h"
#include "model/Resources.h"
#include "platform/AppPaths.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/PictureScaling.h"
#include "watermarkui/CalendarPopWin.h"
#include "watermarkui/WatermarkLayout.h"
#include "widgets/ColourSwatch.h"
#include "widgets/ControlTable.h"
#include "widgets/FileChoosers.h"
#include "widgets/WindowSeams.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QIcon>
#include <QPixmap>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <type_traits>
#include <variant>

namespace {

using M = WaterVarsModule;
using F = FrameVarsModule;

// ---- the transfer: which control shows which setting, by the kind of conversion

// A control (by its key) and the setting it shows.
template <class Module, class T> struct Link {
    // The row's key in the layout, with the index in brackets for numbered controls.
    const char* control;
    // A pointer to member, so one entry serves any copy of the settings: the stored one, the one
    // at opening, the preview's or the pending one.
    T Module::*setting;
};

// Edit field and text, unchanged.
using TextLink = Link<M, QString>;
// The comments control is a multi-line text area and the others are line edits, so code that walks
// this table has to try both classes. The X and Y fields are filled from the settings at first and
// then overwritten by the first preview.
const TextLink kTexts[] = {
    { "WaterField", &M::W1Text },
    { "WaterField2", &M::W2Text },
    { "Text1X", &M::W1PicX },
    { "Text1Y", &M::W1PicY },
    { "Text2X", &M::W2PicX },
    { "Text2Y", &M::W2PicY },
    { "Text3X", &M::WIPicX },
    { "Text3Y", &M::WIPicY },
    { "wiPathText", &M::WiPath },
    { "fNonvisual_created", &M::nonvisual_created },
    { "fNonvisual_modified", &M::nonvisual_modified },
    { "fNonvisual_comments", &M::nonvisual_comment },
};

// Edit field and whole number: written in decimal; read as the number the text starts with, nothing clamped.
using NumberLink = Link<M, int>;
// For rotation and level the field is the value that counts and the slider follows it.
// LoadControls sets those sliders separately, and SaveAllControls reads the fields alone.
const NumberLink kNumbers[] = {
    { "RotationText", &M::W1Rotation },
    { "TransField", &M::W1Transparency },
    { "RotationText2", &M::W2Rotation },
    { "TransField2", &M::W2Transparency },
    { "BorderTopHeighttext", &M::BorderTopHeight },
    { "BorderRightHeighttext", &M::BorderRightHeight },
    { "BorderLeftHeighttext", &M::BorderLeftHeight },
    { "BorderBottomHeighttext", &M::BorderBottomHeight },
};

// Pop-up menu and the index of its chosen item.
using IndexLink = Link<M, int>;
// The size and scale lists appear here for their index and once more in SaveAllControls, where the
// size number and the scale switch are derived from them. The effect lists are missing because one
// index stands for three Booleans.
const IndexLink kIndexes[] = {
    { "PopupMenu1", &M::W1Position },
    { "PopupMenu2", &M::W2Position },
    { "SizePop", &M::W1SizeList },
    { "SizePop2", &M::W2SizeList },
    { "ScalePop1", &M::W1ScalePop },
    { "ScalePop2", &M::W2ScalePop },
    { "ImgPosPop", &M::WIposition },
    { "ImgScalePop", &M::WiScalePop },
};

// Check box or toggle button and a Boolean.
using CheckLink = Link<M, bool>;
// The style toggles are tool buttons and the rest are check boxes, so the table is read through
// QAbstractButton. An entry whose control is no button would give a null pointer there.
const CheckLink kChecks[] = {
    { "BoldBox", &M::W1Bold },
    { "UnderlineBox", &M::W1Underline },
    { "ItalicBox", &M::W1Italic },
    { "CustomBox1", &M::W1Custom },
    { "w1TileBox", &M::w1tile },
    { "BoldBox2", &M::W2Bold },
    { "UnderlineBox2", &M::W2Underline },
    { "ItalicBox2", &M::W2Italic },
    { "CustomBox2", &M::W2Custom },
    { "w2TileBox", &M::w2tile },
    { "CustomBox3", &M::WICustom },
    { "ImgScale", &M::WiScale },
    { "wiTileBox", &M::witile },
    { "BorderTopBox", &M::BorderTop },
    { "BorderRightBox", &M::BorderRight },
    { "BorderLeftBox", &M::BorderLeft },
    { "BorderBottomBox", &M::BorderBottom },
    { "fNonvisual_commentsbox", &M::nonvisual_commentbox },
    { "fNonvisual_createdbox", &M::nonvisual_createdbox },
    { "fNonvisual_modifiedbox", &M::nonvisual_modifiedbox },
    { "fNonvisual_only", &M::nonvisual_only },
    { "ShowFrameBox", &M::ShowFrame },
};

// Colour swatch and a colour.
using FillLink = Link<M, QColor>;
// The canvas colour swatch Rectangle3 is left out: it colours the preview and is not stored.
const FillLink kFills[] = {
    { "Rectangle1", &M::W1Color },
    { "RectangleBevel1", &M::w1BevelColor },
    { "Rectangle2", &M::W2Color },
    { "RectangleBevel2", &M::w2bevelcolor },
    { "BorderTopColorBox", &M::BorderTopColor },
    { "BorderRightColorBox", &M::BorderRightColor },
    { "BorderLeftColorBox", &M::BorderLeftColor },
    { "BorderBottomColorBox", &M::BorderBottomColor },
};

// The frame's sliders and swatches.
struct FrameSliderLink {
    const char* control;
    // Key of a label, written by LoadControls and on each redraw.
    const char* label; // the value beside the slider
    int F::*setting;
};
// SaveAllControls reads these values straight from the sliders, so a stored value outside a
// slider's range is cut to that range when it is loaded.
const FrameSliderLink kFrameSliders[] = {
    { "bTransSlider", "bTransSliderText", &F::Frame_transparency },
    { "bWidthSlider1", "bWidthSliderText", &F::Frame_border_width },
    { "MatteWidthSlider11", "MatteWidthSliderText", &F::Matte_width },
};
using FrameFillLink = Link<F, QColor>;
// Handled as kFills is, but for members of the frame settings.
const FrameFillLink kFrameFills[] = {
    { "borderRect", &F::Frame_border_color },
    { "MatteFillRect", &F::Matte_color },
};

// Settings that a control gives in a way of its own (font and size lists, scale and effect lists, the mode and
// frame-kind radio buttons, pictures): Save takes them as the transfer derives them.
const std::vector<std::variant<QString M::*, int M::*, bool M::*, QImage M::*>> kDerived = {
    &M::W1Font,
    &M::W1FontName,
    &M::W1Size,
    &M::W1Scale,
    &M::w1Shadow,
    &M::W1Bevel,
    &M::W1Emboss,
    &M::W1Type,
    &M::W2Font,
    &M::W2FontName,
    &M::W2Size,
    &M::W2Scale,
    &M::w2Shadow,
    &M::w2bevel,
    &M::w2emboss,
    &M::WIpicture,
};
// A member that SaveAllControls sets by hand has to be listed here or in kDerived. checkSave
// starts from the stored settings and merges listed members, so one left out would show in the
// preview and not be saved.
const std::vector<std::variant<QString F::*, int F::*, bool F::*, QImage F::*>> kDerivedFrame = {
    &F::Frame_Type,
    &F::single_image_scaleup,
    &F::Single_image_frame,
    &F::Single_image_frame_path,
};

// The controls that an enable binding keeps enabled exactly while their box is ticked.
const settings::EnablingPair kEnabling[] = {
    { "CustomBox1", "Text1X" },
    { "CustomBox1", "Text1Y" },
    { "CustomBox1", "StaticText11" },
    { "CustomBox1", "StaticText12" },
    { "CustomBox2", "Text2X" },
    { "CustomBox2", "StaticText13" },
    { "CustomBox2", "Text2Y" },
    { "CustomBox2", "StaticText14" },
    { "CustomCanvas", "StaticText1" },
    { "CustomCanvas", "StaticText3" },
    { "CustomCanvas", "CanvasX" },
    { "CustomCanvas", "CanvasY" },
    { "BorderTopBox", "StaticTextx(1)" },
    { "BorderTopBox", "BorderTopColorBox" },
    { "BorderTopBox", "PushButton1" },
    { "BorderTopBox", "StaticTextx(5)" },
    { "BorderTopBox", "BorderTopHeighttext" },
    { "BorderTopBox", "StaticTextx(9)" },
    { "BorderLeftBox", "StaticTextx(2)" },
    { "BorderLeftBox", "BorderLeftColorBox" },
    { "BorderLeftBox", "PushButton2" },
    { "BorderLeftBox", "StaticTextx(6)" },
    { "BorderLeftBox", "BorderLeftHeighttext" },
    { "BorderLeftBox", "StaticTextx(10)" },
    { "BorderRightBox", "StaticTextx(3)" },
    { "BorderRightBox", "BorderRightColorBox" },
    { "BorderRightBox", "PushButton3" },
    { "BorderRightBox", "StaticTextx(7)" },
    { "BorderRightBox", "BorderRightHeighttext" },
    { "BorderRightBox", "StaticTextx(11)" },
    { "BorderBottomBox", "StaticTextx(4)" },
    { "BorderBottomBox", "BorderBottomColorBox" },
    { "BorderBottomBox", "PushButton4" },
    { "BorderBottomBox", "StaticTextx(8)" },
    { "BorderBottomBox", "BorderBottomHeighttext" },
    { "BorderBottomBox", "StaticTextx(12)" },
    { "CustomBox3", "Text3X" },
    { "CustomBox3", "StaticText29" },
    { "CustomBox3", "Text3Y" },
    { "CustomBox3", "StaticText30" },
    { "ImgScale", "ImgScalePop" },
    { "fNonvisual_createdbox", "fNonvisual_created" },
    { "fNonvisual_modifiedbox", "fNonvisual_modified" },
    { "fNonvisual_commentsbox", "fNonvisual_comments" },
};

// The preview canvas and its background at every opening.
constexpr QSize kCanvasSize(400, 200);
// LoadControls paints the first backdrop with it and puts it in Rectangle3, from where later
// redraws take the colour.
const QColor kCanvasColour(147, 147, 147);
constexpr const char* kSelectColour = "Select a Color";
// Writing and checking share this form, so a date from nowText or the calendar passes
// checkDateField. Hours run from 00 to 23: a quarter past three in the afternoon is written
// 15:15:00.
constexpr const char* kDateForm = "yyyy-MM-dd HH:mm:ss";

// Swatches take their colour as text, so a QColor passes through here on its way to setColourText.
QString colourText(const QColor& c)
{
    return ColourSwatch::textFromColour(c);
}

// The local date and time in kDateForm, used to fill a file date that is stored empty.
QString nowText()
{
    return QDateTime::currentDateTime().toString(QString::fromLatin1(kDateForm));
}

// Holds the one open window. The pointer turns null by itself when the window is deleted, which
// happens after closing because of WA_DeleteOnClose. A plain pointer would be left dangling.
QPointer<watermark>& theWindow()
{
    static QPointer<watermark> window;
    return window;
}

// The frame pictures that ship with the program, by name.
QStringList frameImageNames()
{
    // A folder that does not exist gives an empty listing, and the picture list then offers just
    // "None".
    const QDir folder(AppPaths::shippedDataPath(QStringLiteral("frame images")));
    QStringList names;
    for (const QFileInfo& item : folder.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        // The folder keeps a note on its format beside the pictures; only pictures are frames.
        if (PictureFile::probe(item.filePath()).isPicture())
            names << item.fileName();
    }
    // Bare file names without the folder; whoever opens a picture has to join the folder again, as
    // SingleImagePopup_Change does.
    return names;
}

// Keeps the stored value of a setting the user left alone in this window while it changed elsewhere since the
// window opened; otherwise the value Save takes from the controls.
template <class Module, class T>
void merge(T Module::*member, const Module& shown, const Module& now, const Module& loaded, Module& target)
{
    // The first test asks whether the user changed the control, the second whether the stored
    // value is still what it was at opening. Opened with 10 and left alone while the store moved
    // to 25, the setting stays 25; had the user typed 15, 15 would win. A date stored empty and
    // shown as the current time is saved too, because the store still equals what was loaded.
    if (now.*member != shown.*member || target.*member == loaded.*member)
        target.*member = now.*member;
}

} // namespace

// ---- making the window ---------------------------------------------------------------------------------------

watermark::watermark(QWidget* parent)
    : SettingsWindow(QStringLiteral("watermark"), parent)
{
    // Closing deletes the window, so it has to be made with new, as showWindow does.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("WaterMark Configuration"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setMinimumSize(watermarklayout::kWidth, watermarklayout::kHeight);
    setMaximumSize(2000, 2000);
    resize(watermarklayout::kWidth, watermarklayout::kHeight);
    // Noted before the first resize event arrives, so that resizeEvent can tell the opening size
    // from a real change and leave the first preview alone.
    m_handledSize = size();

    const std::vector<ctl::Row>& rows = watermarklayout::rows();
    // The layout's rows become widgets here, with makeCustom called for the Custom rows. The
    // result maps keys to widgets and serves the lookups below and the form.
    const ctl::Controls c = ctl::buildControls(this, rows.data(), int(rows.size()), &watermarklayout::makeCustom);
    for (const auto& [control, help] : c.helpTexts)
        control->setToolTip(help);
    // The strip, the tab panel, the side groups and the bottom row follow the window's edges; the canvas is sized
    // by the editor itself (Event_Resized).
    auto* anchors = new ctl::ControlAnchors(this, QSize(watermarklayout::kWidth, watermarklayout::kHeight));
    for (const ctl::Row& row : rows) {
        // An empty parent marks a control placed directly on the window. Those inside groups and
        // pages move with their container and need no anchor of their own.
        if (*row.parent == '\0' && QLatin1String(row.name) != QLatin1String("Canvas1"))
            anchors->anchor(c.byKey.value(ctl::key(row.name, row.index)), row.anchors);
    }

    // An index of -1 stands for a control without a number; otherwise the pair forms a key such as
    // GroupBoxx(2).
    auto get = [&c](const char* name, int index = -1) { return c.byKey.value(ctl::key(name, index)); };
    // The array position is the index in the layout, which lets other code use framestatic[2] or
    // FrameTypeRadio[1] directly.
    for (int i = 0; i < int(GroupBoxx.size()); ++i)
        GroupBoxx[size_t(i)] = qobject_cast<QGroupBox*>(get("GroupBoxx", i));
    for (int i = 0; i < int(StaticTextx.size()); ++i)
        StaticTextx[size_t(i)] = qobject_cast<QLabel*>(get("StaticTextx", i));
    for (int i = 0; i < int(framestatic.size()); ++i)
        framestatic[size_t(i)] = qobject_cast<QLabel*>(get("framestatic", i));
    for (int i = 0; i < int(FrameTypeRadio.size()); ++i)
        FrameTypeRadio[size_t(i)] = qobject_cast<QRadioButton*>(get("FrameTypeRadio", i));
// Uses the member's name as the key and its declared class for the cast, so member and row have to
// be spelled alike. A row of another class gives a null pointer, not a compile error.
#define KESTRIX_CONTROL(name) name = qobject_cast<std::remove_pointer_t<decltype(name)>*>(get(#name))
    KESTRIX_CONTROL(TabPanel1);
    KESTRIX_CONTROL(Canvas1);
    KESTRIX_CONTROL(CustomBox1);
    KESTRIX_CONTROL(StaticText11);
    KESTRIX_CONTROL(Text1X);
    KESTRIX_CONTROL(StaticText12);
    KESTRIX_CONTROL(Text1Y);
    KESTRIX_CONTROL(CustomCanvas);
    KESTRIX_CONTROL(StaticText1);
    KESTRIX_CONTROL(CanvasX);
    KESTRIX_CONTROL(StaticText3);
    KESTRIX_CONTROL(CanvasY);
    KESTRIX_CONTROL(CustomBox2);
    KESTRIX_CONTROL(StaticText13);
    KESTRIX_CONTROL(Text2X);
    KESTRIX_CONTROL(StaticText14);
    KESTRIX_CONTROL(Text2Y);
    KESTRIX_CONTROL(Rectangle3);
    KESTRIX_CONTROL(StaticText15);
    KESTRIX_CONTROL(CanvasColorButton);
    KESTRIX_CONTROL(CancelButton1);
    KESTRIX_CONTROL(RadioButton4);
    KESTRIX_CONTROL(RadioButton3);
    KESTRIX_CONTROL(SaveButton1);
    KESTRIX_CONTROL(WatermarkListPop);
    // These four strip buttons are looked up here and not kept as members. The second value is a
    // function, so a picture is fetched when its button is given the icon.
    const std::pair<const char*, QImage (*)()> stripPictures[] = { { "NewBevelbutton", &Barpage },
        { "SaveBevelButton", &Barsave }, { "BevelButton5", &Baradvanced }, { "BevelButton4", &Barfolder1 } };
    for (const auto& [name, picture] : stripPictures) {
        if (auto* button = qobject_cast<QAbstractButton*>(get(name)))
            button->setIcon(QIcon(QPixmap::fromImage(picture())));
    }
    KESTRIX_CONTROL(WaterField);
    KESTRIX_CONTROL(WaterField2);
    KESTRIX_CONTROL(PushButton6);
    KESTRIX_CONTROL(PushButton7);
    KESTRIX_CONTROL(PopupMenu1);
    KESTRIX_CONTROL(PopupMenu2);
    KESTRIX_CONTROL(FontsPop);
    KESTRIX_CONTROL(FontsPop2);
    KESTRIX_CONTROL(SizePop);
    KESTRIX_CONTROL(SizePop2);
    KESTRIX_CONTROL(BoldBox);
    KESTRIX_CONTROL(ItalicBox);
    KESTRIX_CONTROL(UnderlineBox);
    KESTRIX_CONTROL(BoldBox2);
    KESTRIX_CONTROL(ItalicBox2);
    KESTRIX_CONTROL(UnderlineBox2);
    KESTRIX_CONTROL(Rectangle1);
    KESTRIX_CONTROL(Rectangle2);
    KESTRIX_CONTROL(ColorButton);
    KESTRIX_CONTROL(ColorButton2);
    KESTRIX_CONTROL(CopyrightButton1);
    KESTRIX_CONTROL(BevelButton1);
    KESTRIX_CONTROL(Slider1);
    KESTRIX_CONTROL(Slider2);
    KESTRIX_CONTROL(RotationText);
    KESTRIX_CONTROL(RotationText2);
    KESTRIX_CONTROL(TransTextField);
    KESTRIX_CONTROL(TransText2Field);
    KESTRIX_CONTROL(Slider3);
    KESTRIX_CONTROL(Slider4);
    KESTRIX_CONTROL(TransField);
    KESTRIX_CONTROL(TransField2);
    KESTRIX_CONTROL(w1TileBox);
    KESTRIX_CONTROL(w2TileBox);
    KESTRIX_CONTROL(ScalePop1);
    KESTRIX_CONTROL(ScalePop2);
    KESTRIX_CONTROL(w1specialPop);
    KESTRIX_CONTROL(w2specialPop);
    KESTRIX_CONTROL(RectangleBevel1);
    KESTRIX_CONTROL(RectangleBevel2);
    KESTRIX_CONTROL(imgSelectButton);
    KESTRIX_CONTROL(Canvas2);
    KESTRIX_CONTROL(ImgPosPop);
    KESTRIX_CONTROL(CustomBox3);
    KESTRIX_CONTROL(StaticText29);
    KESTRIX_CONTROL(Text3X);
    KESTRIX_CONTROL(StaticText30);
    KESTRIX_CONTROL(Text3Y);
    KESTRIX_CONTROL(wiPathText);
    KESTRIX_CONTROL(ImgScale);
    KESTRIX_CONTROL(ImgScalePop);
    KESTRIX_CONTROL(wiTileBox);
    KESTRIX_CONTROL(PushButton5);
    KESTRIX_CONTROL(BorderTopBox);
    KESTRIX_CONTROL(BorderLeftBox);
    KESTRIX_CONTROL(BorderRightBox);
    KESTRIX_CONTROL(BorderBottomBox);
    KESTRIX_CONTROL(BorderTopColorBox);
    KESTRIX_CONTROL(BorderLeftColorBox);
    KESTRIX_CONTROL(BorderRightColorBox);
    KESTRIX_CONTROL(BorderBottomColorBox);
    KESTRIX_CONTROL(PushButton1);
    KESTRIX_CONTROL(PushButton2);
    KESTRIX_CONTROL(PushButton3);
    KESTRIX_CONTROL(PushButton4);
    KESTRIX_CONTROL(BorderTopHeighttext);
    KESTRIX_CONTROL(BorderLeftHeighttext);
    KESTRIX_CONTROL(BorderRightHeighttext);
    KESTRIX_CONTROL(BorderBottomHeighttext);
    KESTRIX_CONTROL(ShowFrameBox);
    KESTRIX_CONTROL(borderRect);
    KESTRIX_CONTROL(BorderColorButton);
    KESTRIX_CONTROL(bWidthSlider1);
    KESTRIX_CONTROL(bWidthSliderText);
    KESTRIX_CONTROL(MatteWidthSlider11);
    KESTRIX_CONTROL(MatteWidthSliderText);
    KESTRIX_CONTROL(MatteFillRect);
    KESTRIX_CONTROL(MatteColorButton1);
    KESTRIX_CONTROL(bTransSlider);
    KESTRIX_CONTROL(bTransSliderText);
    KESTRIX_CONTROL(SingleImagePopup);
    KESTRIX_CONTROL(singleImageButton);
    KESTRIX_CONTROL(frameGroupbox);
    KESTRIX_CONTROL(singleImageScaleRadio1);
    KESTRIX_CONTROL(singleImageTileRadio1);
    KESTRIX_CONTROL(StaticText16);
    KESTRIX_CONTROL(fNonvisual_only);
    KESTRIX_CONTROL(fNonvisual_createdbox);
    KESTRIX_CONTROL(fNonvisual_created);
    KESTRIX_CONTROL(PushButton8);
    KESTRIX_CONTROL(fNonvisual_modifiedbox);
    KESTRIX_CONTROL(fNonvisual_modified);
    KESTRIX_CONTROL(PushButton9);
    KESTRIX_CONTROL(fNonvisual_commentsbox);
    KESTRIX_CONTROL(fNonvisual_comments);
    KESTRIX_CONTROL(fNonvisual_commentsTextextra);
    KESTRIX_CONTROL(StaticText2);
#undef KESTRIX_CONTROL

    // Each pair of radio buttons is a group of its own: buttons that merely share a window would otherwise turn
    // off a checked button of another pair on another page.
    for (const auto& pair :
        { std::pair { RadioButton3, RadioButton4 }, std::pair { FrameTypeRadio[0], FrameTypeRadio[1] },
            std::pair { singleImageScaleRadio1, singleImageTileRadio1 } }) {
        // A button group is exclusive by default, so checking one button of the pair clears the
        // other. The window owns the group.
        auto* group = new QButtonGroup(this);
        group->addButton(pair.first);
        group->addButton(pair.second);
    }
    for (QToolButton* underline : { UnderlineBox, UnderlineBox2 }) {
        // font() cannot be changed in place, so a copy is altered and set back. The layout row
        // gives no underline style.
        QFont font = underline->font();
        font.setUnderline(true);
        underline->setFont(font);
    }
    // Return presses no button: Save is not the default button (Escape is Cancel, as in every settings window).
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // The tips widen with the window.
    auto* tipsLayout = new QVBoxLayout(StaticText2->parentWidget());
    // From here on the layout places the tips label and its row's place no longer counts; the
    // margins repeat the row's offset of 8 and 4.
    tipsLayout->setContentsMargins(8, 4, 8, 4);
    tipsLayout->addWidget(StaticText2, 0, Qt::AlignTop);
    auto form = std::make_unique<settings::Form>(c);
    // Ties each box to the controls it enables. The frame page's box is not in the table, since
    // ShowFrameBox_Action handles its controls.
    form->bindEnabling(kEnabling);
    // form() is used by loading, saving and drawing, so the form has to be in place before
    // Event_Open runs at the end of this constructor.
    setForm(std::move(form));

    // ---- events
    auto redraw = [this] { redrawUnlessOpening(); };
    // Changes that only redraw the preview, unless the window is filling its controls.
    for (QLineEdit* field : { WaterField, WaterField2, BorderTopHeighttext, BorderLeftHeighttext, BorderRightHeighttext,
             BorderBottomHeighttext })
        connect(field, &QLineEdit::textChanged, this, redraw);
    // The index signal also comes when code sets a list, as loading does; redrawUnlessOpening
    // drops those.
    for (QComboBox* list : { FontsPop, FontsPop2, SizePop, SizePop2, PopupMenu1, PopupMenu2, ScalePop1, ScalePop2,
             w1specialPop, w2specialPop, ImgPosPop, ImgScalePop })
        connect(list, &QComboBox::currentIndexChanged, this, redraw);
    // toggled is sent for changes made by code as well as by clicks, so loading relies on the same
    // guard.
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*> { BoldBox, ItalicBox, UnderlineBox, BoldBox2,
             ItalicBox2, UnderlineBox2, w1TileBox, w2TileBox, BorderTopBox, BorderLeftBox, BorderRightBox,
             BorderBottomBox, CustomBox3, ImgScale, wiTileBox })
        connect(button, &QAbstractButton::toggled, this, redraw);
    // Frame kind and resizing: the preview follows at once.
    for (QRadioButton* radio : { singleImageScaleRadio1, singleImageTileRadio1, FrameTypeRadio[0], FrameTypeRadio[1] })
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            // Switching a pair sends toggled twice, once for the button going off and once for the
            // one going on; one of them is enough.
            if (on)
                redrawUnlessOpening();
        });
    // These sliders have tracking off, so a drag leads to one redraw, at its end. The values
    // beside them are brought up to date by that redraw.
    for (QSlider* slider : { bWidthSlider1, MatteWidthSlider11, bTransSlider })
        connect(slider, &QSlider::valueChanged, this, redraw);

    connect(CancelButton1, &QPushButton::clicked, this, &watermark::CancelButton1_Action);
    connect(SaveButton1, &QPushButton::clicked, this, &watermark::SaveButton1_Action);
    connect(CanvasColorButton, &QPushButton::clicked, this, &watermark::CanvasColorButton_Action);
    // clicked, unlike toggled, is not sent when loading checks a radio button, so LoadControls
    // calls updateControls itself.
    connect(RadioButton3, &QRadioButton::clicked, this, &watermark::RadioButton3_Action);
    connect(RadioButton4, &QRadioButton::clicked, this, &watermark::RadioButton4_Action);
    connect(PushButton6, &QPushButton::clicked, this, &watermark::PushButton6_Action);
    connect(PushButton7, &QPushButton::clicked, this, &watermark::PushButton7_Action);
    connect(CopyrightButton1, &QToolButton::clicked, this, &watermark::CopyrightButton1_Action);
    connect(BevelButton1, &QToolButton::clicked, this, &watermark::BevelButton1_Action);
    connect(ColorButton, &QPushButton::clicked, this, &watermark::ColorButton_Action);
    connect(ColorButton2, &QPushButton::clicked, this, &watermark::ColorButton2_Action);
    // A click on a text's colour swatch acts as its "Select" button; text 2's swatch does as text 1's.
    connect(Rectangle1, &ColourSwatch::clicked, ColorButton, &QPushButton::click);
    connect(Rectangle2, &ColourSwatch::clicked, ColorButton2, &QPushButton::click);
    // The bevel swatches have no "Select" button to pass the click to, so they open the colour
    // dialog directly.
    connect(RectangleBevel1, &ColourSwatch::clicked, this, &watermark::RectangleBevel1_MouseUp);
    connect(RectangleBevel2, &ColourSwatch::clicked, this, &watermark::RectangleBevel2_MouseUp);
    // The four text sliders report while dragged. Their handlers copy the position to the number
    // field and ask for one combined redraw.
    connect(Slider1, &QSlider::valueChanged, this, &watermark::Slider1_ValueChanged);
    connect(Slider2, &QSlider::valueChanged, this, &watermark::Slider2_ValueChanged);
    connect(Slider3, &QSlider::valueChanged, this, &watermark::Slider3_ValueChanged);
    connect(Slider4, &QSlider::valueChanged, this, &watermark::Slider4_ValueChanged);
    connect(PushButton1, &QPushButton::clicked, this, &watermark::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &watermark::PushButton2_Action);
    connect(PushButton3, &QPushButton::clicked, this, &watermark::PushButton3_Action);
    connect(PushButton4, &QPushButton::clicked, this, &watermark::PushButton4_Action);
    connect(imgSelectButton, &QPushButton::clicked, this, &watermark::imgSelectButton_Action);
    connect(PushButton5, &QPushButton::clicked, this, &watermark::PushButton5_Action);
    connect(PushButton8, &QPushButton::clicked, this, &watermark::PushButton8_Action);
    connect(PushButton9, &QPushButton::clicked, this, &watermark::PushButton9_Action);
    // toggled is not sent when the box already has the loaded state, which is why LoadControls
    // also calls this handler.
    connect(ShowFrameBox, &QCheckBox::toggled, this, &watermark::ShowFrameBox_Action);
    connect(BorderColorButton, &QPushButton::clicked, this, &watermark::BorderColorButton_Action);
    connect(MatteColorButton1, &QPushButton::clicked, this, &watermark::MatteColorButton1_Action);
    connect(borderRect, &ColourSwatch::clicked, BorderColorButton, &QPushButton::click);
    connect(MatteFillRect, &ColourSwatch::clicked, MatteColorButton1, &QPushButton::click);
    connect(singleImageButton, &QPushButton::clicked, this, &watermark::singleImageButton_Action);
    // Runs for a change by code too; while loading, it returns at once and leaves the stored
    // picture as it is.
    connect(SingleImagePopup, &QComboBox::currentIndexChanged, this, &watermark::SingleImagePopup_Change);
    // Leaving a field, and Return in it.
    for (QLineEdit* field : { Text1X, Text1Y, Text2X, Text2Y, RotationText, RotationText2, TransField, TransField2,
             fNonvisual_created, fNonvisual_modified })
        field->installEventFilter(this);

    // The lists fill themselves as the window is made, then the settings come in.
    FontsPop_Open();
    FontsPop2_Open();
    LoadWatermarkFiles();
    // Adds the shipped pictures behind "None", so a shipped picture has an index above 0.
    SingleImagePopup_Open();
    // Has to be last: loading looks up the stored font and frame picture in the lists filled
    // above, and needs the form and the connections.
    Event_Open();
}

watermark::~watermark() = default;

// Makes the window on the first call and brings the open one forward on later calls, so edits in
// progress are kept and two windows never compete over the stored settings.
watermark& watermark::showWindow()
{
    // A reference, so the assignment below changes the shared pointer and not a copy.
    QPointer<watermark>& window = theWindow();
    if (!window)
        window = new watermark;
    window->show();
    window->raise();
    window->activateWindow();
    return *window;
}

// Gives null when no window is open; it never makes one.
watermark* watermark::ifOpen()
{
    return theWindow().data();
}

// Takes two snapshots that merge compares at Save: the settings as stored, and the settings as the
// controls show them. They can differ before the user does anything, for instance through an empty
// date shown as now or a value cut to a slider's range.
void watermark::Event_Open()
{
    m_loadedWater = WaterVars;
    m_loadedFrame = FrameVars;
    // Draws the first preview before it returns, so the positions the renderer worked out are
    // already in the fields for the second snapshot.
    LoadControls(m_loadedWater, m_loadedFrame);
    // What the controls show now, the first preview's positions included, is what the user has not changed.
    m_shownWater = m_loadedWater;
    m_shownFrame = m_loadedFrame;
    // Writes over copies of the loaded settings, so members without a control stay equal in both
    // snapshots.
    SaveAllControls(m_shownWater, m_shownFrame);
}

// ---- settings transfer ---------------------------------------------------------------------------------------

void watermark::LoadControls(const WatermarkSettings& water, const FrameSettings& frame)
{
    // The setters below send the same signals as a user's actions. With this set, handlers neither
    // redraw on half-loaded values nor let a slider overwrite its field nor re-read a frame
    // picture.
    WindowOpening = true;
    // The preview starts on a grey picture of 400 x 200.
    Rectangle3->setColourText(colourText(kCanvasColour));
    Canvas1->resize(kCanvasSize);
    // The same size as the canvas, so the backdrop covers it until the first preview replaces it
    // at the end.
    TempPic = QImage(kCanvasSize, QImage::Format_RGB32);
    TempPic.fill(kCanvasColour);
    Canvas1->setBackdrop(TempPic);
    CanvasX->setText(QString::number(Canvas1->width()));
    CanvasY->setText(QString::number(Canvas1->height()));
    // The stored positions go into the first drawing through previewSettings; each drawing then
    // replaces them with its own result.
    m_anchor1 = QPoint(water.PicX, water.PicY);
    m_anchor2 = QPoint(water.PicX2, water.PicY2);
    m_markTopLeft = QPoint(water.PicX3, water.PicY3);

    for (const TextLink& t : kTexts) {
        QString value = water.*t.setting;
        // An empty file date shows the current date and time; it is stored only by Save.
        if (value.isEmpty() && (t.setting == &M::nonvisual_created || t.setting == &M::nonvisual_modified))
            value = nowText();
        QWidget* control = form().control(QString::fromLatin1(t.control));
        // The class of the control decides the setter; a key with neither class would be passed
        // over.
        if (auto* field = qobject_cast<QLineEdit*>(control))
            field->setText(value);
        else if (auto* area = qobject_cast<QPlainTextEdit*>(control))
            area->setPlainText(value);
    }
    // The field shows the stored number as it is, even where the slider below cannot follow it.
    for (const NumberLink& n : kNumbers)
        form().get<QLineEdit>(QString::fromLatin1(n.control))->setText(QString::number(water.*n.setting));
    // The slider starts at 0 for -90 degrees, so a rotation of -45 puts it at 45. A stored 120
    // would need 210: the slider stops at 180 while the field keeps 120, because sliderToField
    // does nothing during loading.
    Slider1->setValue(water.W1Rotation + 90);
    Slider2->setValue(water.W2Rotation + 90);
    Slider3->setValue(water.W1Transparency);
    Slider4->setValue(water.W2Transparency);
    for (const IndexLink& i : kIndexes) {
        auto* list = form().get<QComboBox>(QString::fromLatin1(i.control));
        // A stored index that the list has no item for leaves the list as it is.
        const int index = water.*i.setting;
        // Without the test, -1 would clear the list's choice.
        if (index >= 0 && index < list->count())
            list->setCurrentIndex(index);
    }
    // setChecked also brings the controls bound through kEnabling into line.
    for (const CheckLink& b : kChecks)
        qobject_cast<QAbstractButton*>(form().control(QString::fromLatin1(b.control)))->setChecked(water.*b.setting);
    for (const FillLink& f : kFills)
        form().get<ColourSwatch>(QString::fromLatin1(f.control))->setColourText(colourText(water.*f.setting));

    // Fonts are found by their stored name; an empty name is the renderer's own font. A font missing here keeps
    // its name, at the top of the list.
    auto showFont = [](QComboBox* list, const QString& stored, int storedIndex) {
        const QString name = stored.isEmpty() ? QString::fromLatin1(watermarking::kFallbackFamily) : stored;
        // This kind of match ignores upper and lower case, unlike the default for findText.
        int index = list->findText(name, Qt::MatchFixedString);
        // Adding the missing name keeps it through a Save, which stores the list's current text;
        // falling back to another font would quietly replace it.
        if (index < 0 && !stored.isEmpty()) {
            list->insertItem(0, stored);
            index = 0;
        }
        // Reached when no name is stored and the renderer's own font is not in the list: the
        // stored index is tried, then the first item.
        if (index < 0)
            index = storedIndex >= 0 && storedIndex < list->count() ? storedIndex : 0;
        list->setCurrentIndex(index);
    };
    showFont(FontsPop, water.W1FontName, water.W1Font);
    showFont(FontsPop2, water.W2FontName, water.W2Font);
    // Of several effects the last one shows.
    auto effectIndex = [](bool shadow, bool bevel, bool emboss) { return emboss ? 3 : bevel ? 2 : shadow ? 1 : 0; };
    // With both shadow and bevel set, index 2 is shown. SaveAllControls then reads bevel alone as
    // true, so after a Save at most one effect is left.
    w1specialPop->setCurrentIndex(effectIndex(water.w1Shadow, water.W1Bevel, water.W1Emboss));
    w2specialPop->setCurrentIndex(effectIndex(water.w2Shadow, water.w2bevel, water.w2emboss));
    (water.W1Type ? RadioButton3 : RadioButton4)->setChecked(true);
    // The mark picture is kept in a member because no control holds it at full size.
    iWipicture = water.WIpicture;

    // The frame: each slider opens at its stored value and its label shows it.
    for (const FrameSliderLink& s : kFrameSliders) {
        auto* slider = form().get<QSlider>(QString::fromLatin1(s.control));
        // The slider limits the value to its range: a stored border width of 300 ends at 250.
        slider->setValue(frame.*s.setting);
        // Read back from the slider, so the label shows 250 in that case and not the stored 300.
        form().get<QLabel>(QString::fromLatin1(s.label))->setText(QString::number(slider->value()));
    }
    for (const FrameFillLink& f : kFrameFills)
        form().get<ColourSwatch>(QString::fromLatin1(f.control))->setColourText(colourText(frame.*f.setting));
    (frame.single_image_scaleup ? singleImageScaleRadio1 : singleImageTileRadio1)->setChecked(true);
    // Other values leave the button that the layout checks, and would be out of range for the
    // array.
    if (frame.Frame_Type == 0 || frame.Frame_Type == 1)
        FrameTypeRadio[size_t(frame.Frame_Type)]->setChecked(true);
    // The picture comes from the settings and is not read from its path again, so it still shows
    // when the file has been moved.
    m_frameImage = frame.Single_image_frame;
    m_frameImagePath = frame.Single_image_frame_path;
    // Gives -1 for a name that is not listed; 0 is "None".
    const int shipped = SingleImagePopup->findText(QFileInfo(m_frameImagePath).fileName());
    // The name alone is not enough: a user's own file may be called the same as a shipped one. The
    // list shows the shipped item just when both paths lead to the same file.
    if (!m_frameImagePath.isEmpty() && shipped > 0
        && QFileInfo(m_frameImagePath)
            == QFileInfo(
                QDir(AppPaths::shippedDataPath(QStringLiteral("frame images"))), SingleImagePopup->itemText(shipped)))
        SingleImagePopup->setCurrentIndex(shipped);
    ShowFrameBox_Action(); // the frame controls follow the box, also while loading

    // Called directly because checking a radio button in code sends no clicked signal.
    updateControls();
    // If this stayed set, later changes by the user would not reach the preview.
    WindowOpening = false;
    // Drawn at once and not queued, because Event_Open reads the resulting positions right after
    // this call.
    updatecanvas();
}

// The reverse of LoadControls, used for the opening snapshot, the preview and Save. It overwrites
// the members that have a control and leaves the rest as the caller passed them, so the caller has
// to start from a complete copy. It stores nothing itself. PicX, PicY and their like are not
// written here; previewSettings adds them.
void watermark::SaveAllControls(WatermarkSettings& water, FrameSettings& frame) const
{
    for (const TextLink& t : kTexts) {
        const QWidget* control = form().control(QString::fromLatin1(t.control));
        if (const auto* field = qobject_cast<const QLineEdit*>(control))
            water.*t.setting = field->text();
        else if (const auto* area = qobject_cast<const QPlainTextEdit*>(control))
            water.*t.setting = area->toPlainText();
    }
    // A field with "12px" gives 12, and a number beyond the slider's range goes through as typed.
    for (const NumberLink& n : kNumbers)
        water.*n.setting = fw::valInt(form().get<QLineEdit>(QString::fromLatin1(n.control))->text());
    // An empty list reports -1, and that is what goes into the setting; LoadControls ignores such
    // an index.
    for (const IndexLink& i : kIndexes)
        water.*i.setting = form().get<QComboBox>(QString::fromLatin1(i.control))->currentIndex();
    for (const CheckLink& b : kChecks)
        water.*b.setting
            = qobject_cast<const QAbstractButton*>(form().control(QString::fromLatin1(b.control)))->isChecked();
    for (const FillLink& f : kFills)
        water.*f.setting = form().get<ColourSwatch>(QString::fromLatin1(f.control))->colour();

    // Index and name are both kept. Loading goes by the name, since an index shifts when fonts are
    // installed or removed.
    water.W1Font = FontsPop->currentIndex();
    water.W1FontName = FontsPop->currentText();
    water.W2Font = FontsPop2->currentIndex();
    water.W2FontName = FontsPop2->currentText();
    // The number comes from the item's text: the item at index 5 reads 12, so the size is 12 and
    // the list index 5.
    water.W1Size = fw::valInt(SizePop->currentText());
    water.W2Size = fw::valInt(SizePop2->currentText());
    // Item 0 is the no-scaling entry; the percentages start at 1.
    water.W1Scale = ScalePop1->currentIndex() > 0;
    water.W2Scale = ScalePop2->currentIndex() > 0;
    // Each comparison is written out, so choosing Bevel also clears shadow and emboss. The numbers
    // follow the order of kEffects in the layout.
    water.w1Shadow = w1specialPop->currentIndex() == 1;
    water.W1Bevel = w1specialPop->currentIndex() == 2;
    water.W1Emboss = w1specialPop->currentIndex() == 3;
    water.w2Shadow = w2specialPop->currentIndex() == 1;
    water.w2bevel = w2specialPop->currentIndex() == 2;
    water.w2emboss = w2specialPop->currentIndex() == 3;
    // True stands for transparency and false for brightness. The type is a setting of text 1 by
    // name, but the window has one pair of buttons for both texts.
    water.W1Type = RadioButton3->isChecked();
    // Images share their pixels when copied, so taking them for each preview is cheap.
    water.WIpicture = iWipicture;

    for (const FrameSliderLink& s : kFrameSliders)
        frame.*s.setting = form().get<QSlider>(QString::fromLatin1(s.control))->value();
    for (const FrameFillLink& f : kFrameFills)
        frame.*f.setting = form().get<ColourSwatch>(QString::fromLatin1(f.control))->colour();
    // False means that the frame picture is tiled.
    frame.single_image_scaleup = singleImageScaleRadio1->isChecked();
    // If neither button is checked, the type that the caller passed in stays.
    if (FrameTypeRadio[0]->isChecked())
        frame.Frame_Type = 0;
    else if (FrameTypeRadio[1]->isChecked())
        frame.Frame_Type = 1;
    frame.Single_image_frame = m_frameImage;
    frame.Single_image_frame_path = m_frameImagePath;
}

// Prepares a Save without touching the stored settings: it reads the controls, then merges them
// member by member into fresh copies of the store. Returns nothing when the copies are ready and a
// refusal when making them threw.
std::optional<settings::Refusal> watermark::checkSave()
{
    // Everything Save stores is made first; only a Save that could make it all goes ahead.
    try {
        // Starts from the current store, so members without a control hold their stored values.
        WatermarkSettings now = WaterVars;
        FrameSettings frameNow = FrameVars;
        SaveAllControls(now, frameNow);
        // The merge target is the store as it is now, not as it was at opening; otherwise a change
        // made elsewhere in the meantime would be undone.
        m_pendingWater = WaterVars;
        m_pendingFrame = FrameVars;
        // The member pointers have several types, and a generic lambda lets one line serve them
        // all, including the variants below.
        auto mergeWater = [&](auto member) { merge(member, m_shownWater, now, m_loadedWater, m_pendingWater); };
        auto mergeFrame = [&](auto member) { merge(member, m_shownFrame, frameNow, m_loadedFrame, m_pendingFrame); };
        for (const TextLink& t : kTexts)
            mergeWater(t.setting);
        for (const NumberLink& n : kNumbers)
            mergeWater(n.setting);
        for (const IndexLink& i : kIndexes)
            mergeWater(i.setting);
        for (const CheckLink& b : kChecks)
            mergeWater(b.setting);
        for (const FillLink& f : kFills)
            mergeWater(f.setting);
        // visit unpacks the pointer held in the variant and calls the lambda with its real type.
        for (const auto& member : kDerived)
            std::visit(mergeWater, member);
        for (const FrameSliderLink& s : kFrameSliders)
            mergeFrame(s.setting);
        for (const FrameFillLink& f : kFrameFills)
            mergeFrame(f.setting);
        for (const auto& member : kDerivedFrame)
            std::visit(mergeFrame, member);
    } catch (const std::exception&) {
        // Only the pending copies can be half done at this point; WaterVars and FrameVars are
        // unchanged.
        return settings::Refusal { QStringLiteral("Error in Save Button in watermark"), nullptr };
    }
    return std::nullopt;
}

// Needs a checkSave that succeeded just before. The move empties the pending copies, so they have
// to be made anew for another Save, which checkSave does.
void watermark::storeSettings()
{
    WaterVars = std::move(m_pendingWater);
    FrameVars = std::move(m_pendingFrame);
}

// ---- the preview ---------------------------------------------------------------------------------------------

void watermark::previewSettings(WatermarkSettings& water, FrameSettings& frame) const
{
    // Settings without a control in this window come from the store.
    water = WaterVars;
    frame = FrameVars;
    SaveAllControls(water, frame);
    // Overrides the stored positions with those of the last drawing, which the controls hold as
    // text under other members.
    water.PicX = m_anchor1.x();
    water.PicY = m_anchor1.y();
    water.PicX2 = m_anchor2.x();
    water.PicY2 = m_anchor2.y();
    water.PicX3 = m_markTopLeft.x();
    water.PicY3 = m_markTopLeft.y();
}

// Draws the unsaved state of the window onto a picture given by the caller. It leaves the canvas,
// the fields and the positions alone, and drops the renderer's messages.
QImage watermark::renderOn(const QImage& picture) const
{
    WatermarkSettings water;
    FrameSettings frame;
    previewSettings(water, frame);
    return watermarking::WaterMarkImg(picture, water, frame).image;
}

void watermark::requestRedraw()
{
    // A drawing is already on its way and will read the controls when it runs, so this change is
    // included.
    if (m_redrawPending)
        return;
    m_redrawPending = true;
    // A timer of 0 fires when control returns to the event loop, so several changes in one go cost
    // one drawing. Passing the window as context cancels the call if the window is gone by then.
    QTimer::singleShot(0, this, [this] {
        // A direct updatecanvas in between has cleared the flag, and the queued drawing is then
        // skipped.
        if (m_redrawPending)
            updatecanvas();
    });
}

void watermark::redrawUnlessOpening()
{
    // The check is made when the signal comes, not when the drawing runs, so signals during
    // loading leave nothing queued.
    if (!WindowOpening)
        requestRedraw();
}

// Draws the preview at once: it gathers the settings from the controls, makes a plain base picture
// in the canvas colour, renders on it and shows the result. The positions found by the renderer
// are kept for the next drawing and written to the X and Y fields.
void watermark::updatecanvas()
{
    // Cleared first, so a request made while drawing is queued again and not lost.
    m_redrawPending = false;
    WatermarkSettings water;
    FrameSettings frame;
    previewSettings(water, frame);
    // The frame labels follow the sliders here, which is why a slider handler needs to do no more
    // than ask for a redraw.
    for (const FrameSliderLink& s : kFrameSliders)
        form()
            .get<QLabel>(QString::fromLatin1(s.label))
            ->setText(QString::number(form().get<QSlider>(QString::fromLatin1(s.control))->value()));

    // The base picture fills the canvas; with a frame it is smaller by the frame, which the renderer adds around it.
    QSize base = Canvas1->size();
    if (ShowFrameBox->isChecked()) {
        // Border and matte lie on both sides, hence the factor 2. With 25 and 25 the frame takes
        // 100 pixels, so a canvas of 400 x 200 gets a base of 300 x 100. Negative widths count as
        // 0.
        const int grow = 2 * (std::max(0, frame.Frame_border_width) + std::max(0, frame.Matte_width));
        base -= QSize(grow, grow);
        // A border of 60 and a matte of 50 take 220 pixels, more than a height of 200; the base
        // then becomes 10 x 10, since a picture needs a positive size.
        if (base.width() <= 0 || base.height() <= 0)
            base = QSize(10, 10);
    }
    QImage picture(base, QImage::Format_RGB32);
    // An image is null when its memory could not be had; the small one keeps the drawing going.
    if (picture.isNull())
        picture = QImage(10, 10, QImage::Format_RGB32);
    // A new image holds undefined pixels until it is filled.
    picture.fill(Rectangle3->colour());

    const watermarking::RenderResult result = watermarking::WaterMarkImg(picture, water, frame);
    // The same trouble is told once, not at every keystroke.
    if (result.messages != m_lastMessages) {
        for (const QString& m : result.messages)
            notifier().message(m);
        // An untroubled drawing stores an empty list, so the same message is told again if the
        // trouble comes back later.
        m_lastMessages = result.messages;
    }
    TempPic = result.image;
    Canvas1->setBackdrop(TempPic);
    Canvas1->update();
    // previewSettings passes these to the next drawing as the current positions.
    m_anchor1 = result.anchor1;
    m_anchor2 = result.anchor2;
    m_markTopLeft = result.markTopLeft;
    // What was typed here has been read by previewSettings above, so it can be replaced by the
    // result. These fields are not connected to the redraw, so writing them starts no new round.
    Text1X->setText(QString::number(m_anchor1.x()));
    Text1Y->setText(QString::number(m_anchor1.y()));
    Text2X->setText(QString::number(m_anchor2.x()));
    Text2Y->setText(QString::number(m_anchor2.y()));
    Text3X->setText(QString::number(m_markTopLeft.x()));
    Text3Y->setText(QString::number(m_markTopLeft.y()));
    // Sent last, when picture, positions and fields agree.
    emit previewDrawn();
}

// Fits the controls to the drawing mode. The text colours can be chosen in brightness mode; in
// transparency mode their swatches and buttons are disabled. The two level labels carry the name
// of the mode.
void watermark::updateControls()
{
    const bool transparency = RadioButton3->isChecked();
    for (QWidget* colour : std::initializer_list<QWidget*> { Rectangle1, Rectangle2, ColorButton, ColorButton2 })
        colour->setEnabled(!transparency);
    const QString caption = transparency ? QStringLiteral("Transparency : ") : QStringLiteral("Brightness : ");
    TransTextField->setText(caption);
    TransText2Field->setText(caption);
}

void watermark::LoadWatermarkFiles()
{
    // Emptied first, so another call replaces the names and does not double them.
    WatermarkListPop->clear();
    // Without a listing the list just stays empty; no message is shown.
    if (const std::optional<QList<SavedSetup>> listing = listSavedSetups()) {
        for (const SavedSetup& setup : *listing)
            WatermarkListPop->addItem(setup.name);
    }
    if (WatermarkListPop->count() > 0)
        WatermarkListPop->setCurrentIndex(0);
}

void watermark::Event_Resized()
{
    // The canvas takes the window's size less 200 across and 280 down, the room for the side
    // groups, the tab panel and the bottom row: a window of 800 x 600 gives 600 x 320. The lower
    // limit of 1 keeps the size valid for an image.
    Canvas1->resize(std::max(1, width() - 200), std::max(1, height() - 280));
    // Covers the new area in the canvas colour before the preview is drawn at the new size.
    QImage backdrop(Canvas1->size(), QImage::Format_RGB32);
    backdrop.fill(Rectangle3->colour());
    Canvas1->setBackdrop(backdrop);
    CanvasX->setText(QString::number(Canvas1->width()));
    CanvasY->setText(QString::number(Canvas1->height()));
    // Comes after the resize, since updatecanvas takes the size of its base picture from the
    // canvas.
    updatecanvas();
}

// The base class goes first because it can turn the closing down. Deletion follows later than this
// event, so without clearing the pointer showWindow could bring back a window that is about to
// disappear.
void watermark::closeEvent(QCloseEvent* event)
{
    SettingsWindow::closeEvent(event);
    // A closed window is on its way out: the next opening makes a new one from the stored settings.
    if (event->isAccepted() && theWindow() == this)
        theWindow() = nullptr;
}

void watermark::resizeEvent(QResizeEvent* event)
{
    SettingsWindow::resizeEvent(event);
    // The window's first showing at its opening size is no resize by the user.
    if (size() == m_handledSize)
        return;
    // Remembered so that a second event with the same size does not draw again.
    m_handledSize = size();
    Event_Resized();
}

// ---- buttons and fields --------------------------------------------------------------------------------------

void watermark::CancelButton1_Action()
{
    // The stored settings were not touched while editing, so there is nothing to restore here.
    discard();
}

void watermark::SaveButton1_Action()
{
    // checkSave and storeSettings are this window's two parts of a Save.
    save();
}

void watermark::CanvasColorButton_Action()
{
    // Without a choice the swatch stays as it was. This colour belongs to the preview: no settings
    // member is linked to it, and each opening starts from grey again.
    if (const std::optional<QColor> chosen = colourChooser().choose(QString::fromLatin1(kSelectColour), Qt::black))
        Rectangle3->setColourText(colourText(*chosen));
    updatecanvas();
}

// Serves both mode buttons, because drawing and updateControls read the mode from the buttons and
// not from which one was clicked.
void watermark::RadioButton3_Action()
{
    if (WindowOpening)
        return;
    updatecanvas();
    updateControls();
}

void watermark::RadioButton4_Action()
{
    RadioButton3_Action();
}

void watermark::editText(QLineEdit* field)
{
    // The new text reaches the preview through the field's textChanged signal; unchanged text
    // sends none.
    field->setText(editTextWithTokens(field->text(), this));
}

void watermark::PushButton6_Action()
{
    editText(WaterField);
}

void watermark::PushButton7_Action()
{
    editText(WaterField2);
}

void watermark::appendCopyright(QLineEdit* field)
{
    // At the end of the text, wherever the cursor is; the change of text redraws the preview.
    field->setText(field->text() + QChar(0x00A9));
}

void watermark::CopyrightButton1_Action()
{
    appendCopyright(WaterField);
}

void watermark::BevelButton1_Action()
{
    appendCopyright(WaterField2);
}

// start is the colour the dialog opens with, which the caller picks: the text, bevel and frame
// colours start from the current one, the borders from a fixed one. The swatch itself holds the
// choice until Save, so no separate variable is needed.
void watermark::chooseColour(ColourSwatch* swatch, const QColor& start)
{
    // No value means the dialog gave no colour; the swatch is then left alone and the redraw below
    // shows the same state.
    if (const std::optional<QColor> chosen = colourChooser().choose(QString::fromLatin1(kSelectColour), start))
        swatch->setColourText(colourText(*chosen));
    updatecanvas();
}

void watermark::ColorButton_Action()
{
    chooseColour(Rectangle1, Rectangle1->colour());
}

void watermark::ColorButton2_Action()
{
    chooseColour(Rectangle2, Rectangle2->colour());
}

void watermark::RectangleBevel1_MouseUp()
{
    chooseColour(RectangleBevel1, RectangleBevel1->colour());
}

void watermark::RectangleBevel2_MouseUp()
{
    chooseColour(RectangleBevel2, RectangleBevel2->colour());
}

void watermark::fieldToSlider(QLineEdit* field, QSlider* slider, int offset)
{
    // The slider keeps to its range; a value it already has changes nothing, and the field keeps what was typed.
    const double value = fw::val(field->text()) + offset;
    // For rotation, "-45" gives 45 and "12.4" gives 102. "200" gives 290, cut to 180; if the
    // slider moves to get there, sliderToField writes 90 into the field.
    slider->setValue(int(std::clamp(std::lround(value), long(slider->minimum()), long(slider->maximum()))));
}

void watermark::sliderToField(QSlider* slider, QLineEdit* field, int offset)
{
    // During loading the field already holds the stored number, which a slider cut to its range
    // must not replace.
    if (WindowOpening)
        return;
    // The field first: the preview reads the field, not the slider.
    field->setText(QString::number(slider->value() - offset));
    // Queued, because a live slider reports many steps in one drag.
    requestRedraw();
}

// The offset of 90 has to match the one in LoadControls and in eventFilter; with a different one,
// field and slider would push each other along.
void watermark::Slider1_ValueChanged()
{
    sliderToField(Slider1, RotationText, 90);
}

void watermark::Slider2_ValueChanged()
{
    sliderToField(Slider2, RotationText2, 90);
}

// Level sliders show the value itself, so nothing is taken off.
void watermark::Slider3_ValueChanged()
{
    sliderToField(Slider3, TransField, 0);
}

void watermark::Slider4_ValueChanged()
{
    sliderToField(Slider4, TransField2, 0);
}

void watermark::FontsPop_Open()
{
    // Has to run before the settings are loaded, or each stored font would be taken for a missing
    // one.
    FontsPop->addItems(QFontDatabase::families());
}

void watermark::FontsPop2_Open()
{
    FontsPop2->addItems(QFontDatabase::families());
}

void watermark::PushButton1_Action()
{
    // The band colour choosers start from a colour of their own, whatever the band's colour.
    chooseColour(BorderTopColorBox, QColor::fromRgbF(0.65f, 0.10f, 0.40f));
}

void watermark::PushButton2_Action()
{
    chooseColour(BorderLeftColorBox, QColor::fromRgbF(0.65f, 0.10f, 0.40f));
}

void watermark::PushButton3_Action()
{
    chooseColour(BorderRightColorBox, QColor::fromRgbF(0.65f, 0.10f, 0.40f));
}

void watermark::PushButton4_Action()
{
    chooseColour(BorderBottomColorBox, QColor::fromRgbF(0.65f, 0.10f, 0.40f));
}

void watermark::imgSelectButton_Action()
{
    const QString path = fileChoosers().chooseOpenFile(QString(), QString(), {});
    // An empty path means that no file was chosen.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const QImage picture = readPicture(path);
    if (picture.isNull()) {
        // A file that is no picture changes nothing: the mark and its path stay as they were.
        notifier().message(QStringLiteral("unable to open picture"));
        return;
    }
    // The full-size picture is what the renderer and Save use; Canvas2 gets a reduced copy to look
    // at.
    iWipicture = picture;
    QString error;
    Canvas2->setBackdrop(scaleImg(picture, 120, 0, &error));
    Canvas2->update();
    // An absolute path stays right whatever the current folder is. Setting this hidden field does
    // not redraw, so the call below does.
    wiPathText->setText(QFileInfo(path).absoluteFilePath());
    updatecanvas();
}

void watermark::PushButton5_Action()
{
    // A null image stands for no mark. Picture and path are cleared together, since Save stores
    // both.
    iWipicture = QImage();
    Canvas2->setBackdrop(QImage());
    Canvas2->update();
    wiPathText->clear();
    updatecanvas();
}

void watermark::fillFromCalendar(QLineEdit* field)
{
    // The day picked, at the time the button was pressed; the field's check box plays no part.
    const QTime pressed = QTime::currentTime();
    const QDate day = CalendarPopWin::pick(QDate::currentDate(), this);
    // Uses the same form as checkDateField, so the result is accepted when the field is left.
    field->setText(QDateTime(day, pressed).toString(QString::fromLatin1(kDateForm)));
}

void watermark::PushButton8_Action()
{
    fillFromCalendar(fNonvisual_created);
}

void watermark::PushButton9_Action()
{
    fillFromCalendar(fNonvisual_modified);
}

// Tells the user about a date that cannot be read and brings the focus back to the field. An empty
// field is accepted; LoadControls shows the current time for it at the next opening.
void watermark::checkDateField(QLineEdit* field, const QString& message)
{
    if (WindowOpening || field->text().isEmpty())
        return;
    // Both the form and the calendar count, so a thirtieth of February is refused.
    if (QDateTime::fromString(field->text(), QString::fromLatin1(kDateForm)).isValid())
        return;
    notifier().message(message);
    // The focus goes back once the leaving has finished; the text stays as typed.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

void watermark::ShowFrameBox_Action()
{
    // Switches the frame page's controls together. The box stays outside the list, or it could not
    // be ticked again.
    const bool on = ShowFrameBox->isChecked();
    for (QWidget* control :
        std::initializer_list<QWidget*> { bTransSlider, borderRect, bWidthSlider1, MatteWidthSlider11, MatteFillRect,
            singleImageScaleRadio1, singleImageTileRadio1, FrameTypeRadio[0], FrameTypeRadio[1], frameGroupbox,
            framestatic[0], framestatic[1], framestatic[2], framestatic[3], singleImageButton, SingleImagePopup,
            BorderColorButton, MatteColorButton1, bWidthSliderText, MatteWidthSliderText, bTransSliderText })
        control->setEnabled(on);
    // LoadControls calls this handler as well, and no drawing is wanted at that point.
    redrawUnlessOpening();
}

void watermark::BorderColorButton_Action()
{
    // chooseColour opens a dialog and draws at once, neither of which fits in while controls are
    // being filled.
    if (!WindowOpening)
        chooseColour(borderRect, borderRect->colour());
}

void watermark::MatteColorButton1_Action()
{
    if (!WindowOpening)
        chooseColour(MatteFillRect, MatteFillRect->colour());
}

void watermark::singleImageButton_Action()
{
    const QString path = fileChoosers().chooseOpenFile(QString(), QString(), {});
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        // Picture and path are held in the window and reach the settings through SaveAllControls,
        // so Cancel leaves the stored frame alone.
        m_frameImage = readPicture(path);
        m_frameImagePath = QFileInfo(path).absoluteFilePath();
    }
    updatecanvas();
}

void watermark::SingleImagePopup_Open()
{
    // Added to the "None" that the layout already put in the list.
    SingleImagePopup->addItems(frameImageNames());
}

void watermark::SingleImagePopup_Change()
{
    // Loading selects the item for a picture it has just taken from the settings, so reading the
    // file again is not wanted.
    if (WindowOpening)
        return;
    const QString name = SingleImagePopup->currentText();
    // The first item clears picture and path together and leaves the frame type as it is.
    if (fw::equals(name, QStringLiteral("none"))) {
        m_frameImage = QImage();
        m_frameImagePath.clear();
    } else {
        // The frame image waits for Save; Cancel drops it.
        const QString path = QDir(AppPaths::shippedDataPath(QStringLiteral("frame images"))).filePath(name);
        m_frameImage = readPicture(path);
        m_frameImagePath = path;
        // Picking a picture implies the image frame. This also asks for a redraw through toggled,
        // which joins the one requested below.
        FrameTypeRadio[1]->setChecked(true);
    }
    requestRedraw();
}

// Watches the position, rotation, level and date fields. Return or leaving the field commits a
// number by redrawing or by moving its slider; the dates are checked on leaving only. The event
// itself still goes to the base class at the end.
bool watermark::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (!field)
        return SettingsWindow::eventFilter(watched, event);
    const bool returnKey = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return;
    // Leaving the field for another control of the window; not when the window itself goes to the background.
    const bool left = event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
    // Typing and other events pass through, so a half-typed number does not move a slider.
    if (!returnKey && !left)
        return SettingsWindow::eventFilter(watched, event);
    // Return commits as leaving does (the key still goes on to the field); Enter on the keypad does nothing here.
    if (field == Text1X || field == Text1Y || field == Text2X || field == Text2Y) {
        // The redraw reads the typed position from the field and then writes back the position
        // that the renderer used.
        if (returnKey || !WindowOpening)
            updatecanvas();
    } else if (field == RotationText || field == RotationText2 || field == TransField || field == TransField2) {
        if (returnKey || !WindowOpening) {
            // Rotation fields need the offset of 90, level fields none.
            const bool rotation = field == RotationText || field == RotationText2;
            QSlider* slider = field == RotationText ? Slider1
                : field == RotationText2            ? Slider2
                : field == TransField               ? Slider3
                                                    : Slider4;
            // If the slider moves, its own handler rewrites the field and requests the redraw.
            fieldToSlider(field, slider, rotation ? 90 : 0);
        }
    } else if (left && field == fNonvisual_created) {
        checkDateField(
            field, QStringLiteral("The created date needs to be a correct date. Please try again using the calendar"));
    } else if (left && field == fNonvisual_modified) {
        checkDateField(
            field, QStringLiteral("The modified date needs to be a correct date. Please try again using the calendar"));
    }
    // The base class decides whether the event is used up, so a commit above does not swallow the
    // key or the focus change.
    return SettingsWindow::eventFilter(watched, event);
}

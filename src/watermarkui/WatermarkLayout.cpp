#include "watermarkui/WatermarkLayout.h"

#include <QSlider>
#include <QToolButton>

#include <list>
#include <string>

namespace watermarklayout {

namespace {

    using ctl::Font;
    using ctl::Kind;
    using ctl::Row;

    // The list runs down one column before it moves right: 0 is Upper Left, 2 Lower Left, 4 Middle
    // Center and 8 Lower Right. The editor stores the chosen index and not the words, so a new
    // order would make a stored index show another place.
    constexpr const char* kPositions = "Upper Left;Middle Left;Lower Left;Upper Center;Middle Center;Lower "
                                       "Center;Upper Right;Middle Right;Lower Right";
    // The index carries the meaning: the editor turns 1, 2 and 3 into its shadow, bevel and emboss
    // settings, and 0 leaves the three off. A new effect has to go at the end or the editor's
    // conversions change with it.
    constexpr const char* kEffects = "None;Shadow;Bevel;Emboss";
    // These stand after a first item that means no scaling, so 25% is index 1 and 100% is index 5.
    // The editor treats an index above 0 as scaling switched on.
    constexpr const char* kShares = "25% of Picture;50% of Picture;75% of Picture;85% of Picture;100% of Picture";
    // One text for four controls: the check box, the date field, the calendar button and the note
    // beside them.
    constexpr const char* kCreatedDateHelp
        = "Linux file systems do not let a program set a file's creation date, so this date is kept with the settings "
          "but not given to the pictures";

    // The names of one text page's controls; page 1 and page 2 are twins.
    struct TextPage {
        // Key of the tab page: the tab panel's name, a dot and a page number counted from 0, so
        // TabPanel1.1 is the second tab.
        const char* page;
        // The n of GroupBoxx(n). groupKey has to spell the same n, because the rows inside the box
        // name their parent by that key.
        int group;
        const char* groupCaption;
        const char* groupKey;
        // An index among the StaticTextx labels. The table uses 0 to 24 once each, so a further
        // label needs a new number and room in the editor's array of these labels.
        int nameLabel;
        const char* nameCaption;
        const char* field;
        const char* editButton;
        const char* positions;
        const char* positionHelp;
        const char* fonts;
        const char* fontHelp;
        const char* sizes;
        const char* sizeHelp;
        const char* bold;
        const char* boldHelp;
        const char* italic;
        const char* italicHelp;
        const char* underline;
        const char* underlineHelp;
        int colourLabel;
        const char* swatch;
        const char* swatchHelp;
        const char* colourButton;
        // May be null, as it is for text 1.
        const char* colourButtonHelp;
        const char* copyright;
        int rotationLabel;
        const char* rotationSlider;
        const char* rotationSliderHelp;
        const char* rotationField;
        const char* rotationFieldHelp;
        // This label is looked up by name and not by number, because the editor rewrites its
        // caption when the drawing mode changes.
        const char* levelLabel;
        const char* levelSlider;
        // Used twice, for the slider and for the number field next to it.
        const char* levelHelp;
        const char* levelField;
        const char* tile;
        const char* scaleList;
        // Wording of the scale list's first item, the one that stands for no scaling.
        const char* firstScale;
        int effectLabel;
        const char* effects;
        const char* bevelSwatch;
        const char* bevelHelp;
    };

    // The values are matched to TextPage by position. Two neighbouring strings in the wrong order
    // would still compile and put a help text where a control name belongs, so a field added to
    // the struct has to be added here and in kText2 at the same place.
    const TextPage kText1 = { "TabPanel1.0", 1, "The First Line of Text to Watermark", "GroupBoxx(1)", 19, "Text 1",
        "WaterField", "PushButton6", "PopupMenu1", "The location of watermark text 1", "FontsPop",
        "The font for watermark text 1", "SizePop", "The font size for watermark text 1", "BoldBox",
        "Bold watermark text 1", "ItalicBox", "Italics of watermark text 1", "UnderlineBox",
        "Underline watermark text 1", 20, "Rectangle1", "Color for watermark text 1", "ColorButton", nullptr,
        "CopyrightButton1", 18, "Slider1", "Rotation of watermark text 1", "RotationText",
        "The Rotation of watermark text 1", "TransTextField", "Slider3",
        "Brightness or transparency of watermark text 1", "TransField", "w1TileBox", "ScalePop1",
        "Don't Scale text to image size", 23, "w1specialPop", "RectangleBevel1", "Color for watermark text 1" };

    const TextPage kText2 = { "TabPanel1.1", 0, "The Second Line of Text to Watermark", "GroupBoxx(0)", 16, "Text 2",
        "WaterField2", "PushButton7", "PopupMenu2", "The location of watermark text 2", "FontsPop2",
        "The font for watermark text 2", "SizePop2", "The font size for watermark text 2", "BoldBox2",
        "Bold watermark text 2", "ItalicBox2", "Italics of watermark text 2", "UnderlineBox2",
        "Underline watermark text 2", 21, "Rectangle2", "Color for watermark text 2", "ColorButton2",
        "Color for watermark text 2", "BevelButton1", 17, "Slider2", "Rotation of watermark text 2", "RotationText2",
        "Rotation of watermark text 2", "TransText2Field", "Slider4", "Brightness or transparency of watermark text 2",
        "TransField2", "w2TileBox", "ScalePop2", "No Scale", 24, "w2specialPop", "RectangleBevel2",
        "Color for watermark text 2" };

    // Captions of the scale lists: the first item differs between the two texts, the rest is shared.
    const char* scaleItems(const char* first)
    {
        // A list keeps its elements where they are when it grows. In a vector, a later push_back
        // could move the strings and leave earlier rows with dangling caption pointers.
        static std::list<std::string> kept; // the rows keep pointers into these texts
        // For "No Scale" this gives "No Scale;25% of Picture;50% of Picture;75% of Picture;85% of
        // Picture;100% of Picture", six items with the indexes 0 to 5. Each call adds an entry,
        // even for a text that is already kept; makeRows calls three times.
        kept.push_back(std::string(first) + ";" + kShares);
        return kept.back().c_str();
    }

    // Appends one text page to the table: first the group box on the page, then the controls
    // inside it. Places in the later rows are measured from the box's corner, so the whole page
    // moves with the first row. The rows copy pointers out of t, which is why t's strings have to
    // outlive the table; the two callers pass constants.
    void addTextPage(std::vector<Row>& rows, const TextPage& t)
    {
        // Parent key of the rows below, and the key that the first row creates out of GroupBoxx
        // and t.group.
        const char* g = t.groupKey;
        const unsigned tl = ctl::TopLeft;
        rows.push_back({ Kind::GroupBox, "GroupBoxx", t.group, t.page, 2, 0, 582, 158, t.groupCaption, Font::Points, 12,
            0, tl, nullptr });
        rows.push_back({ Kind::Label, "StaticTextx", t.nameLabel, g, 8, 22, 46, 22, t.nameCaption, Font::Points, 11, 0,
            tl, nullptr });
        // The text starts empty; the editor fills it from the settings once the window is built.
        rows.push_back({ Kind::PlainLine, t.field, -1, g, 56, 22, 474, 22, "", Font::Points, 12, 0, tl,
            "This is your watermark text" });
        rows.push_back({ Kind::PushButton, t.editButton, -1, g, 534, 21, 40, 24, "...", Font::System, 0, 0, tl,
            "Advanced editing options of your watermark text" });
        // The caption of a pop-up menu is its item list, separated by semicolons.
        rows.push_back({ Kind::PopupMenu, t.positions, -1, g, 8, 52, 118, 24, kPositions, Font::Points, 11, 0, tl,
            t.positionHelp });
        // No items here, because the font families are known only at run time; the editor adds
        // them before it loads the settings.
        rows.push_back({ Kind::PopupMenu, t.fonts, -1, g, 130, 52, 150, 24, "", Font::Points, 11, 0, tl, t.fontHelp });
        // The item text itself is the font size: the editor reads the chosen text back as a
        // number, so the items have to stay plain numbers.
        rows.push_back(
            { Kind::PopupMenu, t.sizes, -1, g, 284, 52, 58, 24, kSizes, Font::Points, 11, 0, tl, t.sizeHelp });
        // A Custom row reaches makeCustom, which has no case for this name and so makes a
        // checkable tool button with the caption "B".
        rows.push_back(
            { Kind::Custom, t.bold, -1, g, 348, 54, 20, 20, "B", Font::Points, 12, ctl::Bold, tl, t.boldHelp });
        rows.push_back(
            { Kind::Custom, t.italic, -1, g, 370, 54, 20, 20, "i", Font::Points, 12, ctl::Italic, tl, t.italicHelp });
        // No style flag is given for the underline; the editor sets the underlined font on the
        // finished button.
        rows.push_back(
            { Kind::Custom, t.underline, -1, g, 392, 54, 20, 20, "U", Font::Points, 12, 0, tl, t.underlineHelp });
        rows.push_back({ Kind::Label, "StaticTextx", t.colourLabel, g, 418, 54, 40, 20, "Color:", Font::Points, 11, 0,
            tl, nullptr });
        rows.push_back(
            { Kind::Swatch, t.swatch, -1, g, 460, 54, 30, 20, "FFFFFF", Font::Points, 11, 0, tl, t.swatchHelp });
        rows.push_back({ Kind::PushButton, t.colourButton, -1, g, 496, 52, 78, 24, "Select", Font::Points, 11, 0, tl,
            t.colourButtonHelp });
        rows.push_back({ Kind::Custom, t.copyright, -1, g, 8, 86, 20, 20, "©", Font::Points, 12, ctl::Bold, tl,
            "Insert the copyright symbol" });
        rows.push_back({ Kind::Label, "StaticTextx", t.rotationLabel, g, 32, 86, 58, 20, "Rotation:", Font::Points, 11,
            0, tl, nullptr });
        // The range and opening value of a slider are not in its row. makeCustom holds them under
        // the slider's name, so a renamed slider has to be renamed there too, or it becomes a
        // button.
        rows.push_back({ Kind::Custom, t.rotationSlider, -1, g, 92, 86, 92, 20, "", Font::Points, 11, 0, tl,
            t.rotationSliderHelp });
        rows.push_back({ Kind::PlainLine, t.rotationField, -1, g, 188, 86, 38, 20, "0", Font::Points, 9, 0, tl,
            t.rotationFieldHelp });
        // The caption is a starting text; the editor replaces it with "Brightness : " or
        // "Transparency : " according to the chosen mode.
        rows.push_back(
            { Kind::Label, t.levelLabel, -1, g, 232, 86, 96, 20, "Brightness", Font::Points, 11, 0, tl, nullptr });
        rows.push_back(
            { Kind::Custom, t.levelSlider, -1, g, 330, 86, 92, 20, "", Font::Points, 11, 0, tl, t.levelHelp });
        rows.push_back(
            { Kind::PlainLine, t.levelField, -1, g, 426, 86, 38, 20, "0", Font::Points, 9, 0, tl, t.levelHelp });
        rows.push_back({ Kind::CheckBox, t.tile, -1, g, 472, 86, 70, 20, "Tile", Font::Points, 11, 0, tl, nullptr });
        // scaleItems returns text that stays alive as long as the program's table does, which a
        // temporary string built here would not.
        rows.push_back({ Kind::PopupMenu, t.scaleList, -1, g, 8, 118, 214, 24, scaleItems(t.firstScale), Font::Points,
            11, 0, tl, "Select the scale for the watermark" });
        rows.push_back({ Kind::Label, "StaticTextx", t.effectLabel, g, 230, 120, 90, 20, "Special Effect", Font::Points,
            11, 0, tl, nullptr });
        rows.push_back(
            { Kind::PopupMenu, t.effects, -1, g, 322, 118, 100, 24, kEffects, Font::Points, 11, 0, tl, nullptr });
        // This swatch has no button beside it, so the swatch itself has to be clicked to choose
        // the colour.
        rows.push_back(
            { Kind::Swatch, t.bevelSwatch, -1, g, 430, 120, 30, 20, "FFFFFF", Font::Points, 11, 0, tl, t.bevelHelp });
    }

    // One row of "Image Borders": check box, "Color", swatch, "Select", "Height", the height field and "pixels".
    struct BorderRow {
        // Top of the row on the page. The buttons sit exactly here and the other controls 2 or 3
        // pixels lower, to line up with the taller button.
        int y;
        int label; // n of the labels StaticTextx(n), (n + 4) and (n + 8)
        const char* box;
        const char* caption;
        const char* swatch;
        const char* button;
        const char* field;
        // Text the height field starts with, until the editor loads the stored height.
        const char* height;
    };

    // The rows are 36 pixels apart. The label numbers run top, left, right, bottom, and the
    // editor's enabling table relies on them: the left border has label 2 and so owns
    // StaticTextx(2), (6) and (10).
    const BorderRow kBorders[] = {
        { 6, 1, "BorderTopBox", "Enable Top Border", "BorderTopColorBox", "PushButton1", "BorderTopHeighttext", "10" },
        { 42, 2, "BorderLeftBox", "Enable Left Border", "BorderLeftColorBox", "PushButton2", "BorderLeftHeighttext",
            "0" },
        { 78, 3, "BorderRightBox", "Enable Right Border", "BorderRightColorBox", "PushButton3", "BorderRightHeighttext",
            "0" },
        { 114, 4, "BorderBottomBox", "Enable Bottom Border", "BorderBottomColorBox", "PushButton4",
            "BorderBottomHeighttext", "0" },
    };

    // Builds the complete table once for rows(). The order follows the containers: the tab panel
    // is in the first block, so its pages can be named as parents afterwards, and each group box
    // comes ahead of its contents.
    std::vector<Row> makeRows()
    {
        const unsigned tl = ctl::TopLeft;
        // An empty parent means the window itself. For those rows the last but one value tells
        // which window edges the control follows; a row inside a container is placed from that
        // container's corner.
        std::vector<Row> rows = {
            // ---- the window: intro, tab panel, preview with its side groups, the bottom row
            { Kind::Label, "StaticTextx", 0, "", 8, 4, 584, 32,
                "Configure your Watermark. Add 2 Different Text Lines, an Image, or Borders to Your Watermark.\n"
                "Try Brightness or Transparency to Preview Your Mark in the Two Different Modes.",
                Font::Points, 11, ctl::WordWrap, ctl::Left | ctl::Top | ctl::Right, nullptr },
            { Kind::Tabs, "TabPanel1", -1, "", 4, 40, 592, 192,
                "Text 1;Text 2;Image 1;Image Borders;Frames;nonvisual;Tips", Font::Points, 12, 0,
                ctl::Left | ctl::Top | ctl::Right, nullptr },
            { Kind::Canvas, "Canvas1", -1, "", 100, 235, 400, 200, "", Font::System, 0, 0, tl, nullptr },
            { Kind::GroupBox, "GroupBoxx", 2, "", 4, 235, 92, 98, "Text1", Font::Points, 11, 0, ctl::BottomLeft,
                nullptr },
            { Kind::CheckBox, "CustomBox1", -1, "GroupBoxx(2)", 6, 18, 80, 20, "Custom", Font::Points, 11, 0, tl,
                nullptr },
            { Kind::Label, "StaticText11", -1, "GroupBoxx(2)", 6, 44, 14, 22, "X", Font::Points, 11, 0, tl, nullptr },
            { Kind::PlainLine, "Text1X", -1, "GroupBoxx(2)", 22, 44, 62, 22, "0", Font::Points, 11, 0, tl, nullptr },
            { Kind::Label, "StaticText12", -1, "GroupBoxx(2)", 6, 70, 14, 22, "Y", Font::Points, 11, 0, tl, nullptr },
            { Kind::PlainLine, "Text1Y", -1, "GroupBoxx(2)", 22, 70, 62, 22, "0", Font::Points, 11, 0, tl, nullptr },
            { Kind::GroupBox, "GroupBoxx", 3, "", 4, 337, 92, 98, "Canvas", Font::Points, 11, 0, ctl::BottomLeft,
                nullptr },
            { Kind::CheckBox, "CustomCanvas", -1, "GroupBoxx(3)", 6, 18, 80, 20, "Custom", Font::Points, 11,
                ctl::Hidden, tl, nullptr },
            { Kind::Label, "StaticText1", -1, "GroupBoxx(3)", 6, 44, 14, 22, "X", Font::Points, 11, 0, tl, nullptr },
            { Kind::PlainLine, "CanvasX", -1, "GroupBoxx(3)", 22, 44, 62, 22, "0", Font::Points, 11, 0, tl, nullptr },
            { Kind::Label, "StaticText3", -1, "GroupBoxx(3)", 6, 70, 14, 22, "Y", Font::Points, 11, 0, tl, nullptr },
            { Kind::PlainLine, "CanvasY", -1, "GroupBoxx(3)", 22, 70, 62, 22, "0", Font::Points, 11, 0, tl, nullptr },
            { Kind::GroupBox, "GroupBoxx", 4, "", 504, 235, 92, 98, "Text2", Font::Points, 11, 0, ctl::BottomRight,
                nullptr },
            { Kind::CheckBox, "CustomBox2", -1, "GroupBoxx(4)", 6, 18, 80, 20, "Custom", Font::Points, 11, 0, tl,
                nullptr },
            { Kind::Label, "StaticText13", -1, "GroupBoxx(4)", 6, 44, 14, 22, "X", Font::Points, 11, 0, tl, nullptr },
            { Kind::PlainLine, "Text2X", -1, "GroupBoxx(4)", 22, 44, 62, 22, "0", Font::Points, 11, 0, tl, nullptr },
            { Kind::Label, "StaticText14", -1, "GroupBoxx(4)", 6, 70, 14, 22, "Y", Font::Points, 11, 0, tl, nullptr },
            { Kind::PlainLine, "Text2Y", -1, "GroupBoxx(4)", 22, 70, 62, 22, "0", Font::Points, 11, 0, tl, nullptr },
            { Kind::GroupBox, "GroupBoxx", 5, "", 504, 337, 92, 98, "Canvas", Font::Points, 11, 0, ctl::BottomRight,
                nullptr },
            { Kind::Swatch, "Rectangle3", -1, "GroupBoxx(5)", 6, 20, 80, 30, "FFFFFF", Font::Points, 11, 0, tl,
                nullptr },
            { Kind::Label, "StaticText15", -1, "Rectangle3", 2, 2, 76, 26, "Color", Font::Points, 11, ctl::Centred, tl,
                nullptr },
            { Kind::PushButton, "CanvasColorButton", -1, "GroupBoxx(5)", 6, 58, 80, 26, "Change", Font::Points, 10, 0,
                tl, nullptr },
            { Kind::PushButton, "CancelButton1", -1, "", 4, 440, 80, 26, "Cancel", Font::Points, 12, 0, ctl::BottomLeft,
                "Don't save and return" },
            { Kind::RadioButton, "RadioButton4", -1, "", 100, 443, 140, 20, "Use Brightness", Font::Points, 12,
                ctl::Checked, ctl::BottomLeft, "Use brightness mode" },
            { Kind::RadioButton, "RadioButton3", -1, "", 250, 443, 160, 20, "Use Transparency", Font::Points, 12, 0,
                ctl::BottomLeft, "Use the transparent mode" },
            { Kind::PushButton, "SaveButton1", -1, "", 516, 440, 80, 26, "Save", Font::Points, 12, 0, ctl::BottomRight,
                "Save your settings" },
            // The saved-setups strip stays hidden: its list is filled with the saved setups, and its four buttons (New,
            // Save, Manage, then Load after the list) carry their pictures and do nothing.
            { Kind::BevelButton, "NewBevelbutton", -1, "", 0, 0, 24, 24, "", Font::System, 0, ctl::Hidden, tl,
                "Create a new watermark with current settings" },
            { Kind::BevelButton, "SaveBevelButton", -1, "", 26, 0, 24, 24, "", Font::System, 0, ctl::Hidden, tl,
                "Save the current Watermark" },
            { Kind::BevelButton, "BevelButton5", -1, "", 52, 0, 24, 24, "", Font::System, 0, ctl::Hidden, tl,
                "Manage your watermarks" },
            { Kind::PopupMenu, "WatermarkListPop", -1, "", 78, 0, 10, 10, "", Font::Points, 11, ctl::Hidden, tl,
                "Select the watermark to load. Push the folder button to load" },
            { Kind::BevelButton, "BevelButton4", -1, "", 90, 0, 24, 24, "", Font::System, 0, ctl::Hidden, tl,
                "Load the selected watermark" },
        };

        // ---- pages 1 and 2: the two texts
        addTextPage(rows, kText2);
        // Text 2's rows come before text 1's, yet the tabs are not swapped: the page is picked by
        // the parent key, not by the place in the table.
        addTextPage(rows, kText1);

        // ---- page 3: "Image 1"
        const char* img = "TabPanel1.2";
        // The list for this page is local, but the rows can be copied out of it safely, since they
        // point to literals and to the texts that scaleItems keeps.
        const std::vector<Row> image = {
            { Kind::Label, "StaticTextx", 22, img, 8, 2, 570, 30,
                "Image on Image - select an image to watermark on all of your images \n"
                "(an example would be using your logo)",
                Font::Points, 11, ctl::WordWrap, tl, nullptr },
            { Kind::Label, "StaticTextx", 15, img, 4, 38, 186, 24, "Select the Image to Mark With", Font::Points, 11,
                ctl::RightAligned, tl, nullptr },
            { Kind::PushButton, "imgSelectButton", -1, img, 194, 37, 70, 26, "Select", Font::Points, 12, 0, tl,
                "Select the image to use" },
            { Kind::Label, "StaticTextx", 14, img, 4, 68, 186, 24, "Image Location", Font::Points, 11,
                ctl::RightAligned, tl, nullptr },
            { Kind::PopupMenu, "ImgPosPop", -1, img, 194, 68, 124, 24, kPositions, Font::Points, 11, 0, tl,
                "Select where you want that image to show up at" },
            { Kind::CheckBox, "ImgScale", -1, img, 8, 98, 150, 22, "Scale to Full Image", Font::Points, 11, 0, tl,
                "Enable the scale to full image size option?" },
            { Kind::PopupMenu, "ImgScalePop", -1, img, 160, 97, 158, 24, scaleItems("No Scale"), Font::Points, 11, 0,
                tl, "Select the scale for the watermark" },
            { Kind::CheckBox, "wiTileBox", -1, img, 8, 128, 56, 22, "Tile", Font::Points, 11, 0, tl, nullptr },
            { Kind::Label, "StaticTextx", 13, img, 66, 128, 124, 22, "Remove This Image", Font::Points, 11,
                ctl::RightAligned, tl, nullptr },
            { Kind::PushButton, "PushButton5", -1, img, 194, 127, 70, 26, "Remove", Font::Points, 10, 0, tl,
                "Remove this image" },
            { Kind::GroupBox, "GroupBoxx", 6, img, 326, 34, 92, 100, "Image", Font::Points, 12, 0, tl, nullptr },
            { Kind::CheckBox, "CustomBox3", -1, "GroupBoxx(6)", 6, 20, 80, 20, "Custom", Font::Points, 11, 0, tl,
                nullptr },
            { Kind::Label, "StaticText29", -1, "GroupBoxx(6)", 6, 46, 14, 22, "X", Font::Points, 12, 0, tl, nullptr },
            { Kind::PlainLine, "Text3X", -1, "GroupBoxx(6)", 22, 46, 62, 22, "0", Font::Points, 11, 0, tl, nullptr },
            { Kind::Label, "StaticText30", -1, "GroupBoxx(6)", 6, 72, 14, 22, "Y", Font::Points, 12, 0, tl, nullptr },
            { Kind::PlainLine, "Text3Y", -1, "GroupBoxx(6)", 22, 72, 62, 22, "0", Font::Points, 11, 0, tl, nullptr },
            { Kind::Canvas, "Canvas2", -1, img, 424, 34, 160, 120, "", Font::System, 0, 0, tl, nullptr },
            { Kind::PlainLine, "wiPathText", -1, img, 0, 0, 10, 10, "", Font::Points, 10, ctl::Hidden, tl, nullptr },
        };
        // Appended after the tab panel's row, on which the page key depends.
        rows.insert(rows.end(), image.begin(), image.end());

        // ---- page 4: "Image Borders"
        for (const BorderRow& b : kBorders) {
            // The page index counts from 0, so .3 is the fourth tab.
            const char* page = "TabPanel1.3";
            rows.push_back(
                { Kind::CheckBox, b.box, -1, page, 8, b.y + 2, 176, 22, b.caption, Font::Points, 12, 0, tl, nullptr });
            // First of three numbered labels in the row. For the bottom border, with label 4, the
            // three are 4, 8 and 12, so the four rows together fill 1 to 12 without a clash.
            rows.push_back({ Kind::Label, "StaticTextx", b.label, page, 188, b.y + 2, 42, 22, "Color", Font::Points, 12,
                0, tl, nullptr });
            rows.push_back(
                { Kind::Swatch, b.swatch, -1, page, 232, b.y + 3, 20, 20, "FFFFFF", Font::Points, 12, 0, tl, nullptr });
            rows.push_back(
                { Kind::PushButton, b.button, -1, page, 258, b.y, 70, 26, "Select", Font::Points, 12, 0, tl, nullptr });
            rows.push_back({ Kind::Label, "StaticTextx", b.label + 4, page, 336, b.y + 2, 50, 22, "Height",
                Font::Points, 12, 0, tl, nullptr });
            // b.height points to a literal of kBorders, so the row may keep it after the loop has
            // ended.
            rows.push_back({ Kind::PlainLine, b.field, -1, page, 390, b.y + 2, 50, 22, b.height, Font::Points, 12, 0,
                tl, nullptr });
            rows.push_back({ Kind::Label, "StaticTextx", b.label + 8, page, 446, b.y + 2, 50, 22, "pixels",
                Font::Points, 10, 0, tl, nullptr });
        }

        // ---- page 5: "Frames"
        const char* fr = "TabPanel1.4";
        // The numbers in the slider labels and the swatch colours are starting values which the
        // editor overwrites on loading. The index of FrameTypeRadio is the stored frame type, so 0
        // has to stay the plain colour and 1 the image frame. "None" is item 0 of the picture
        // list, and the shipped frame pictures are added behind it.
        const std::vector<Row> frames = {
            { Kind::CheckBox, "ShowFrameBox", -1, fr, 8, 4, 230, 22, "Show Frames on Images", Font::System, 0,
                ctl::Bold, tl, nullptr },
            { Kind::Label, "framestatic", 0, fr, 8, 32, 96, 22, "Frame Width", Font::System, 0, 0, tl, nullptr },
            { Kind::Custom, "bWidthSlider1", -1, fr, 106, 33, 130, 20, "", Font::System, 0, 0, tl, nullptr },
            { Kind::Label, "bWidthSliderText", -1, fr, 240, 32, 40, 22, "25", Font::Small, 0, 0, tl, nullptr },
            { Kind::Label, "framestatic", 1, fr, 8, 60, 96, 22, "Matte Width", Font::System, 0, 0, tl, nullptr },
            { Kind::Custom, "MatteWidthSlider11", -1, fr, 106, 61, 130, 20, "", Font::System, 0, 0, tl, nullptr },
            { Kind::Label, "MatteWidthSliderText", -1, fr, 240, 60, 40, 22, "25", Font::Small, 0, 0, tl, nullptr },
            { Kind::Label, "framestatic", 2, fr, 8, 88, 112, 22, "Matte fill Color", Font::System, 0, 0, tl, nullptr },
            { Kind::Swatch, "MatteFillRect", -1, fr, 122, 89, 40, 20, "996633", Font::System, 0, 0, tl, nullptr },
            { Kind::PushButton, "MatteColorButton1", -1, fr, 168, 86, 70, 26, "Select", Font::System, 0, 0, tl,
                nullptr },
            { Kind::Label, "framestatic", 3, fr, 8, 118, 96, 22, "Transparency", Font::System, 0, 0, tl, nullptr },
            { Kind::Custom, "bTransSlider", -1, fr, 106, 119, 130, 20, "", Font::System, 0, 0, tl, nullptr },
            { Kind::Label, "bTransSliderText", -1, fr, 240, 118, 40, 22, "50", Font::Small, 0, 0, tl, nullptr },
            { Kind::RadioButton, "FrameTypeRadio", 0, fr, 290, 4, 160, 22, "Simple Frame Color", Font::System, 0,
                ctl::Checked, tl, nullptr },
            { Kind::Swatch, "borderRect", -1, fr, 454, 5, 40, 20, "000000", Font::System, 0, 0, tl, nullptr },
            { Kind::PushButton, "BorderColorButton", -1, fr, 500, 2, 76, 26, "Select", Font::System, 0, 0, tl,
                nullptr },
            { Kind::RadioButton, "FrameTypeRadio", 1, fr, 290, 32, 160, 22, "Image Frame", Font::System, 0, 0, tl,
                nullptr },
            { Kind::PopupMenu, "SingleImagePopup", -1, fr, 290, 58, 180, 24, "None", Font::System, 0, 0, tl, nullptr },
            { Kind::PushButton, "singleImageButton", -1, fr, 474, 57, 102, 26, "Select image", Font::System, 0, 0, tl,
                nullptr },
            { Kind::GroupBox, "frameGroupbox", -1, fr, 290, 88, 286, 60, "Resizing Method", Font::System, 0, 0, tl,
                nullptr },
            { Kind::RadioButton, "singleImageScaleRadio1", -1, "frameGroupbox", 8, 28, 126, 22, "Scale Frame",
                Font::System, 0, ctl::Checked, tl, nullptr },
            { Kind::RadioButton, "singleImageTileRadio1", -1, "frameGroupbox", 140, 28, 126, 22, "Tile Frame",
                Font::System, 0, 0, tl, nullptr },
        };
        // Copies the page's rows into the table; the local list is no longer needed after this.
        rows.insert(rows.end(), frames.begin(), frames.end());

        // ---- page 6: "nonvisual"
        const char* nv = "TabPanel1.5";
        // The two date rows follow one pattern of box, field and calendar button. The field's name
        // is the box's name without "box", and the editor's tables list both names.
        const std::vector<Row> nonvisual = {
            { Kind::Label, "StaticText16", -1, nv, 8, 2, 572, 42,
                "Nonvisual change just change the file settings.  It only affects how you see it in the file manager "
                "if you get info on the file. You can also choose to only make nonvisual changes (the image stays "
                "exactly the "
                "same)",
                Font::Points, 11, ctl::WordWrap, tl, nullptr },
            { Kind::CheckBox, "fNonvisual_only", -1, nv, 8, 46, 572, 20,
                "Only make nonvisual changes (the image will stay exactly the same)", Font::Points, 12, 0, tl,
                nullptr },
            // Linux file systems keep no creation date that a program may set: the date is kept with the settings
            // and the window says it goes no further.
            { Kind::CheckBox, "fNonvisual_createdbox", -1, nv, 8, 70, 190, 22, "Set the created date to", Font::Points,
                12, 0, tl, kCreatedDateHelp },
            { Kind::PlainLine, "fNonvisual_created", -1, nv, 200, 70, 170, 22, "", Font::Points, 12, 0, tl,
                kCreatedDateHelp },
            { Kind::PushButton, "PushButton8", -1, nv, 376, 68, 84, 26, "Calendar", Font::Points, 12, 0, tl,
                kCreatedDateHelp },
            { Kind::Label, "fNonvisual_createdNote", -1, nv, 466, 66, 114, 30,
                "Linux cannot set a file's creation date", Font::Points, 10, ctl::WordWrap, tl, kCreatedDateHelp },
            { Kind::CheckBox, "fNonvisual_modifiedbox", -1, nv, 8, 98, 190, 22, "Set the modified date to",
                Font::Points, 12, 0, tl, nullptr },
            { Kind::PlainLine, "fNonvisual_modified", -1, nv, 200, 98, 170, 22, "", Font::Points, 12, 0, tl, nullptr },
            { Kind::PushButton, "PushButton9", -1, nv, 376, 96, 84, 26, "Calendar", Font::Points, 12, 0, tl, nullptr },
            { Kind::CheckBox, "fNonvisual_commentsbox", -1, nv, 8, 124, 190, 20, "Set the file comment to",
                Font::Points, 12, 0, tl, nullptr },
            { Kind::Label, "fNonvisual_commentsTextextra", -1, nv, 26, 144, 170, 16, "Some file managers show it",
                Font::Points, 10, 0, tl, nullptr },
            { Kind::PlainText, "fNonvisual_comments", -1, nv, 200, 124, 260, 36, "", Font::Points, 12, 0, tl, nullptr },
        };
        // The order among the pages does not matter to the parent keys, as long as the tab panel
        // and the group boxes stand before their contents.
        rows.insert(rows.end(), nonvisual.begin(), nonvisual.end());

        // ---- page 7: "Tips"
        rows.push_back({ Kind::Label, "StaticText2", -1, "TabPanel1.6", 8, 4, 553, 130,
            "1. Save your watermark as Defaultwatermark for it to automatically load when the program starts up (make "
            "sure "
            "it is called DefaultWatermark).\n\n"
            "2. Try Brightness or Transparency to Preview Your Mark in the Two Different Modes.\n\n"
            "3. Use the scale to image to make the watermark fit your image.\n",
            Font::System, 0, ctl::WordWrap, ctl::Left | ctl::Top | ctl::Right, nullptr });
        // Some captions point into the static list of scaleItems, so a returned table stays valid
        // without owning any text.
        return rows;
    }

} // namespace

// Returns the same table on every call, so a window opened again reuses the rows, and pointers to
// them stay good.
const std::vector<ctl::Row>& rows()
{
    // A local static is made on the first call and only once, even if two threads arrive together.
    // That also limits scaleItems to the three texts it keeps.
    static const std::vector<ctl::Row> table = makeRows();
    return table;
}

// Makes the control for a row of Kind::Custom. The name decides: a name in the slider table gives
// a slider with the settings found there, and everything else gives a small tool button. Placing
// the control is left to the caller; the parent given here owns it.
QWidget* makeCustom(const ctl::Row& row, QWidget* parent)
{
    const QString name = QString::fromLatin1(row.name);
    // What a row cannot hold about a slider.
    struct Range {
        const char* name;
        // value is the position at making, before the settings are loaded; page is the jump for a
        // click beside the handle or a Page key.
        int minimum, maximum, value, page;
        bool live; // reports each step while dragged
    };
    // The rotation sliders count from 0 to 180 because the editor takes 90 off: position 90 is no
    // rotation, 0 is -90 and 180 is 90. The three frame sliders are not live, so a drag over a
    // wide range costs one redraw at the release and not one for every step.
    static const Range sliders[] = {
        { "Slider1", 0, 180, 90, 10, true },
        { "Slider2", 0, 180, 90, 10, true },
        { "Slider3", 0, 255, 0, 10, true },
        { "Slider4", 0, 255, 0, 10, true },
        { "bWidthSlider1", 0, 250, 25, 20, false },
        { "MatteWidthSlider11", 0, 250, 25, 20, false },
        { "bTransSlider", 0, 100, 100, 20, false },
    };
    // A plain search is enough for seven names; a Custom row that is not found falls through to
    // the button below.
    for (const Range& r : sliders) {
        if (name == QLatin1String(r.name)) {
            auto* slider = new QSlider(Qt::Horizontal, parent);
            // The range has to come before the value. A new slider goes from 0 to 99, so the 100
            // of bTransSlider would be cut to 99 if the value were set first.
            slider->setRange(r.minimum, r.maximum);
            slider->setValue(r.value);
            slider->setSingleStep(1);
            slider->setPageStep(r.page);
            // With tracking off, a drag sends valueChanged when the handle is let go. The label
            // beside a frame slider is refreshed with the preview, so it too changes at that
            // moment.
            slider->setTracking(r.live);
            return slider;
        }
    }
    // The style toggles and the copyright buttons: small square buttons that never take the focus.
    auto* button = new QToolButton(parent);
    button->setText(QString::fromUtf8(row.caption));
    // A click leaves the focus in the field being edited, so it does not set off what the editor
    // does when a field is left.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const bool copyright = name.startsWith(QLatin1String("Copyright")) || name == QLatin1String("BevelButton1");
    button->setCheckable(!copyright);
    // A new slider row without an entry in the table above ends here as a checkable button, with
    // no error, and the editor's cast to QSlider then gives null.
    return button;
}

} // namespace watermarklayout

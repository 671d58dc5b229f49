/*
 * Holds the shared watermark settings and turns them into tagged text and back. One table of rows,
 * each joining a tag to a getter and a setter, serves saving, loading and the factory values, so
 * the three work from the same set of tags. Colours travel as hexadecimal text through
 * wtrColorToString and wtrStringToColor. Some rows reach past the object they are given: the frame
 * rows read and write the global FrameVars, and the two path rows also load a picture from disk
 * when a value is read.
 */
#include "model/WaterVars.h"

#include "model/FrameVars.h"
#include "model/SettingsTable.h"
#include "platform/PathCodec.h"
#include "platform/PictureScaling.h"

#include <QFileInfo>

#include <optional>
#include <vector>

WaterVarsModule WaterVars;

// Assigning a fresh object takes the values from the in-class initialisers, so a new member needs
// no line here. FrameVars is a separate object and keeps its values, although its settings are
// saved through this module.
void WaterVarsModule::reset()
{
    *this = WaterVarsModule {};
}

QString WaterVarsModule::wtrColorToString(const QColor& c)
{
    // The padding keeps each component two digits wide, which the fixed slices of wtrStringToColor
    // depend on: 10 becomes "0A", not "A". Alpha is not written, so a colour read back has none of
    // its former transparency.
    auto hex
        = [](int component) { return QString::number(component, 16).toUpper().rightJustified(2, QLatin1Char('0')); };
    return hex(c.red()) + hex(c.green()) + hex(c.blue());
}

QColor WaterVarsModule::wtrStringToColor(const QString& s)
{
    // The hexadecimal number at the start of a slice; 0 when it begins with none.
    auto leadingHex = [](const QString& slice) {
        // A slice has at most two characters, so the result stays within 0 to 255, the range
        // QColor accepts: "CC" gives 12 * 16 + 12 = 204.
        int n = 0;
        for (QChar ch : slice) {
            const char16_t c = ch.unicode();
            int d = -1;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            // The first character that is no hexadecimal digit ends the number and keeps what was
            // read so far: "1G" gives 1, and "G1" gives 0.
            if (d < 0)
                break;
            n = n * 16 + d;
        }
        return n;
    };
    // The blue slice is counted from the end, so in a text shorter than six characters the slices
    // can overlap: "ABC" gives red 171 from "AB", green 12 from "C" and blue 188 from "BC".
    return QColor(leadingHex(s.left(2)), leadingHex(s.mid(2, 2)), leadingHex(s.right(2)));
}

namespace {

using Row = SettingRow<WaterVarsModule>;

// Capturing the pointer to member lets one pair of functions serve any colour field of the module.
// The setter accepts any text, because wtrStringToColor has no failure result; an empty value
// becomes black.
Row colourRow(const char* tag, QColor WaterVarsModule::*member)
{
    return customRow<WaterVarsModule>(
        tag, [member](const WaterVarsModule& m) { return WaterVarsModule::wtrColorToString(m.*member); },
        [member](WaterVarsModule& m, const QString& v) { m.*member = WaterVarsModule::wtrStringToColor(v); });
}

// The picture a stored path leads to, read by its content; nothing when no such file exists (what was read before
// then stays).
std::optional<QImage> pictureAtStoredPath(const QString& stored)
{
    // There are two ways to end with nothing: the stored path cannot be resolved, or it resolves
    // to something that is not a file, such as a folder. The first test must come before the
    // second, which dereferences the path.
    const auto path = PathCodec::resolveInExistingFolder(stored);
    if (!path || !QFileInfo(*path).isFile())
        return std::nullopt;
    return readPicture(*path);
}

// The image mark's path; reading it also loads the mark. A path whose file is missing leaves the picture as it
// was; a file that no reader can open leaves no picture.
Row wiPathRow()
{
    return customRow<WaterVarsModule>(
        "ZNT.WiPath", [](const WaterVarsModule& m) { return m.WiPath; },
        [](WaterVarsModule& m, const QString& v) {
            // The path is stored before the picture is looked for and whether or not it is found.
            // A project opened while the file is missing therefore keeps its path, and saving
            // writes it back instead of losing the setting.
            m.WiPath = v;
            // This tests whether a picture was returned at all, not whether the image has content.
            // When nothing comes back, WIpicture can still hold the picture of an earlier path, so
            // path and picture need not belong together.
            if (const auto picture = pictureAtStoredPath(v))
                m.WIpicture = *picture;
        });
}

// The picture frame's settings travel with the watermark, whose "ZNT.showframe" switches the frame on: without them
// a reopened project would frame its pictures with the start values instead of the frame the user chose.
Row frameIntRow(const char* tag, int FrameVarsModule::*member)
{
    // The row has the watermark type only so that it fits in the same table; both functions ignore
    // the module they are given. Loading into any WaterVarsModule, even a temporary one, therefore
    // changes the one global FrameVars.
    return customRow<WaterVarsModule>(
        tag, [member](const WaterVarsModule&) { return settingFromInt(FrameVars.*member); },
        [member](WaterVarsModule&, const QString& v) { FrameVars.*member = settingToInt(v); });
}

Row frameColourRow(const char* tag, QColor FrameVarsModule::*member)
{
    // Uses the watermark's own colour conversion, so frame colours have the same six-digit form in
    // the file. As with the whole-number frame rows, the value lives in FrameVars and not in the
    // module passed in.
    return customRow<WaterVarsModule>(
        tag, [member](const WaterVarsModule&) { return WaterVarsModule::wtrColorToString(FrameVars.*member); },
        [member](WaterVarsModule&, const QString& v) { FrameVars.*member = WaterVarsModule::wtrStringToColor(v); });
}

// The frame image's path; reading it also loads the frame image, as the image mark's path does.
Row frameImagePathRow()
{
    return customRow<WaterVarsModule>(
        "ZNT.FrameVars.Single_image_frame_path",
        [](const WaterVarsModule&) { return FrameVars.Single_image_frame_path; },
        [](WaterVarsModule&, const QString& v) {
            // Same order as for the image mark: the path is kept even when its file is missing,
            // and Single_image_frame is replaced only when a picture was returned.
            FrameVars.Single_image_frame_path = v;
            if (const auto picture = pictureAtStoredPath(v))
                FrameVars.Single_image_frame = *picture;
        });
}

// A saved setting needs its row here; a member without one is neither written nor read, as with
// the computed positions PicX to PicY3. WIpicture has no row of its own because wiPathRow fills
// it. The tags are the names found in saved projects, uneven spelling included, so renaming one
// would leave the old element unrecognised. A factory value is given as text in the form its row
// reads: "CCCCCC" stands for red, green and blue of 204.
const std::vector<Row>& rows()
{
    // The seven non-visual elements are read back too: they are the user's settings and the file holds them.
    static const std::vector<Row> table {
        textRow("ZNT.W1Text", &WaterVarsModule::W1Text),
        intRow("ZNT.w1size", &WaterVarsModule::W1Size),
        intRow("ZNT.w1sizelist", &WaterVarsModule::W1SizeList).withFactory("6"),
        intRow("ZNT.W1Font", &WaterVarsModule::W1Font),
        textRow("ZNT.w1FontName", &WaterVarsModule::W1FontName),
        boolRow("ZNT.W1Bold", &WaterVarsModule::W1Bold),
        boolRow("ZNT.W1Underline", &WaterVarsModule::W1Underline),
        boolRow("ZNT.W1Italic", &WaterVarsModule::W1Italic),
        colourRow("ZNT.W1Color", &WaterVarsModule::W1Color),
        intRow("ZNT.W1Position", &WaterVarsModule::W1Position),
        intRow("ZNT.W1Rotation", &WaterVarsModule::W1Rotation),
        intRow("ZNT.W1Transparency", &WaterVarsModule::W1Transparency).withFactory("255"),
        textRow("ZNT.W1PicX", &WaterVarsModule::W1PicX),
        textRow("ZNT.W1PicY", &WaterVarsModule::W1PicY),
        boolRow("ZNT.W1Custom", &WaterVarsModule::W1Custom),
        boolRow("ZNT.W1Type", &WaterVarsModule::W1Type),
        boolRow("ZNT.WaterVars.w1scale", &WaterVarsModule::W1Scale),
        intRow("ZNT.WaterVars.W1ScalePop", &WaterVarsModule::W1ScalePop),
        boolRow("ZNT.w1Shadow", &WaterVarsModule::w1Shadow),
        boolRow("ZNT.W1Bevel", &WaterVarsModule::W1Bevel),
        colourRow("ZNT.w1BevelColor", &WaterVarsModule::w1BevelColor),
        boolRow("ZNT.W1Emboss", &WaterVarsModule::W1Emboss),
        textRow("ZNT.W2Text", &WaterVarsModule::W2Text),
        intRow("ZNT.w2size", &WaterVarsModule::W2Size),
        intRow("ZNT.w2sizelist", &WaterVarsModule::W2SizeList).withFactory("6"),
        intRow("ZNT.W2Font", &WaterVarsModule::W2Font),
        textRow("ZNT.w2FontName", &WaterVarsModule::W2FontName),
        boolRow("ZNT.W2Bold", &WaterVarsModule::W2Bold),
        boolRow("ZNT.W2Underline", &WaterVarsModule::W2Underline),
        boolRow("ZNT.W2Italic", &WaterVarsModule::W2Italic),
        colourRow("ZNT.W2Color", &WaterVarsModule::W2Color),
        intRow("ZNT.W2Position", &WaterVarsModule::W2Position),
        intRow("ZNT.W2Rotation", &WaterVarsModule::W2Rotation),
        intRow("ZNT.W2Transparency", &WaterVarsModule::W2Transparency).withFactory("255"),
        textRow("ZNT.W2PicX", &WaterVarsModule::W2PicX),
        textRow("ZNT.W2PicY", &WaterVarsModule::W2PicY),
        boolRow("ZNT.W2Custom", &WaterVarsModule::W2Custom),
        boolRow("ZNT.WaterVars.w2scale", &WaterVarsModule::W2Scale),
        intRow("ZNT.WaterVars.W2ScalePop", &WaterVarsModule::W2ScalePop),
        boolRow("ZNT.w2Shadow", &WaterVarsModule::w2Shadow),
        boolRow("ZNT.W2Bevel", &WaterVarsModule::w2bevel),
        colourRow("ZNT.w2BevelColor", &WaterVarsModule::w2bevelcolor),
        boolRow("ZNT.W2Emboss", &WaterVarsModule::w2emboss),
        boolRow("ZNT.WiCustom", &WaterVarsModule::WICustom),
        textRow("ZNT.WiPicX", &WaterVarsModule::WIPicX),
        textRow("ZNT.WiPicY", &WaterVarsModule::WIPicY),
        wiPathRow(),
        intRow("ZNT.WiPosition", &WaterVarsModule::WIposition),
        boolRow("ZNT.WaterVars.wiscale", &WaterVarsModule::WiScale),
        intRow("ZNT.WaterVars.WiScalePop", &WaterVarsModule::WiScalePop),
        boolRow("ZNT.BorderTop", &WaterVarsModule::BorderTop),
        colourRow("ZNT.BorderTopColor", &WaterVarsModule::BorderTopColor).withFactory("CCCCCC"),
        intRow("ZNT.BorderTopHeight", &WaterVarsModule::BorderTopHeight).withFactory("5"),
        boolRow("ZNT.BorderRight", &WaterVarsModule::BorderRight),
        colourRow("ZNT.BorderRightColor", &WaterVarsModule::BorderRightColor).withFactory("CCCCCC"),
        intRow("ZNT.BorderRightHeight", &WaterVarsModule::BorderRightHeight).withFactory("5"),
        boolRow("ZNT.BorderLeft", &WaterVarsModule::BorderLeft),
        colourRow("ZNT.BorderLeftColor", &WaterVarsModule::BorderLeftColor).withFactory("CCCCCC"),
        intRow("ZNT.BorderLeftHeight", &WaterVarsModule::BorderLeftHeight).withFactory("5"),
        boolRow("ZNT.BorderBottom", &WaterVarsModule::BorderBottom),
        colourRow("ZNT.BorderBottomColor", &WaterVarsModule::BorderBottomColor).withFactory("CCCCCC"),
        intRow("ZNT.BorderBottomHeight", &WaterVarsModule::BorderBottomHeight).withFactory("5"),
        boolRow("ZNT.w1tile", &WaterVarsModule::w1tile),
        boolRow("ZNT.w2tile", &WaterVarsModule::w2tile),
        boolRow("ZNT.witile", &WaterVarsModule::witile),
        boolRow("ZNT.nonvisual_only", &WaterVarsModule::nonvisual_only),
        boolRow("ZNT.nonvisual_createdbox", &WaterVarsModule::nonvisual_createdbox),
        textRow("ZNT.nonvisual_created", &WaterVarsModule::nonvisual_created),
        boolRow("ZNT.nonvisual_modifiedbox", &WaterVarsModule::nonvisual_modifiedbox),
        textRow("ZNT.nonvisual_modified", &WaterVarsModule::nonvisual_modified),
        boolRow("ZNT.nonvisual_commentbox", &WaterVarsModule::nonvisual_commentbox),
        textRow("ZNT.nonvisual_comment", &WaterVarsModule::nonvisual_comment),
        boolRow("ZNT.showframe", &WaterVarsModule::ShowFrame),
        frameIntRow("ZNT.FrameVars.Frame_Type", &FrameVarsModule::Frame_Type),
        frameIntRow("ZNT.FrameVars.Frame_border_width", &FrameVarsModule::Frame_border_width),
        frameColourRow("ZNT.FrameVars.Frame_border_color", &FrameVarsModule::Frame_border_color),
        frameIntRow("ZNT.FrameVars.Frame_transparency", &FrameVarsModule::Frame_transparency),
        frameIntRow("ZNT.FrameVars.Matte_width", &FrameVarsModule::Matte_width),
        frameColourRow("ZNT.FrameVars.Matte_color", &FrameVarsModule::Matte_color),
        frameImagePathRow(),
        customRow<WaterVarsModule>(
            "ZNT.FrameVars.single_image_scaleup",
            [](const WaterVarsModule&) { return settingFromBool(FrameVars.single_image_scaleup); },
            [](WaterVarsModule&, const QString& v) { FrameVars.single_image_scaleup = settingToBool(v); }),
    };
    // The table is built on the first call and lives until the program ends, so the returned
    // reference stays valid for callers.
    return table;
}

} // namespace

void WaterVarsModule::setFactoryValues()
{
    applyFactoryValues(SettingTable<WaterVarsModule>(rows()), *this);
}

QString WaterVarsModule::CreateSaveSettingXML() const
{
    // Although the method is const and belongs to this object, the text also depends on the global
    // FrameVars, which the frame rows read. Two equal WaterVarsModule objects can thus give
    // different texts if the frame settings changed in between.
    return saveSettings(SettingTable<WaterVarsModule>(rows()), *this, QStringLiteral("\r"));
}

// The value comes as the settings loader hands it over: cut out of its element and with its closing tags restored.
void WaterVarsModule::CreateLoadSettingXML(const QString& tag, const QString& value)
{
    // The loader hands over every element of a file, products too: a tag that does not begin as every row's tag
    // does equals none of them, and needs no look-up.
    static const bool allBeginZnt = [] {
        // Worked out once, on the first call, from the rows themselves. If a row with another
        // beginning is ever added, the result is false and the shortcut below switches itself off,
        // so the new row is still found.
        for (const auto& row : rows()) {
            if (!QLatin1String(row.tag).startsWith(QLatin1String("ZNT.")))
                return false;
        }
        return true;
    }();
    // The beginning is compared without regard to case, as the look-up is; a case-sensitive test
    // here would drop an element such as "znt.w1text" before the table saw it.
    if (allBeginZnt && !tag.startsWith(QLatin1String("ZNT."), Qt::CaseInsensitive))
        return;
    // For the two path tags this call also reads an image file from disk, so its cost and its
    // result depend on what is there at the time of loading.
    loadSetting(SettingTable<WaterVarsModule>(rows()), *this, tag, value);
}

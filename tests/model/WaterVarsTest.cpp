/*
 * Checks how the watermark settings are written to tagged text and read back. CreateSaveSettingXML
 * writes the settings of the WaterVars global followed by those of the FrameVars global, and
 * CreateLoadSettingXML takes one tag and value at a time and stores them in the matching field of
 * either. The tests pin down the exact factory text, a full round trip with awkward values, the
 * conversion of single values, and the loading of pictures named by a path. Both globals keep
 * their state between calls, so each test begins from watermarkStartUp.
 */
#include "model/WaterVars.h"

#include "model/FrameVars.h"

#include "project/ShopletFile.h"

#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/SettingsElements.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The watermark settings as start-up leaves them: program start, then the factory values the cart module gives.
void watermarkStartUp()
{
    // Both modules are reset, because the frame settings travel in the watermark section and would
    // otherwise carry over from an earlier test.
    WaterVars.reset();
    FrameVars.reset();
    // From here on come the values that differ from a plain reset; the factory element list below
    // expects the same numbers, so the two must change together.
    WaterVars.W1SizeList = 6;
    WaterVars.W2SizeList = 6;
    WaterVars.W1Transparency = 255;
    WaterVars.W2Transparency = 255;
    WaterVars.BorderTopHeight = WaterVars.BorderLeftHeight = WaterVars.BorderRightHeight = 5;
    WaterVars.BorderBottomHeight = 5;
    // 204 is CC in hexadecimal, which is why the factory section holds CCCCCC for the border
    // colours.
    WaterVars.BorderTopColor = WaterVars.BorderLeftColor = QColor(204, 204, 204);
    WaterVars.BorderRightColor = WaterVars.BorderBottomColor = QColor(204, 204, 204);
}

// Cuts a settings section into elements as the project loader does and hands each to the watermark loader.
void loadWatermark(const QString& section)
{
    // The lambda needs no capture, since the loader works on the global.
    forEachElement(
        section, [](const QString& tag, const QString& value) { WaterVars.CreateLoadSettingXML(tag, value); });
}

// Builds a text that is hard to carry in tagged form: quotes, markup, a ready-made entity, a bare
// line feed beside a CR LF pair, characters outside Latin-1, and the closing tag of its own
// element. That tag is in lower case because tags match in any case; for ZNT.W1Text it is
// </znt.w1text>. The leading name makes each text different, so two settings that change places
// are noticed.
QString hostileText(const QString& name, const QString& tag)
{
    return name + QStringLiteral(" \"q\" <b>&amp; & \r\nLF\n\u20AC \u0416 \u4E2D </") + tag.toLower()
        + QStringLiteral("> <!--ZippetFileName-->");
}

// Puts both globals back to their start-up values before each test, so the tests can run in any
// order.
class WaterVarsSettings : public ::testing::Test {
protected:
    void SetUp() override { watermarkStartUp(); }
};

TEST_F(WaterVarsSettings, FactorySectionIsExactlyTheElementList)
{
    struct Element {
        const char* tag;
        const char* value;
    };
    // The order and the letter case of the tags count here, since the whole section is compared as
    // one string, although the loader accepts any case.
    const Element expected[] = {
        { "ZNT.W1Text", "" },
        { "ZNT.w1size", "0" },
        { "ZNT.w1sizelist", "6" },
        { "ZNT.W1Font", "0" },
        { "ZNT.w1FontName", "" },
        { "ZNT.W1Bold", "false" },
        { "ZNT.W1Underline", "false" },
        { "ZNT.W1Italic", "false" },
        { "ZNT.W1Color", "000000" },
        { "ZNT.W1Position", "0" },
        { "ZNT.W1Rotation", "0" },
        { "ZNT.W1Transparency", "255" },
        { "ZNT.W1PicX", "" },
        { "ZNT.W1PicY", "" },
        { "ZNT.W1Custom", "false" },
        { "ZNT.W1Type", "false" },
        { "ZNT.WaterVars.w1scale", "false" },
        { "ZNT.WaterVars.W1ScalePop", "0" },
        { "ZNT.w1Shadow", "false" },
        { "ZNT.W1Bevel", "false" },
        { "ZNT.w1BevelColor", "000000" },
        { "ZNT.W1Emboss", "false" },
        { "ZNT.W2Text", "" },
        { "ZNT.w2size", "0" },
        { "ZNT.w2sizelist", "6" },
        { "ZNT.W2Font", "0" },
        { "ZNT.w2FontName", "" },
        { "ZNT.W2Bold", "false" },
        { "ZNT.W2Underline", "false" },
        { "ZNT.W2Italic", "false" },
        { "ZNT.W2Color", "000000" },
        { "ZNT.W2Position", "0" },
        { "ZNT.W2Rotation", "0" },
        { "ZNT.W2Transparency", "255" },
        { "ZNT.W2PicX", "" },
        { "ZNT.W2PicY", "" },
        { "ZNT.W2Custom", "false" },
        { "ZNT.WaterVars.w2scale", "false" },
        { "ZNT.WaterVars.W2ScalePop", "0" },
        { "ZNT.w2Shadow", "false" },
        { "ZNT.W2Bevel", "false" },
        { "ZNT.w2BevelColor", "000000" },
        { "ZNT.W2Emboss", "false" },
        { "ZNT.WiCustom", "false" },
        { "ZNT.WiPicX", "" },
        { "ZNT.WiPicY", "" },
        { "ZNT.WiPath", "" },
        { "ZNT.WiPosition", "0" },
        { "ZNT.WaterVars.wiscale", "false" },
        { "ZNT.WaterVars.WiScalePop", "0" },
        { "ZNT.BorderTop", "false" },
        { "ZNT.BorderTopColor", "CCCCCC" },
        { "ZNT.BorderTopHeight", "5" },
        { "ZNT.BorderRight", "false" },
        { "ZNT.BorderRightColor", "CCCCCC" },
        { "ZNT.BorderRightHeight", "5" },
        { "ZNT.BorderLeft", "false" },
        { "ZNT.BorderLeftColor", "CCCCCC" },
        { "ZNT.BorderLeftHeight", "5" },
        { "ZNT.BorderBottom", "false" },
        { "ZNT.BorderBottomColor", "CCCCCC" },
        { "ZNT.BorderBottomHeight", "5" },
        { "ZNT.w1tile", "false" },
        { "ZNT.w2tile", "false" },
        { "ZNT.witile", "false" },
        { "ZNT.nonvisual_only", "false" },
        { "ZNT.nonvisual_createdbox", "false" },
        { "ZNT.nonvisual_created", "" },
        { "ZNT.nonvisual_modifiedbox", "false" },
        { "ZNT.nonvisual_modified", "" },
        { "ZNT.nonvisual_commentbox", "false" },
        { "ZNT.nonvisual_comment", "" },
        { "ZNT.showframe", "false" },
        // The picture frame's settings follow, at their start values.
        { "ZNT.FrameVars.Frame_Type", "0" },
        { "ZNT.FrameVars.Frame_border_width", "2" },
        { "ZNT.FrameVars.Frame_border_color", "000000" },
        { "ZNT.FrameVars.Frame_transparency", "0" },
        { "ZNT.FrameVars.Matte_width", "5" },
        { "ZNT.FrameVars.Matte_color", "000000" },
        { "ZNT.FrameVars.Single_image_frame_path", "" },
        { "ZNT.FrameVars.single_image_scaleup", "false" },
    };
    QString text;
    // Each element ends with a bare carriage return, as in "<ZNT.w1size>0</ZNT.w1size>\r". %1
    // stands twice and gets the tag both times.
    for (const Element& e : expected)
        text += QStringLiteral("<%1>%2</%1>\r").arg(QLatin1String(e.tag), QLatin1String(e.value));
    // There are 73 watermark settings and 8 frame settings; a new setting needs a row in the table
    // and a higher count here.
    EXPECT_EQ(std::size(expected), 81u);
    EXPECT_EQ(WaterVars.CreateSaveSettingXML(), text);
}

TEST_F(WaterVarsSettings, EverySettingChangedComesBackEqual)
{
    // A reference, not a copy: the assignments below must reach the global that the save call
    // writes.
    WaterVarsModule& w = WaterVars;
    w.W1Text = hostileText("W1Text", "ZNT.W1Text");
    // The number is the setting's place in the saved list, so numeric settings get different
    // values and a mix-up shows. The sign turns only if the field already holds that number, so
    // the value surely changes: a start value of 2 would become -2.
    w.W1Size = 2 * (w.W1Size == 2 ? -1 : 1);
    w.W1SizeList = 3 * (w.W1SizeList == 3 ? -1 : 1);
    w.W1Font = 4 * (w.W1Font == 4 ? -1 : 1);
    w.W1FontName = hostileText("W1FontName", "ZNT.w1FontName");
    // Flipping moves a boolean off its start value whichever that is, so one that is not saved or
    // not loaded comes back wrong.
    w.W1Bold = !w.W1Bold;
    w.W1Underline = !w.W1Underline;
    w.W1Italic = !w.W1Italic;
    // The three channels differ from one another, so a swap of red, green or blue cannot pass
    // unseen.
    w.W1Color = QColor(77, 51, 124);
    w.W1Position = 10 * (w.W1Position == 10 ? -1 : 1);
    w.W1Rotation = 11 * (w.W1Rotation == 11 ? -1 : 1);
    w.W1Transparency = 12 * (w.W1Transparency == 12 ? -1 : 1);
    w.W1PicX = hostileText("W1PicX", "ZNT.W1PicX");
    w.W1PicY = hostileText("W1PicY", "ZNT.W1PicY");
    w.W1Custom = !w.W1Custom;
    w.W1Type = !w.W1Type;
    w.W1Scale = !w.W1Scale;
    w.W1ScalePop = 18 * (w.W1ScalePop == 18 ? -1 : 1);
    w.w1Shadow = !w.w1Shadow;
    w.W1Bevel = !w.W1Bevel;
    w.w1BevelColor = QColor(9, 119, 24);
    w.W1Emboss = !w.W1Emboss;
    w.W2Text = hostileText("W2Text", "ZNT.W2Text");
    w.W2Size = 24 * (w.W2Size == 24 ? -1 : 1);
    w.W2SizeList = 25 * (w.W2SizeList == 25 ? -1 : 1);
    w.W2Font = 26 * (w.W2Font == 26 ? -1 : 1);
    w.W2FontName = hostileText("W2FontName", "ZNT.w2FontName");
    w.W2Bold = !w.W2Bold;
    w.W2Underline = !w.W2Underline;
    w.W2Italic = !w.W2Italic;
    w.W2Color = QColor(123, 5, 154);
    w.W2Position = 32 * (w.W2Position == 32 ? -1 : 1);
    w.W2Rotation = 33 * (w.W2Rotation == 33 ? -1 : 1);
    w.W2Transparency = 34 * (w.W2Transparency == 34 ? -1 : 1);
    w.W2PicX = hostileText("W2PicX", "ZNT.W2PicX");
    w.W2PicY = hostileText("W2PicY", "ZNT.W2PicY");
    w.W2Custom = !w.W2Custom;
    w.W2Scale = !w.W2Scale;
    w.W2ScalePop = 39 * (w.W2ScalePop == 39 ? -1 : 1);
    w.w2Shadow = !w.w2Shadow;
    w.w2bevel = !w.w2bevel;
    w.w2bevelcolor = QColor(18, 238, 41);
    w.w2emboss = !w.w2emboss;
    w.WICustom = !w.WICustom;
    w.WIPicX = hostileText("WIPicX", "ZNT.WiPicX");
    w.WIPicY = hostileText("WIPicY", "ZNT.WiPicY");
    w.WiPath = hostileText("WiPath", "ZNT.WiPath");
    w.WIposition = 48 * (w.WIposition == 48 ? -1 : 1);
    w.WiScale = !w.WiScale;
    w.WiScalePop = 50 * (w.WiScalePop == 50 ? -1 : 1);
    w.BorderTop = !w.BorderTop;
    w.BorderTopColor = QColor(132, 124, 171);
    w.BorderTopHeight = 53 * (w.BorderTopHeight == 53 ? -1 : 1);
    w.BorderRight = !w.BorderRight;
    w.BorderRightColor = QColor(243, 141, 210);
    w.BorderRightHeight = 56 * (w.BorderRightHeight == 56 ? -1 : 1);
    w.BorderLeft = !w.BorderLeft;
    w.BorderLeftColor = QColor(98, 158, 249);
    w.BorderLeftHeight = 59 * (w.BorderLeftHeight == 59 ? -1 : 1);
    w.BorderBottom = !w.BorderBottom;
    w.BorderBottomColor = QColor(209, 175, 32);
    w.BorderBottomHeight = 62 * (w.BorderBottomHeight == 62 ? -1 : 1);
    w.w1tile = !w.w1tile;
    w.w2tile = !w.w2tile;
    w.witile = !w.witile;
    w.nonvisual_only = !w.nonvisual_only;
    w.nonvisual_createdbox = !w.nonvisual_createdbox;
    w.nonvisual_created = hostileText("nonvisual_created", "ZNT.nonvisual_created");
    w.nonvisual_modifiedbox = !w.nonvisual_modifiedbox;
    w.nonvisual_modified = hostileText("nonvisual_modified", "ZNT.nonvisual_modified");
    w.nonvisual_commentbox = !w.nonvisual_commentbox;
    w.nonvisual_comment = hostileText("nonvisual_comment", "ZNT.nonvisual_comment");
    w.ShowFrame = !w.ShowFrame;
    // The frame settings live in their own global but are saved and loaded through WaterVars, so
    // they are changed here as well.
    FrameVarsModule& f = FrameVars;
    f.Frame_Type = 1;
    // A negative number checks that the minus sign survives the round trip.
    f.Frame_border_width = -7;
    f.Frame_border_color = QColor(1, 2, 250);
    f.Frame_transparency = 40;
    f.Matte_width = 11;
    f.Matte_color = QColor(200, 100, 50);
    f.Single_image_frame_path = hostileText("Single_image_frame_path", "ZNT.FrameVars.Single_image_frame_path");
    f.single_image_scaleup = true;
    // Both are copies by value, taken before the globals go back to their start-up values; they
    // are what the loaded state is compared with.
    const WaterVarsModule changed = WaterVars;
    const FrameVarsModule frameChanged = FrameVars;
    const QString written = WaterVars.CreateSaveSettingXML();
    // Counts the elements that follow another one: 81 elements, less the first, which has no
    // carriage return before it. Line ends inside the texts do not add to it, because none is
    // followed by an opening ZNT tag.
    EXPECT_EQ(written.count(QLatin1String("\r<ZNT.")), 80);

    // Without this step the changed values would still be in place and the comparison would pass
    // even if nothing were loaded.
    watermarkStartUp();
    loadWatermark(written);
    EXPECT_TRUE(WaterVars == changed);
    // The frame settings are compared one by one, as they are not part of the WaterVars comparison
    // above when a test reads its failure.
    EXPECT_EQ(FrameVars.Frame_Type, frameChanged.Frame_Type);
    EXPECT_EQ(FrameVars.Frame_border_width, frameChanged.Frame_border_width);
    EXPECT_EQ(FrameVars.Frame_border_color, frameChanged.Frame_border_color);
    EXPECT_EQ(FrameVars.Frame_transparency, frameChanged.Frame_transparency);
    EXPECT_EQ(FrameVars.Matte_width, frameChanged.Matte_width);
    EXPECT_EQ(FrameVars.Matte_color, frameChanged.Matte_color);
    EXPECT_EQ(FrameVars.Single_image_frame_path, frameChanged.Single_image_frame_path);
    EXPECT_EQ(FrameVars.single_image_scaleup, frameChanged.single_image_scaleup);
    // The comparison of the whole module can only report false; these two print the texts when
    // they differ.
    EXPECT_EQ(WaterVars.W1Text, changed.W1Text);
    EXPECT_EQ(WaterVars.nonvisual_comment, changed.nonvisual_comment);
    // Saving the loaded state must give the same text again, so nothing drifts when a project is
    // opened and saved repeatedly.
    EXPECT_EQ(WaterVars.CreateSaveSettingXML(), written);
}

TEST_F(WaterVarsSettings, TagsAndValuesConvertAsTheLoaderReadsThem)
{
    struct Case {
        const char* tag;
        const char* value;
        // Looks at the global after the value has been loaded, so it must be called after
        // CreateLoadSettingXML.
        std::function<bool()> holds;
    };
    // Tags match in any letter case but otherwise exactly: a missing ZNT. or a trailing blank
    // finds nothing. Only "true", in any case, switches a boolean on. Numbers are read up to the
    // first character that does not fit, so "12px" gives 12 and "14.9" gives 14. A colour takes
    // its first two characters as red, the next two as green and its last two as blue: "1234567"
    // gives 12, 34 and 67, and "ABC" gives AB, C and BC. A pair that is not hexadecimal counts as
    // 0.
    const Case cases[] = {
        { "znt.w1bold", "TRUE", [] { return WaterVars.W1Bold; } },
        { "ZNT.W1BOLD", "true", [] { return WaterVars.W1Bold; } },
        { "ZNT.W1Bold", "yes", [] { return !WaterVars.W1Bold; } },
        { "ZNT.W1Bold", "", [] { return !WaterVars.W1Bold; } },
        { "W1Bold", "true", [] { return !WaterVars.W1Bold; } },
        { "ZNT.W1Bold ", "true", [] { return !WaterVars.W1Bold; } },
        { "ZNT.w1size", "12px", [] { return WaterVars.W1Size == 12; } },
        { "ZNT.w1size", "", [] { return WaterVars.W1Size == 0; } },
        { "ZNT.w1size", "-3", [] { return WaterVars.W1Size == -3; } },
        { "ZNT.w1size", "14.9", [] { return WaterVars.W1Size == 14; } },
        { "ZNT.W1Color", "FF0800", [] { return WaterVars.W1Color == QColor(255, 8, 0); } },
        { "ZNT.W1Color", "ff0800", [] { return WaterVars.W1Color == QColor(255, 8, 0); } },
        { "ZNT.W1Color", "ABC", [] { return WaterVars.W1Color == QColor(0xAB, 0xC, 0xBC); } },
        { "ZNT.W1Color", "", [] { return WaterVars.W1Color == QColor(0, 0, 0); } },
        { "ZNT.W1Color", "ZZ12G4", [] { return WaterVars.W1Color == QColor(0, 0x12, 0); } },
        { "ZNT.W1Color", "1234567", [] { return WaterVars.W1Color == QColor(0x12, 0x34, 0x67); } },
        { "ZNT.BorderTopColor", "00ff00", [] { return WaterVars.BorderTopColor == QColor(0, 255, 0); } },
        { "ZNT.waterVARS.w2scale", "true", [] { return WaterVars.W2Scale; } },
        { "ZNT.nonvisual_comment", "kept <&>", [] { return WaterVars.nonvisual_comment == "kept <&>"; } },
        { "ZNT.nonvisual_createdbox", "true", [] { return WaterVars.nonvisual_createdbox; } },
        { "ZNT.W1Text", "</ZNT.W1Text>", [] { return WaterVars.W1Text == "</ZNT.W1Text>"; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + "=" + c.value);
        // Each case starts afresh; otherwise W1Bold, set by the first rows, would still be true
        // where a later row expects it to stay false.
        watermarkStartUp();
        WaterVars.CreateLoadSettingXML(QString::fromLatin1(c.tag), QString::fromLatin1(c.value));
        EXPECT_TRUE(c.holds());
    }
    // Values that cannot be read fall back quietly, without a message to the user.
    EXPECT_TRUE(testNotifier().messages.isEmpty());

    // Tags of other sections change nothing.
    watermarkStartUp();
    const WaterVarsModule before = WaterVars;
    // The list has a known name without its prefix, the bare prefix, and names that are no
    // watermark setting. ZNT.WIpicture is among them: the picture is a field of the module but is
    // loaded only through its path.
    for (const char* tag : { "W1Bold", "VeriPass", "ZNT.", "ZNT.PicX", "ZNT.WIpicture", "ZNT.SavedSetupList" })
        WaterVars.CreateLoadSettingXML(QString::fromLatin1(tag), QStringLiteral("77"));
    EXPECT_TRUE(WaterVars == before);
}

TEST_F(WaterVarsSettings, ColoursAsText)
{
    struct Case {
        QColor colour;
        const char* text;
    };
    // Each channel takes two upper-case digits. 1, 16 and 15 give 01, 10 and 0F; without the
    // leading zeros the text could not be split into pairs again.
    const Case cases[] = {
        { QColor(255, 8, 0), "FF0800" },
        { QColor(0, 0, 0), "000000" },
        { QColor(171, 205, 239), "ABCDEF" },
        { QColor(204, 204, 204), "CCCCCC" },
        { QColor(1, 16, 15), "01100F" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WaterVarsModule::wtrColorToString(c.colour), QLatin1String(c.text));
        EXPECT_EQ(WaterVarsModule::wtrStringToColor(QLatin1String(c.text)), c.colour);
    }
}

TEST_F(WaterVarsSettings, ImageMarkIsLoadedWithItsPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The euro sign checks that a path with characters outside Latin-1 reaches the file.
    const QString png = dir.filePath(QStringLiteral("mark \u20AC.png"));
    // Width and height differ, so the size identifies this picture and would show a swap.
    QImage mark(7, 5, QImage::Format_RGB32);
    mark.fill(Qt::red);
    ASSERT_TRUE(mark.save(png, "PNG"));
    // The name ends in .png but the content is text, so the file exists and yet gives no picture.
    const QString notAPicture = dir.filePath(QStringLiteral("notes.png"));
    QFile f(notAPicture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just text");
    // Closing writes the buffered text out before the loader reads the file.
    f.close();

    // Loading the path setting also reads the picture at once. The steps below build on this one:
    // the picture must be in place before the missing files are tried.
    WaterVars.CreateLoadSettingXML(QStringLiteral("ZNT.WiPath"), png);
    EXPECT_EQ(WaterVars.WiPath, png);
    EXPECT_EQ(WaterVars.WIpicture.size(), QSize(7, 5));

    // A file that is gone: the path changes, the picture stays.
    const QString gone = dir.filePath(QStringLiteral("gone.png"));
    WaterVars.CreateLoadSettingXML(QStringLiteral("znt.wipath"), gone);
    EXPECT_EQ(WaterVars.WiPath, gone);
    EXPECT_EQ(WaterVars.WIpicture.size(), QSize(7, 5));
    WaterVars.CreateLoadSettingXML(QStringLiteral("ZNT.WiPath"), dir.filePath(QStringLiteral("no folder/x.png")));
    EXPECT_EQ(WaterVars.WIpicture.size(), QSize(7, 5));

    // A file that no reader opens: no picture.
    WaterVars.CreateLoadSettingXML(QStringLiteral("ZNT.WiPath"), notAPicture);
    // An existing file that cannot be read clears the picture, while a missing one keeps it. This
    // check comes after those for missing files, since no earlier picture is left afterwards.
    EXPECT_TRUE(WaterVars.WIpicture.isNull());

    // The picture frame's image comes with its path in the same way.
    WaterVars.CreateLoadSettingXML(QStringLiteral("ZNT.FrameVars.Single_image_frame_path"), png);
    EXPECT_EQ(FrameVars.Single_image_frame_path, png);
    EXPECT_EQ(FrameVars.Single_image_frame.size(), QSize(7, 5));
    // The lower-case tag shows that matching in any case holds for the frame settings too.
    WaterVars.CreateLoadSettingXML(QStringLiteral("znt.framevars.single_image_frame_path"), gone);
    EXPECT_EQ(FrameVars.Single_image_frame_path, gone);
    EXPECT_EQ(FrameVars.Single_image_frame.size(), QSize(7, 5));
    // Neither the missing files nor the unreadable one leads to a message.
    EXPECT_TRUE(testNotifier().messages.isEmpty());
}

} // namespace

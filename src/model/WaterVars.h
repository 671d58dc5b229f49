#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

/**
 * The watermark settings: two text marks, one image mark, four border bands, the tiling and frame switches and
 * the non-visual file settings (dates and comment put on written image files), with the values that the
 * renderer computes (mark positions), the image-mark picture and the lists of saved setups.
 *
 * Written by the watermark editor, the settings loader and the factory values; read by the renderer and the
 * product image writer. Named positions 0..8: Upper/Middle/Lower Left, Upper/Middle/Lower Center,
 * Upper/Middle/Lower Right. Size lists hold indexes into the editor's point-size list.
 */
struct WaterVarsModule {
    // ---- Text 1 (W1Type is the drawing mode of the whole watermark: true transparency, false brightness)
    QString W1Text;
    QString W1FontName;
    int W1Font { 0 };
    int W1Size { 0 };
    int W1SizeList { 0 };
    bool W1Bold { false };
    bool W1Italic { false };
    bool W1Underline { false };
    QColor W1Color { 0, 0, 0 };
    int W1Position { 0 };
    bool W1Custom { false };
    QString W1PicX;
    QString W1PicY;
    int W1Rotation { 0 };
    int W1Transparency { 0 };
    bool W1Scale { false };
    int W1ScalePop { 0 };
    bool w1Shadow { false };
    bool W1Bevel { false };
    bool W1Emboss { false };
    QColor w1BevelColor { 0, 0, 0 };
    bool w1tile { false };
    bool W1Type { false };

    // ---- Text 2
    QString W2Text;
    QString W2FontName;
    int W2Font { 0 };
    int W2Size { 0 };
    int W2SizeList { 0 };
    bool W2Bold { false };
    bool W2Italic { false };
    bool W2Underline { false };
    QColor W2Color { 0, 0, 0 };
    int W2Position { 0 };
    bool W2Custom { false };
    QString W2PicX;
    QString W2PicY;
    int W2Rotation { 0 };
    int W2Transparency { 0 };
    bool W2Scale { false };
    int W2ScalePop { 0 };
    bool w2Shadow { false };
    bool w2bevel { false };
    bool w2emboss { false };
    QColor w2bevelcolor { 0, 0, 0 };
    bool w2tile { false };

    // ---- Image mark
    QString WiPath; // absolute path of the image-mark file
    QImage WIpicture; // the image mark itself; not saved, loaded from WiPath
    int WIposition { 0 };
    bool WICustom { false };
    QString WIPicX;
    QString WIPicY;
    bool WiScale { false };
    int WiScalePop { 0 };
    bool witile { false };

    // ---- Borders
    bool BorderTop { false };
    bool BorderRight { false };
    bool BorderLeft { false };
    bool BorderBottom { false };
    int BorderTopHeight { 0 };
    int BorderRightHeight { 0 };
    int BorderLeftHeight { 0 };
    int BorderBottomHeight { 0 };
    QColor BorderTopColor { 0, 0, 0 };
    QColor BorderRightColor { 0, 0, 0 };
    QColor BorderLeftColor { 0, 0, 0 };
    QColor BorderBottomColor { 0, 0, 0 };

    // ---- Frame switch and non-visual file settings
    bool ShowFrame { false };
    bool nonvisual_createdbox { false };
    QString nonvisual_created; // YYYY-MM-DD HH:MM:SS
    bool nonvisual_modifiedbox { false };
    QString nonvisual_modified;
    bool nonvisual_commentbox { false };
    QString nonvisual_comment;
    bool nonvisual_only { false };

    // ---- Computed by the renderer, never saved
    int PicX { 0 };
    int PicY { 0 };
    int PicX2 { 0 };
    int PicY2 { 0 };
    int PicX3 { 0 };
    int PicY3 { 0 };

    /// Back to the values at program start: empty, 0, false, black, no picture.
    void reset();
    /// The factory values of a new project: the factory column of the watermark rows.
    void setFactoryValues();

    /// The watermark elements of the settings section ("ZNT." + key), each followed by a carriage return; after
    /// them the picture frame's settings (FrameVars), under "ZNT.FrameVars." + their names.
    QString CreateSaveSettingXML() const;
    /// Applies one settings element when its tag is one of the watermark or frame element names (without regard
    /// to case); any other tag changes nothing.
    void CreateLoadSettingXML(const QString& tag, const QString& value);

    /// Six upper-case hexadecimal digits RRGGBB.
    static QString wtrColorToString(const QColor& c);
    /// Red from the first two characters, green from the third and fourth, blue from the last two; each the
    /// hexadecimal number at the start of its slice, 0 when there is none. The length is not checked.
    static QColor wtrStringToColor(const QString& s);

    bool operator==(const WaterVarsModule&) const = default;
};

extern WaterVarsModule WaterVars;

#pragma once

#include "model/FrameVars.h"
#include "model/WaterVars.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

/**
 * The watermark renderer: border bands, an image mark, two text marks and an optional frame, drawn onto a copy of
 * a picture in one of two modes: brightness (drawn in the chosen colours) or transparency (drawn as see-through
 * levels, the picture then flattened onto white).
 *
 * The functions in namespace watermarking are pure: they read a copy of the settings and return what they compute,
 * so a site build can render several products at once on a thread pool. The image mark is scaled afresh from the
 * settings' own mark for every picture. The positions they compute come back in the result.
 */
namespace watermarking {

/// Fonts that are not installed (and an empty font name) are drawn with this one, so renders are repeatable.
inline constexpr const char* kFallbackFamily = "DejaVu Sans";
/// Size of the framework's default font, used to measure a text for scaling.
inline constexpr int kDefaultFontSize = 12;
/// A tiled text is drawn at most this many times per picture; closer tiles are thinned out evenly.
inline constexpr int kMaxTextTiles = 10000;

inline constexpr const char* kRenderError = "Error in watermarkImg";
inline constexpr const char* kImageMarkError = "Error in watermarkImgSubImg";

/// What one render knows about one text mark, laid out for one picture size.
struct WaterMarkText {
    enum class Effect { None, Shadow, Bevel, Emboss };

    bool exists { false }; // false when the text is empty: nothing below is used
    QString text;
    QFont font; // font of the shape; its pixel size is the point size setting
    int pointSize { 0 }; // the size setting (stacking, tiling and the effect offset use it)
    QColor drawingColour; // the colour lightened by the brightness level
    double rotationDegrees { 0 }; // counter-clockwise on the picture
    double scale { 1.0 }; // share of the picture, 1 when not scaled
    double advance { 0 }; // width of the unscaled shape, for centring it on its anchor
    int referenceWidth { 0 };
    int referenceHeight { 0 };
    int width { 0 };
    int height { 0 };
    int tileBaseX { 0 };
    int tileBaseY { 0 };
    bool tile { false };
    Effect effect { Effect::None };
    QColor bevelColour;
};

struct TextLayout {
    WaterMarkText text1;
    WaterMarkText text2;
    QPoint anchor1; // baseline centre of text 1 (PicX, PicY)
    QPoint anchor2; // of text 2 (PicX2, PicY2)
};

/// Builds, measures and places both text marks for a width x height picture. anchor1 and anchor2 are the positions
/// before this render; a text whose position index is outside 0..8 keeps its own.
TextLayout WaterMarkTextLayout(const WaterVarsModule& settings, int width, int height, QPoint anchor1, QPoint anchor2);

struct ImageMarkPlacement {
    QImage mark; // the mark as drawn on this picture (scaled when the settings ask for it); null for none
    QSize size; // its size on the picture at full size
    QPoint topLeft; // where its top-left pixel goes (PicX3, PicY3)
    bool failed { false };
};

/// Scales the settings' image mark for a picture of that height and width (height first) and places it.
/// previous is the position before this render; it stays when the position index is outside 0..8 and when the
/// mark cannot be scaled (failed is then set and the mark is null: this picture gets no image mark).
ImageMarkPlacement WaterMarkImgSubImg(const WaterVarsModule& settings, int height, int width, QPoint previous);

struct RenderResult {
    QImage image; // the watermarked picture; null after a failure
    QPoint anchor1; // the positions to show in the editor afterwards
    QPoint anchor2;
    QPoint markTopLeft;
    QStringList messages; // what to tell the user, in order
};

/// The picture watermarked by the settings (texts already expanded by the caller) and framed by frame when
/// settings.ShowFrame is on. Positions before the render are taken from settings.PicX .. PicY3. A picture handed
/// over with std::move is drawn on in place: a full-resolution picture is then held once, not twice.
RenderResult WaterMarkImg(QImage picture, const WaterVarsModule& settings, const FrameVarsModule& frame);

/// The same mark for a reduced copy of a picture whose full size is logicalSize: every size, offset, border, tile,
/// font and frame measure is taken at full size and drawn scaled by picture.size() / logicalSize, so that the
/// result looks like the picture marked at full size and then scaled down to the copy's size (framed, it is larger
/// by the frame at the same reduction, or of framedSize when that is given: the frame is drawn straight at the
/// size it is wanted at, and the picture averaged into it and marked there). The positions in the result are
/// those of the full-size picture. With logicalSize equal to the picture's size this is the render above.
RenderResult WaterMarkImg(QImage picture, const WaterVarsModule& settings, const FrameVarsModule& frame,
    QSize logicalSize, QSize framedSize = QSize());

/// The font for a font name: the installed family of that name, else the fallback.
QFont resolvedFont(const QString& family);

} // namespace watermarking

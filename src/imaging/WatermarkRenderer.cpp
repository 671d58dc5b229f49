#include "imaging/WatermarkRenderer.h"

#include "platform/FrameworkText.h"
#include "platform/PictureScaling.h"

#include <QColorSpace>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QList>
#include <QLocale>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <map>

namespace watermarking {

namespace {

    // The framework's degrees-to-radians constant, kept so that rotations match the editor's numbers.
    constexpr double kRadiansPerDegree = 0.017444444444;

    // Share of the picture for a scale index (text marks and image mark alike); 0 for no scaling.
    double shareFactor(int index)
    {
        switch (index) {
        case 0:
            return 0.0;
        case 1:
            return 0.25;
        case 2:
            return 0.5;
        case 3:
            return 0.75;
        case 4:
            return 0.85;
        case 5:
            return 0.95;
        default:
            return 0.5;
        }
    }

    // The settings of one text mark, gathered from the two sets of names in the module.
    struct TextSettings {
        QString text;
        QString fontName;
        int size;
        bool bold, italic, underline;
        QColor colour;
        int level;
        int rotation;
        int scalePop;
        bool scaled;
        int position;
        bool custom;
        QString customX, customY;
        bool tile;
        bool shadow, bevel, emboss;
        QColor bevelColour;
    };

    TextSettings textSettings(const WaterVarsModule& s, int which)
    {
        if (which == 1)
            return { s.W1Text, s.W1FontName, s.W1Size, s.W1Bold, s.W1Italic, s.W1Underline, s.W1Color, s.W1Transparency,
                s.W1Rotation, s.W1ScalePop, s.W1Scale, s.W1Position, s.W1Custom, s.W1PicX, s.W1PicY, s.w1tile,
                s.w1Shadow, s.W1Bevel, s.W1Emboss, s.w1BevelColor };
        return { s.W2Text, s.W2FontName, s.W2Size, s.W2Bold, s.W2Italic, s.W2Underline, s.W2Color, s.W2Transparency,
            s.W2Rotation, s.W2ScalePop, s.W2Scale, s.W2Position, s.W2Custom, s.W2PicX, s.W2PicY, s.w2tile, s.w2Shadow,
            s.w2bevel, s.w2emboss, s.w2bevelcolor };
    }

    // Pixel size for a point size; the pictures are at 72 dots per inch, so a point is a pixel. Sizes of 0 or less
    // take the framework's default size.
    int pixelSizeFor(int size)
    {
        return size >= 1 ? std::min(size, 32767) : kDefaultFontSize;
    }

    WaterMarkText buildText(const TextSettings& t, int which, int width, int height)
    {
        WaterMarkText mark;
        if (t.text.isEmpty())
            return mark;
        mark.exists = true;
        mark.text = t.text;
        mark.pointSize = t.size;
        mark.tile = t.tile;

        // The shape: lower brightness levels lighten the colour; channels beyond 255 stay at 255.
        const int lift = 255 - t.level;
        mark.drawingColour = QColor(std::clamp(t.colour.red() + lift, 0, 255),
            std::clamp(t.colour.green() + lift, 0, 255), std::clamp(t.colour.blue() + lift, 0, 255));
        const double radians = t.rotation * kRadiansPerDegree;
        mark.rotationDegrees = radians * 180.0 / M_PI;
        mark.font = resolvedFont(t.fontName);
        mark.font.setBold(t.bold);
        mark.font.setItalic(t.italic);
        mark.font.setUnderline(t.underline);
        mark.font.setPixelSize(pixelSizeFor(t.size));
        mark.advance = QFontMetricsF(mark.font).horizontalAdvance(t.text);
        if (t.shadow)
            mark.effect = WaterMarkText::Effect::Shadow;
        else if (t.bevel)
            mark.effect = WaterMarkText::Effect::Bevel;
        else if (t.emboss)
            mark.effect = WaterMarkText::Effect::Emboss;
        mark.bevelColour = t.bevelColour;

        // Scaling to a share of the picture, measured in the default font. A text that measures nothing (only
        // zero-width characters) cannot be scaled and keeps scale 1.
        if (t.scalePop != 0) {
            const double f = shareFactor(t.scalePop);
            QFont reference = resolvedFont(QString());
            reference.setPixelSize(kDefaultFontSize);
            const QFontMetricsF rfm(reference);
            mark.referenceWidth = fw::cInt(rfm.horizontalAdvance(t.text));
            mark.referenceHeight = fw::cInt(rfm.boundingRect(QRectF(0, 0, 80, 1e6), Qt::TextWordWrap, t.text).height());
            const double byWidth = mark.referenceWidth > 0 ? (width * f) / mark.referenceWidth * 0.9 : 0.0;
            const double byHeight = mark.referenceHeight > 0 ? (height * f) / mark.referenceHeight * 0.9 : 0.0;
            if (which == 1) {
                if (byWidth > 0 && byHeight > 0)
                    mark.scale = std::min(byWidth, byHeight);
            } else if (byWidth > 0) {
                mark.scale = byWidth;
            }
        }

        // Measuring at the scaled size (underline plays no part in the extent).
        const double z = mark.scale * t.size;
        const int measureSize = fw::cInt(z);
        if (measureSize >= 1) {
            QFont measure = resolvedFont(t.fontName);
            measure.setBold(t.bold);
            measure.setItalic(t.italic);
            measure.setPixelSize(std::min(measureSize, 32767));
            mark.width = fw::cInt(QFontMetricsF(measure).horizontalAdvance(t.text));
        }
        mark.height = z < mark.referenceHeight ? mark.referenceHeight : fw::cInt(z);

        mark.tileBaseX = fw::cInt(mark.width - mark.referenceWidth * 0.05);
        mark.tileBaseY = t.scaled ? fw::cInt(z) : t.size;
        return mark;
    }

    enum class Row { Upper, Middle, Lower, None };

    Row rowOf(int position)
    {
        if (position < 0 || position > 8)
            return Row::None;
        switch (position % 3) {
        case 0:
            return Row::Upper;
        case 1:
            return Row::Middle;
        default:
            return Row::Lower;
        }
    }

    int columnX(int position, int width, int w)
    {
        if (position <= 2)
            return fw::cInt(10 + w / 2.0);
        if (position <= 5)
            return fw::cInt(width / 2.0);
        return fw::cInt(width - w / 2.0 - 5);
    }

    int aloneY(Row row, int height, int h)
    {
        switch (row) {
        case Row::Upper:
            return fw::cInt(h - h / 4.0);
        case Row::Middle:
            return fw::cInt((height + h / 2.0) / 2.0);
        default:
            return fw::cInt((height - 10) - h / 4.0);
        }
    }

    // ---- drawing ---------------------------------------------------------------------------------------------------

    // The picture being watermarked and its see-through levels (255 opaque .. 0 clear, the inverse of the framework's
    // grey mask), made on first use. dirty bounds what was drawn into the levels, so that only that part of a large
    // picture has to be composed at the end.
    struct Canvas {
        QImage colour;
        QImage opacity;
        QRect dirty;
        // The picture's size at full size (logical pixels, in which every measure of the mark is given) and the
        // factors from there to the canvas's own pixels: 1 unless the canvas is a reduced copy.
        QSize logical;
        double sx { 1.0 };
        double sy { 1.0 };
        // Where the picture's top-left corner lies on the canvas: (0, 0) unless the canvas is a patch of a framed
        // picture's pixels, on which the picture begins between two pixels.
        QPointF origin;

        bool reduced() const { return sx != 1.0 || sy != 1.0 || !origin.isNull(); }
        QPointF map(QPointF p) const { return QPointF(origin.x() + p.x() * sx, origin.y() + p.y() * sy); }
        QPoint toDevice(QPoint p) const { return map(p).toPoint(); }

        void markDirty(const QRect& r) { dirty |= r.intersected(colour.rect()); }

        QImage& opacityImage()
        {
            if (opacity.isNull()) {
                opacity = QImage(colour.size(), QImage::Format_Grayscale8);
                opacity.fill(255);
            }
            return opacity;
        }
    };

    // A colour drawn into the mask becomes a see-through level: its grey value, black opaque and white clear.
    QColor maskShade(const QColor& c)
    {
        const int o = 255 - qGray(c.rgb());
        return QColor(o, o, o);
    }

    struct ShapeDraw {
        QPoint offset;
        QColor colour;
    };

    void paintShape(QPainter& painter, const WaterMarkText& t, QPointF at, const QColor& colour)
    {
        painter.save();
        painter.translate(at);
        painter.rotate(-t.rotationDegrees);
        painter.scale(t.scale, t.scale);
        painter.setFont(t.font);
        painter.setPen(colour);
        painter.drawText(QPointF(-t.advance / 2.0, 0), t.text);
        painter.restore();
    }

    // Where the shape can put ink, relative to its anchor.
    QRect shapeBounds(const WaterMarkText& t)
    {
        const QFontMetricsF fm(t.font);
        QRectF local(-t.advance / 2.0, -fm.ascent(), t.advance, fm.ascent() + fm.descent());
        local = local.united(fm.tightBoundingRect(t.text).translated(-t.advance / 2.0, 0));
        const double slack = fm.height() * 0.25; // italic overhang, underline
        local.adjust(-slack, -slack, slack, slack + fm.underlinePos() + fm.lineWidth());
        QTransform transform;
        transform.rotate(-t.rotationDegrees);
        transform.scale(t.scale, t.scale);
        return transform.mapRect(local).toAlignedRect().adjusted(-2, -2, 2, 2);
    }

    // Ink drawn at full size larger than this (in pixels) is not averaged onto a reduced canvas but drawn onto it
    // straight at the reduced scale: it is large enough that its edges are a small part of it.
    constexpr qint64 kMaxAveragedInk = 4'000'000;

    // A large image mark is averaged onto a reduced canvas from a picture of up to this many times its reduced extent
    // in each direction, so that its edges fall between the canvas's pixels as they would at full size.
    constexpr double kMarkOversampling = 4.0;

    // Letters at least this many pixels high on a reduced canvas are drawn straight onto it: from this height on they
    // come out as the full-size letters scaled down do (the quality table stays above 43 dB for them), and averaging
    // full-size ink of that height would cost a proof as much as decoding its source.
    constexpr double kSharpLetterHeight = 24.0;

    // Ink made once and put down at many places. On a reduced canvas a place falls between pixels: the ink is made
    // once for each sixteenth-of-a-pixel phase that occurs and put down at the whole pixel below, so that every copy
    // lies within a thirty-second of a pixel of its place (small marks repeated over a picture show a coarser step).
    // On a full-size canvas every place is a whole pixel and one stamp serves.
    class Stamps {
    public:
        static constexpr int kPhases = 16; // steps of a pixel at which copies are placed
        // Ink drawn by paint at the canvas's own scale around its origin, within bounds (the canvas's pixels).
        Stamps(const QRect& bounds, std::function<void(QPainter&)> paint)
            : m_bounds(bounds)
            , m_paint(std::move(paint))
        {
        }

        // Ink given at full size: `ink` (premultiplied) with its top-left pixel at inkTopLeft from the origin, for a
        // canvas reduced by sx, sy. Each copy is averaged from the full-size ink.
        Stamps(QImage ink, QPoint inkTopLeft, double sx, double sy)
            : m_bounds(QTransform::fromScale(sx, sy)
                           .mapRect(QRectF(QRect(inkTopLeft, ink.size())))
                           .toAlignedRect()
                           .adjusted(-1, -1, 2, 2))
            , m_ink(std::move(ink))
            , m_inkTopLeft(inkTopLeft)
            , m_sx(sx)
            , m_sy(sy)
        {
        }

        // Puts the ink down with its origin at `at` (the canvas's pixels) and returns the rectangle it covers.
        QRect put(QPainter& painter, QPointF at)
        {
            double x = std::floor(at.x());
            double y = std::floor(at.y());
            int px = int(std::lround((at.x() - x) * kPhases));
            int py = int(std::lround((at.y() - y) * kPhases));
            if (px == kPhases) {
                px = 0;
                x += 1;
            }
            if (py == kPhases) {
                py = 0;
                y += 1;
            }
            QImage& stamp = m_byPhase[px * kPhases + py];
            if (stamp.isNull())
                stamp = make(QPointF(double(px) / kPhases, double(py) / kPhases));
            const QPoint topLeft = QPoint(int(x), int(y)) + m_bounds.topLeft();
            painter.drawImage(topLeft, stamp);
            return QRect(topLeft, stamp.size());
        }

    private:
        QImage make(QPointF phase) const
        {
            if (!m_ink.isNull()) {
                // Pixel i of the stamp lies at m_bounds.left() + i - phase from the origin on the canvas.
                return averagedPicture(m_ink, m_bounds.size(), (m_bounds.left() - phase.x()) / m_sx - m_inkTopLeft.x(),
                    (m_bounds.top() - phase.y()) / m_sy - m_inkTopLeft.y(), m_sx, m_sy);
            }
            QImage stamp(m_bounds.size(), QImage::Format_ARGB32_Premultiplied);
            stamp.fill(Qt::transparent);
            QPainter sp(&stamp);
            sp.setRenderHint(QPainter::Antialiasing);
            sp.setRenderHint(QPainter::TextAntialiasing);
            sp.setRenderHint(QPainter::SmoothPixmapTransform);
            sp.translate(phase - QPointF(m_bounds.topLeft()));
            m_paint(sp);
            return stamp;
        }

        QRect m_bounds;
        std::function<void(QPainter&)> m_paint;
        QImage m_ink;
        QPoint m_inkTopLeft;
        double m_sx { 1.0 };
        double m_sy { 1.0 };
        std::map<int, QImage> m_byPhase;
    };

    // Draws the list of shapes at every anchor (logical pixels) onto the canvas's target image and returns the area
    // they can have touched, in the target's pixels. The shapes are drawn once into a stamp, which is then put down at
    // each anchor; source-over drawing composes the same either way.
    QRect drawAtAnchors(const Canvas& canvas, QImage& target, const WaterMarkText& t, const QList<ShapeDraw>& draws,
        const QList<QPoint>& anchors)
    {
        QRect touched;
        if (draws.isEmpty() || anchors.isEmpty())
            return touched;
        const QRect bounds = shapeBounds(t);
        QRect logicalStamp;
        for (const ShapeDraw& d : draws)
            logicalStamp = logicalStamp.united(bounds.translated(d.offset));
        // The stamp in the target's pixels; a reduced one keeps room for the ink between pixels and its phase.
        const QRect stampRect = canvas.reduced() ? QTransform::fromScale(canvas.sx, canvas.sy)
                                                       .mapRect(QRectF(logicalStamp))
                                                       .toAlignedRect()
                                                       .adjusted(-1, -1, 2, 2)
                                                 : logicalStamp;
        const QRect picture = target.rect();

        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const qint64 stampArea = qint64(stampRect.width()) * stampRect.height();
        // On a reduced canvas small lettering is drawn at full size and averaged onto it, as the full-size picture
        // scaled down has it: drawn straight at a few pixels high, its letters would be fitted to the pixel grid.
        // Large lettering is drawn straight at the reduced scale, where it comes out alike.
        const double letterHeight = t.pointSize * t.scale * std::min(canvas.sx, canvas.sy);
        const bool average = canvas.reduced() && letterHeight < kSharpLetterHeight
            && qint64(logicalStamp.width()) * logicalStamp.height() <= kMaxAveragedInk;
        const bool useStamp
            = average || (anchors.size() > 1 && stampArea <= 4 * qint64(picture.width()) * picture.height());
        if (!useStamp) {
            if (canvas.reduced()) {
                painter.translate(canvas.origin);
                painter.scale(canvas.sx, canvas.sy);
            }
            for (const QPoint& a : anchors) {
                for (const ShapeDraw& d : draws)
                    paintShape(painter, t, QPointF(a + d.offset), d.colour);
                touched |= stampRect.translated(canvas.toDevice(a)).intersected(picture);
            }
            return touched;
        }
        auto paintDraws = [&](QPainter& sp) {
            for (const ShapeDraw& d : draws)
                paintShape(sp, t, QPointF(d.offset), d.colour);
        };
        QImage ink;
        if (average) {
            // The shapes drawn at full size, as the full-size picture has them, then averaged onto the canvas.
            ink = QImage(logicalStamp.size(), QImage::Format_ARGB32_Premultiplied);
            ink.fill(Qt::transparent);
            QPainter ip(&ink);
            ip.setRenderHint(QPainter::Antialiasing);
            ip.setRenderHint(QPainter::TextAntialiasing);
            ip.translate(-logicalStamp.topLeft());
            paintDraws(ip);
        }
        Stamps stamps = average ? Stamps(ink, logicalStamp.topLeft(), canvas.sx, canvas.sy)
                                : Stamps(stampRect, [&](QPainter& sp) {
                                      if (canvas.reduced())
                                          sp.scale(canvas.sx, canvas.sy);
                                      paintDraws(sp);
                                  });
        for (const QPoint& a : anchors) {
            const QPointF at = canvas.map(a);
            if (stampRect.translated(at.toPoint()).adjusted(-1, -1, 1, 1).intersects(picture))
                touched |= stamps.put(painter, at).intersected(picture);
        }
        return touched;
    }

    // Anchors of one loop of a tiled text: from start while not beyond the extent (not below it for a negative step).
    // end receives the value that ended the loop.
    QList<int> tileLine(int start, int step, int extent, int* end)
    {
        QList<int> values;
        qint64 v = start;
        while (step > 0 ? v <= extent : v >= extent) {
            values << int(v);
            v += step;
        }
        *end = fw::cInt(double(v));
        return values;
    }

    QList<int> thinned(const QList<int>& values, int stride)
    {
        QList<int> kept;
        for (qsizetype i = 0; i < values.size(); i += stride)
            kept << values[i];
        return kept;
    }

    void drawTextMark(Canvas& canvas, const WaterMarkText& t, int which, bool transparencyMode, QPoint* anchor)
    {
        // Tiles cover the picture as it is at full size.
        const int w = canvas.logical.width();
        const int h = canvas.logical.height();

        QList<QPoint> anchors;
        if (!t.tile) {
            anchors << *anchor;
        } else {
            const int bx = t.tileBaseX == 0 ? 1 : t.tileBaseX;
            const int by = t.tileBaseY == 0 ? 1 : t.tileBaseY;
            const int stepX = fw::cInt(bx + bx * 0.1);
            const int stepY = fw::cInt(by + by * 0.1);
            int endX = 0;
            int endY = anchor->y();
            QList<int> xs = tileLine(fw::cInt(10 + stepX / 2.0), stepX, w, &endX);
            QList<int> ys;
            if (!xs.isEmpty())
                ys = tileLine(fw::cInt(stepY / 2.0), stepY, h, &endY);
            // A text that measures next to nothing would be drawn at every pixel; the tiles are thinned instead.
            int stride = 1;
            while (qint64((xs.size() + stride - 1) / stride) * ((ys.size() + stride - 1) / stride) > kMaxTextTiles)
                ++stride;
            xs = thinned(xs, stride);
            ys = thinned(ys, stride);
            for (int x : xs)
                for (int y : ys)
                    anchors << QPoint(x, y);
            *anchor = QPoint(endX, endY);
        }

        const int d = fw::cInt(std::floor(t.pointSize / 30.0) + 2);
        const QList<QPoint> diagonals { { d, d }, { -d, d }, { d, -d }, { -d, -d } };
        const QColor grey = transparencyMode ? QColor(57, 57, 57) : QColor(107, 107, 107);
        QList<ShapeDraw> draws;
        switch (t.effect) {
        case WaterMarkText::Effect::Shadow:
            draws << ShapeDraw { QPoint(0, d), grey };
            break;
        case WaterMarkText::Effect::Bevel:
            for (const QPoint& o : diagonals)
                draws << ShapeDraw { o, t.bevelColour };
            break;
        case WaterMarkText::Effect::Emboss:
            for (const QPoint& o : diagonals)
                draws << ShapeDraw { o, grey };
            break;
        case WaterMarkText::Effect::None:
            break;
        }
        draws << ShapeDraw { QPoint(0, 0), t.drawingColour };

        if (transparencyMode) {
            for (ShapeDraw& s : draws)
                s.colour = maskShade(s.colour);
            canvas.markDirty(drawAtAnchors(canvas, canvas.opacityImage(), t, draws, anchors));
            return;
        }
        drawAtAnchors(canvas, canvas.colour, t, draws, anchors);
        // Text 1's emboss also makes its own area partly see-through.
        if (which == 1 && t.effect == WaterMarkText::Effect::Emboss)
            canvas.markDirty(drawAtAnchors(canvas, canvas.opacityImage(), t,
                { ShapeDraw { QPoint(0, 0), maskShade(QColor(107, 107, 107)) } }, anchors));
    }

    // The image mark as it is drawn into the mask: white left out, every other pixel a see-through level.
    QImage markMaskStamp(const QImage& mark)
    {
        const QImage src = mark.convertToFormat(QImage::Format_ARGB32);
        QImage out(src.size(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < src.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < src.width(); ++x) {
                const QRgb px = in[x];
                if ((px & 0x00ffffff) == 0x00ffffff || qAlpha(px) == 0) {
                    o[x] = 0;
                } else {
                    const int level = 255 - qGray(px);
                    o[x] = qPremultiply(qRgba(level, level, level, qAlpha(px)));
                }
            }
        }
        return out;
    }

    // Draws the mark (already at the canvas's scale) with its top-left corner at topLeft (logical pixels), or tiled;
    // `logical` is the mark's size at full size.
    void drawImageMark(
        const Canvas& canvas, QImage& target, const QImage& stamp, QSize logical, bool tile, QPoint topLeft)
    {
        QPainter painter(&target);
        if (canvas.reduced()) {
            // The mark covers its full-size extent reduced, which may end between two pixels; the copies go where the
            // full-size ones would, between pixels too.
            const QSizeF extent(logical.width() * canvas.sx, logical.height() * canvas.sy);
            // The mark, held at its full size or (a large one) at a few times its reduced extent, is averaged onto the
            // canvas from there, between pixels too, as the full-size picture scaled down would have it.
            Stamps stamps(stamp, QPoint(0, 0), extent.width() / stamp.width(), extent.height() / stamp.height());
            auto place = [&](qint64 x, qint64 y) { stamps.put(painter, canvas.map(QPointF(double(x), double(y)))); };
            if (!tile) {
                place(topLeft.x(), topLeft.y());
                return;
            }
            // The tiles of the full-size picture.
            const qint64 stepX = qint64(logical.width()) + 5;
            const qint64 stepY = qint64(logical.height()) + 5;
            for (qint64 x = 0; x <= canvas.logical.width(); x += stepX)
                for (qint64 y = 0; y <= canvas.logical.height(); y += stepY)
                    place(x, y);
            return;
        }
        if (!tile) {
            painter.drawImage(topLeft, stamp);
            return;
        }
        // Tiles start at (0, 0) and repeat every mark width + 5 and height + 5: one cell of a texture brush.
        QImage cell(stamp.width() + 5, stamp.height() + 5, QImage::Format_ARGB32_Premultiplied);
        cell.fill(Qt::transparent);
        {
            QPainter cp(&cell);
            cp.setCompositionMode(QPainter::CompositionMode_Source);
            cp.drawImage(0, 0, stamp);
        }
        painter.setBrushOrigin(0, 0);
        painter.fillRect(target.rect(), QBrush(cell));
    }

    // Multiplies the alpha of the target's area by the see-through levels of the same area.
    void applyOpacity(QImage& target, const QImage& opacity, const QRect& area)
    {
        if (area.isEmpty())
            return;
        const QImage levels = opacity.copy(area);
        // The levels are one byte a pixel, as alpha is: read them as alpha without converting.
        const QImage alpha(
            levels.constBits(), levels.width(), levels.height(), levels.bytesPerLine(), QImage::Format_Alpha8);
        QPainter painter(&target);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(area.topLeft(), alpha);
    }

} // namespace

QFont resolvedFont(const QString& family)
{
    const QString name
        = !family.isEmpty() && QFontDatabase::hasFamily(family) ? family : QString::fromLatin1(kFallbackFamily);
    QFont font(name);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

TextLayout WaterMarkTextLayout(const WaterVarsModule& settings, int width, int height, QPoint anchor1, QPoint anchor2)
{
    const TextSettings s1 = textSettings(settings, 1);
    const TextSettings s2 = textSettings(settings, 2);
    TextLayout layout;
    layout.text1 = buildText(s1, 1, width, height);
    layout.text2 = buildText(s2, 2, width, height);
    layout.anchor1 = anchor1;
    layout.anchor2 = anchor2;

    const WaterMarkText& t1 = layout.text1;
    const WaterMarkText& t2 = layout.text2;
    const bool shared = t1.exists && t2.exists && s1.position == s2.position;
    if (t1.exists && rowOf(s1.position) != Row::None) {
        const Row row = rowOf(s1.position);
        int y = aloneY(row, height, t1.height);
        if (shared && row == Row::Middle)
            y = fw::cInt((height + t1.height / 2.0 - s1.size) / 2.0);
        else if (shared && row == Row::Lower)
            y = height - s2.size - 10;
        layout.anchor1 = QPoint(columnX(s1.position, width, t1.width), y);
    }
    if (t2.exists && rowOf(s2.position) != Row::None) {
        const Row row = rowOf(s2.position);
        int y = aloneY(row, height, t2.height);
        if (shared && row == Row::Upper)
            y = t2.height + s2.size;
        else if (shared && row == Row::Middle)
            y = fw::cInt((height + t2.height / 2.0 + s2.size) / 2.0);
        layout.anchor2 = QPoint(columnX(s2.position, width, t2.width), y);
    }
    if (s1.custom)
        layout.anchor1 = QPoint(fw::valInt(s1.customX), fw::valInt(s1.customY));
    if (s2.custom)
        layout.anchor2 = QPoint(fw::valInt(s2.customX), fw::valInt(s2.customY));
    return layout;
}

namespace {

    // The image mark placed on a width x height picture (logical pixels) and made for a canvas reduced by sx, sy: the
    // mark's own picture is scaled once, straight to the size it has on the canvas.
    ImageMarkPlacement placeImageMark(
        const WaterVarsModule& settings, int height, int width, QPoint previous, double sx, double sy)
    {
        ImageMarkPlacement placement;
        placement.topLeft = previous;
        const QImage& own = settings.WIpicture;
        if (!own.isNull()) {
            QSize size = own.size();
            if (settings.WiScale && settings.WiScalePop != 0) {
                // Always from the settings' own mark, so no picture inherits the previous picture's copy.
                const double f = shareFactor(settings.WiScalePop);
                size = QSize(fw::cInt(width * f), fw::cInt(height * f));
            }
            // For a reduced canvas the mark is averaged onto the canvas when drawn, from its full size when that is
            // modest, else from a picture of a few times its reduced extent but no more than that size.
            const bool reduced = sx != 1.0 || sy != 1.0;
            QSize onCanvas = size;
            if (reduced && qint64(size.width()) * size.height() > kMaxAveragedInk) {
                const double extent = std::max(1.0, size.width() * sx) * std::max(1.0, size.height() * sy);
                const double k = std::min(kMarkOversampling, std::sqrt(double(kMaxAveragedInk) / extent));
                onCanvas = QSize(std::clamp(int(std::ceil(size.width() * sx * k)), 1, size.width()),
                    std::clamp(int(std::ceil(size.height() * sy * k)), 1, size.height()));
            }
            if (size.width() >= 1 && size.height() >= 1)
                placement.mark = onCanvas == own.size()
                    ? own
                    : own.scaled(onCanvas, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (placement.mark.isNull()) {
                placement.failed = true;
                return placement;
            }
            placement.size = size;
            const int w = size.width();
            const int h = size.height();
            const int left = 5;
            const int centre = fw::cInt(width * 0.5 - w * 0.5);
            const int right = width - w - 5;
            const int upper = 5;
            const int middle = fw::cInt(height * 0.5 - h * 0.5);
            const int lower = height - h - 5;
            // Positions 0 to 8 run down each column: left, centre, right; upper, middle, lower.
            if (settings.WIposition >= 0 && settings.WIposition < 9) {
                const int columns[] = { left, centre, right };
                const int rows[] = { upper, middle, lower };
                placement.topLeft = { columns[settings.WIposition / 3], rows[settings.WIposition % 3] };
            }
        }
        if (settings.WICustom)
            placement.topLeft = QPoint(fw::valInt(settings.WIPicX), fw::valInt(settings.WIPicY));
        return placement;
    }

} // namespace

ImageMarkPlacement WaterMarkImgSubImg(const WaterVarsModule& settings, int height, int width, QPoint previous)
{
    return placeImageMark(settings, height, width, previous, 1.0, 1.0);
}

RenderResult WaterMarkImg(QImage picture, const WaterVarsModule& settings, const FrameVarsModule& frame)
{
    const QSize own = picture.size();
    return WaterMarkImg(std::move(picture), settings, frame, own);
}

RenderResult WaterMarkImg(
    QImage picture, const WaterVarsModule& settings, const FrameVarsModule& frame, QSize logicalSize, QSize framedSize)
{
    RenderResult result;
    result.anchor1 = QPoint(settings.PicX, settings.PicY);
    result.anchor2 = QPoint(settings.PicX2, settings.PicY2);
    result.markTopLeft = QPoint(settings.PicX3, settings.PicY3);
    // The renderer's own words, with why when it is known.
    auto fail = [&result](const QString& why = QString()) {
        result.image = QImage();
        result.messages << QString::fromLatin1(kRenderError) + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
        return result;
    };
    const auto noMemory = [&logicalSize]() {
        return QStringLiteral("there is not enough memory to mark a picture of %1 x %2 pixels")
            .arg(QLocale(QLocale::English).toString(logicalSize.width()),
                QLocale(QLocale::English).toString(logicalSize.height()));
    };
    // A frame that cannot be drawn says why after its own words; the mark fails with it.
    const auto noFrame = [&]() {
        const QString why = frame.whyNotFramed(logicalSize);
        result.messages << QString::fromLatin1(kDrawFrameError)
                + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
        return fail(QStringLiteral("the picture could not be framed"));
    };
    if (picture.isNull() || logicalSize.isEmpty())
        return fail();
    if (settings.ShowFrame && !frame.whyNotFramed(logicalSize).isEmpty())
        return noFrame(); // before any pixel is worked on

    // Every measure is taken on the picture at full size; the canvas may be a reduced copy of it.
    const int w = logicalSize.width();
    const int h = logicalSize.height();
    const QColorSpace colourSpace = picture.colorSpace();
    const QImage::Format format
        = picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    Canvas canvas;
    canvas.logical = logicalSize;
    // A reduced picture that is framed is first put onto the pixels it covers in the frame, and marked there: the
    // mark is then taken from full size straight onto the framed picture's pixels, not resampled again on its way
    // into the frame. The pixels at its edges, which it covers in part, are marked whole and keep their share.
    const QSize fullFramed = frame.framedSize(logicalSize);
    QRect onFrame; // the canvas's place on the framed picture
    QImage coverage; // the share of each canvas pixel that the picture covers
    if (settings.ShowFrame && framedSize.isValid() && !framedSize.isEmpty() && framedSize != fullFramed
        && !picture.hasAlphaChannel()) {
        const double fx = double(framedSize.width()) / fullFramed.width();
        const double fy = double(framedSize.height()) / fullFramed.height();
        const int inset = (fullFramed.width() - w) / 2;
        const QRectF place(inset * fx, inset * fy, w * fx, h * fy);
        onFrame = place.toAlignedRect().intersected(QRect(QPoint(0, 0), framedSize));
        const double px = place.width() / picture.width();
        const double py = place.height() / picture.height();
        const QImage placed = averagedPicture(
            picture, onFrame.size(), (onFrame.left() - place.left()) / px, (onFrame.top() - place.top()) / py, px, py);
        if (placed.isNull())
            return fail(noMemory());
        coverage = placed.convertToFormat(QImage::Format_Alpha8);
        canvas.colour = placed.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_RGB32);
        canvas.sx = fx;
        canvas.sy = fy;
        canvas.origin = place.topLeft() - QPointF(onFrame.topLeft());
        picture = QImage();
    } else {
        // When nobody else holds the picture, its own pixels become the canvas (no copy of a 24-megapixel
        // picture).
        canvas.colour = std::move(picture).convertToFormat(format);
        if (canvas.colour.size() != logicalSize) {
            canvas.sx = double(canvas.colour.width()) / w;
            canvas.sy = double(canvas.colour.height()) / h;
        }
    }
    if (canvas.colour.isNull())
        return fail(noMemory());

    const TextLayout layout = WaterMarkTextLayout(settings, w, h, result.anchor1, result.anchor2);
    result.anchor1 = layout.anchor1;
    result.anchor2 = layout.anchor2;

    ImageMarkPlacement mark;
    if (!settings.WIpicture.isNull()) {
        mark = placeImageMark(settings, h, w, result.markTopLeft, canvas.sx, canvas.sy);
        if (mark.failed)
            result.messages << QString::fromLatin1(kImageMarkError);
        else
            result.markTopLeft = mark.topLeft;
    }

    const bool transparencyMode = settings.W1Type;
    if (transparencyMode)
        canvas.opacityImage(); // the whole mask starts opaque

    // Border bands; a later band paints over an earlier one where they meet.
    struct Band {
        bool on;
        QRect rect;
        QColor colour;
    };
    const Band bands[] = {
        { settings.BorderTop, QRect(0, 0, w, settings.BorderTopHeight), settings.BorderTopColor },
        { settings.BorderRight, QRect(w - settings.BorderRightHeight, 0, settings.BorderRightHeight, h),
            settings.BorderRightColor },
        { settings.BorderLeft, QRect(0, 0, settings.BorderLeftHeight, h), settings.BorderLeftColor },
        { settings.BorderBottom, QRect(0, h - settings.BorderBottomHeight, w, settings.BorderBottomHeight),
            settings.BorderBottomColor },
    };
    for (const Band& band : bands) {
        if (!band.on || band.rect.width() <= 0 || band.rect.height() <= 0)
            continue;
        const QColor solid(band.colour.red(), band.colour.green(), band.colour.blue());
        QImage& target = transparencyMode ? canvas.opacityImage() : canvas.colour;
        const QColor fill = transparencyMode ? maskShade(solid) : solid;
        if (canvas.reduced()) {
            // A band edge between two pixels of the reduced canvas covers the pixel in part.
            const QRectF onCanvas(
                canvas.map(band.rect.topLeft()), QSizeF(band.rect.width() * canvas.sx, band.rect.height() * canvas.sy));
            QPainter painter(&target);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillRect(onCanvas, fill);
            if (transparencyMode)
                canvas.markDirty(onCanvas.toAlignedRect());
        } else {
            QPainter(&target).fillRect(band.rect, fill);
            if (transparencyMode)
                canvas.markDirty(band.rect);
        }
    }

    if (!mark.mark.isNull()) {
        if (transparencyMode) {
            drawImageMark(
                canvas, canvas.opacityImage(), markMaskStamp(mark.mark), mark.size, settings.witile, mark.topLeft);
            canvas.markDirty(settings.witile
                    ? canvas.colour.rect()
                    : QRect(canvas.toDevice(mark.topLeft), mark.mark.size()).adjusted(-1, -1, 2, 2));
        } else
            drawImageMark(canvas, canvas.colour, mark.mark.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                mark.size, settings.witile, mark.topLeft);
    }

    if (layout.text1.exists)
        drawTextMark(canvas, layout.text1, 1, transparencyMode, &result.anchor1);
    if (layout.text2.exists)
        drawTextMark(canvas, layout.text2, 2, transparencyMode, &result.anchor2);

    QImage out;
    if (transparencyMode) {
        // See-through parts show white. This happens before the frame, so that the frame's matte does not show
        // through the watermark.
        // A picture with see-through parts of its own is composed onto white as a whole.
        const QRect area = canvas.colour.hasAlphaChannel() ? canvas.colour.rect() : canvas.dirty;
        QImage layer;
        if (!area.isEmpty()) {
            layer = canvas.colour.copy(area).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            applyOpacity(layer, canvas.opacity.copy(area), layer.rect());
        }
        canvas.opacity = QImage();
        // The canvas's own pixels become the result when they already have its format.
        out = std::move(canvas.colour).convertToFormat(QImage::Format_RGB32);
        if (out.isNull())
            return fail(noMemory());
        if (!layer.isNull()) {
            QPainter painter(&out);
            painter.fillRect(area, Qt::white);
            painter.drawImage(area.topLeft(), layer);
        }
    } else if (!canvas.opacity.isNull()) {
        out = canvas.colour.convertToFormat(QImage::Format_ARGB32);
        if (out.isNull())
            return fail(noMemory());
        applyOpacity(out, canvas.opacity, canvas.dirty);
    } else {
        out = canvas.colour.hasAlphaChannel() ? canvas.colour.convertToFormat(QImage::Format_ARGB32) : canvas.colour;
    }

    if (!onFrame.isNull()) {
        // The picture keeps its share of the pixels at its edges; the frame shows through the rest.
        QImage placed = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&placed);
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.drawImage(0, 0, coverage);
        }
        placed.setColorSpace(colourSpace);
        const QImage framed = frame.DrawFrame(placed, onFrame.topLeft(), logicalSize, framedSize);
        if (framed.isNull())
            return noFrame();
        out = framed;
    } else if (settings.ShowFrame) {
        // A reduced canvas is framed at the size asked for, by default the full-size framed picture reduced alike.
        const QSize full = frame.framedSize(logicalSize);
        if (!framedSize.isValid())
            framedSize = canvas.reduced() ? QSize(std::max(1, int(std::lround(full.width() * canvas.sx))),
                             std::max(1, int(std::lround(full.height() * canvas.sy))))
                                          : full;
        const QImage framed = frame.DrawFrame(out, logicalSize, framedSize);
        if (framed.isNull())
            return noFrame();
        out = framed;
    }
    out.setColorSpace(colourSpace);
    result.image = out;
    return result;
}

} // namespace watermarking

#include "model/FrameVars.h"

#include "platform/PictureScaling.h"

#include <QColorSpace>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

FrameVarsModule FrameVars;

namespace {

// Negative widths have no meaning for a frame; they count as none.
int borderOf(const FrameVarsModule& f)
{
    return std::max(0, f.Frame_border_width);
}

int matteOf(const FrameVarsModule& f)
{
    return std::max(0, f.Matte_width);
}

constexpr qint64 kMaxSide = 65535;

// A piece of a reduced assembled frame up to this many pixels is made at full size and averaged onto the result;
// a larger one is drawn straight at the reduced size.
constexpr qint64 kMaxAveragedPiece = 4'000'000;

} // namespace

QSize FrameVarsModule::framedSize(const QSize& size) const
{
    // Widths read from a project file can be as large as an int: the sides are added up without overflow.
    const qint64 grow = 2 * (qint64(borderOf(*this)) + matteOf(*this));
    const auto side = [grow](int s) { return int(std::min<qint64>(s + grow, std::numeric_limits<int>::max())); };
    return QSize(side(size.width()), side(size.height()));
}

QString FrameVarsModule::whyNotFramed(const QSize& picture) const
{
    const QSize framed = framedSize(picture);
    if (picture.isEmpty() || (framed.width() <= kMaxSide && framed.height() <= kMaxSide))
        return QString();
    const QLocale english(QLocale::English);
    const qint64 grow = 2 * (qint64(borderOf(*this)) + matteOf(*this));
    return QStringLiteral("a frame border of %1 and a matte of %2 pixels on each side would make the framed picture %3 "
                          "x %4 pixels, more than the %5 pixels a side a framed picture may have. Please make the "
                          "frame's border or matte narrower in the watermark settings.")
        .arg(english.toString(borderOf(*this)), english.toString(matteOf(*this)),
            english.toString(picture.width() + grow), english.toString(picture.height() + grow),
            english.toString(kMaxSide));
}

QImage FrameVarsModule::emptyFrame(const QSize& logicalPicture, const QSize& out, bool fullSize) const
{
    if (logicalPicture.isEmpty() || out.isEmpty())
        return {};
    const int b = borderOf(*this);
    const QSize logical = framedSize(logicalPicture);
    if (logical.width() > kMaxSide || logical.height() > kMaxSide || out.width() > kMaxSide || out.height() > kMaxSide)
        return {};
    const int w = out.width();
    const int h = out.height();
    // Everything maps from the full-size framed picture onto the result by fx, fy (1 at full size).
    const double fx = double(w) / logical.width();
    const double fy = double(h) / logical.height();
    auto mapped = [fx, fy](double x, double y, double width, double height) {
        return QRectF(x * fx, y * fy, width * fx, height * fy);
    };
    const int lw = logical.width();
    const int lh = logical.height();

    QImage result(w, h, QImage::Format_RGB32);
    if (result.isNull())
        return {};
    result.fill(Qt::white);

    QPainter painter(&result);
    // Edges that fall between pixels of a reduced frame cover them in part, as the full-size frame scaled down
    // would; whole-pixel edges are drawn exactly.
    painter.setRenderHint(QPainter::Antialiasing);
    switch (Frame_Type) {
    case 0: {
        // The band is a line b wide centred on the outline of a (w - b) x (h - b) rectangle, so it covers the
        // outermost b pixels; the matte fills the rectangle up to its outline, under the inner half of the line.
        const QColor matte(Matte_color.red(), Matte_color.green(), Matte_color.blue());
        painter.fillRect(mapped(b / 2, b / 2, lw - b, lh - b), matte);
        const int percent = std::clamp(Frame_transparency, 0, 100);
        if (b > 0 && percent > 0) {
            const QColor band(Frame_border_color.red(), Frame_border_color.green(), Frame_border_color.blue(),
                (percent * 255 + 50) / 100);
            // One ring, so a see-through band is not doubled in the corners.
            QPainterPath ring;
            ring.setFillRule(Qt::OddEvenFill);
            ring.addRect(mapped(0, 0, lw, lh));
            ring.addRect(mapped(b, b, lw - 2 * b, lh - 2 * b));
            painter.fillPath(ring, band);
        }
        break;
    }
    case 1:
        if (!Single_image_frame.isNull()) {
            if (single_image_scaleup) {
                if (fullSize) {
                    painter.setRenderHint(QPainter::SmoothPixmapTransform);
                    painter.drawImage(QRect(0, 0, w, h), Single_image_frame);
                } else {
                    // Scaled once to the result's size, so that a large frame image is averaged, not sampled.
                    painter.drawImage(
                        0, 0, Single_image_frame.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
                }
            } else {
                const QImage assembled = assembledFrame(Single_image_frame, lh, lw, out);
                if (assembled.isNull())
                    return {};
                painter.drawImage(0, 0, assembled);
            }
        }
        break;
    default:
        break;
    }
    painter.end();
    return result;
}

QImage FrameVarsModule::DrawFrame(const QImage& picture, const QSize& logicalPicture, const QSize& out) const
{
    if (picture.isNull())
        return {};
    const bool fullSize = out == framedSize(logicalPicture) && picture.size() == logicalPicture;
    QImage result = emptyFrame(logicalPicture, out, fullSize);
    if (result.isNull())
        return {};
    result.setColorSpace(picture.colorSpace());
    const int inset = borderOf(*this) + matteOf(*this);
    const QSize logical = framedSize(logicalPicture);
    const double fx = double(out.width()) / logical.width();
    const double fy = double(out.height()) / logical.height();
    const QRectF place(inset * fx, inset * fy, logicalPicture.width() * fx, logicalPicture.height() * fy);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    if (fullSize) {
        painter.drawImage(inset, inset, picture);
    } else if (place.width() <= picture.width() && place.height() <= picture.height()) {
        // Averaged into its place, which may begin and end between pixels, as the full-size framed picture
        // scaled down has it.
        drawAveraged(painter, picture,
            QPointF(place.left() * picture.width() / place.width(), place.top() * picture.height() / place.height()),
            place.width() / picture.width(), place.height() / picture.height());
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(place, picture);
    }
    painter.end();
    return result;
}

QImage FrameVarsModule::DrawFrame(const QImage& placed, QPoint at, const QSize& logicalPicture, const QSize& out) const
{
    if (placed.isNull())
        return {};
    QImage result = emptyFrame(logicalPicture, out, false);
    if (result.isNull())
        return {};
    result.setColorSpace(placed.colorSpace());
    QPainter(&result).drawImage(at, placed);
    return result;
}

QImage FrameVarsModule::tileSingleImage(const QImage& frame, int height, int width) const
{
    return assembledFrame(frame, height, width, QSize(width, height));
}

QImage FrameVarsModule::assembledFrame(const QImage& frame, int height, int width, const QSize& out) const
{
    if (width <= 0 || height <= 0 || out.isEmpty())
        return {};
    QImage tiled(out, QImage::Format_RGB32);
    if (tiled.isNull())
        return {};
    tiled.fill(Qt::white);
    if (frame.isNull())
        return tiled;

    const int fw = frame.width();
    const int fh = frame.height();
    int c = std::max(0, Frame_border_width);
    if (fw < 2 * c)
        c = int(fw / 3.0);
    if (fh < 2 * c)
        c = int(fh / 3.0);
    if (c <= 0)
        return tiled;

    // One length for all four edges: along the shorter side the far corner covers the excess.
    const int length = std::max(height - 2 * c, width - 2 * c);
    // The edge sample lies 2 pixels past the corner; in a frame image too small for that it is moved back so
    // that it stays inside the image.
    const int sx = std::min(c + 2, fw - c);
    const int sy = std::min(c + 2, fh - c);

    // The eight pieces: where they go on the full-size frame and where they come from in the frame image.
    const QRect pieces[8][2] = {
        { { 0, 0, c, c }, { 0, 0, c, c } },
        { { c, 0, length, c }, { sx, 0, c, c } },
        { { width - c, 0, c, c }, { fw - c, 0, c, c } },
        { { 0, c, c, length }, { 0, sy, c, c } },
        { { width - c, c, c, length }, { fw - c, sy, c, c } },
        { { 0, height - c, c, c }, { 0, fh - c, c, c } },
        { { c, height - c, length, c }, { sx, fh - c, c, c } },
        { { width - c, height - c, c, c }, { fw - c, fh - c, c, c } },
    };
    const double fx = double(out.width()) / width;
    const double fy = double(out.height()) / height;
    const bool fullSize = out == QSize(width, height);
    QPainter painter(&tiled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const auto& [to, from] : pieces) {
        if (fullSize) {
            painter.drawImage(to, frame, from);
        } else if (qint64(to.width()) * to.height() <= kMaxAveragedPiece) {
            // A reduced frame gets each piece as the full-size frame has it, averaged onto its pixels.
            QImage piece(to.size(), QImage::Format_RGB32);
            {
                QPainter pp(&piece);
                pp.setRenderHint(QPainter::SmoothPixmapTransform);
                pp.drawImage(piece.rect(), frame, from);
            }
            drawAveraged(painter, piece, to.topLeft(), fx, fy);
        } else {
            painter.drawImage(QRectF(to.x() * fx, to.y() * fy, to.width() * fx, to.height() * fy), frame, from);
        }
    }
    painter.end();
    return tiled;
}

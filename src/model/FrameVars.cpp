#include "model/FrameVars.h"

#include <QColorSpace>
#include <QPainter>

#include <algorithm>

FrameVarsModule FrameVars;

QImage FrameVarsModule::DrawFrame(const QImage& picture) const
{
    if (picture.isNull())
        return {};
    // Negative widths have no meaning for a frame; they count as none.
    const int b = std::max(0, Frame_border_width);
    const int m = std::max(0, Matte_width);
    const qint64 newWidth = qint64(picture.width()) + 2 * qint64(m) + 2 * qint64(b);
    const qint64 newHeight = qint64(picture.height()) + 2 * qint64(m) + 2 * qint64(b);
    if (newWidth > 65535 || newHeight > 65535)
        return {};
    const int w = int(newWidth);
    const int h = int(newHeight);

    QImage result(w, h, QImage::Format_RGB32);
    if (result.isNull())
        return {};
    result.fill(Qt::white);
    result.setColorSpace(picture.colorSpace());

    QPainter painter(&result);
    switch (Frame_Type) {
    case 0: {
        // The band is a line b wide centred on the outline of a (w - b) x (h - b) rectangle, so it covers the
        // outermost b pixels; the matte fills the rectangle up to its outline, under the inner half of the line.
        const QColor matte(Matte_color.red(), Matte_color.green(), Matte_color.blue());
        painter.fillRect(QRect(b / 2, b / 2, w - b, h - b), matte);
        const int percent = std::clamp(Frame_transparency, 0, 100);
        if (b > 0 && percent > 0) {
            const QColor band(Frame_border_color.red(), Frame_border_color.green(), Frame_border_color.blue(),
                              (percent * 255 + 50) / 100);
            // Four rectangles that do not overlap, so a see-through band is not doubled in the corners.
            painter.fillRect(QRect(0, 0, w, b), band);
            painter.fillRect(QRect(0, h - b, w, b), band);
            painter.fillRect(QRect(0, b, b, h - 2 * b), band);
            painter.fillRect(QRect(w - b, b, b, h - 2 * b), band);
        }
        break;
    }
    case 1:
        if (!Single_image_frame.isNull()) {
            if (single_image_scaleup) {
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(QRect(0, 0, w, h), Single_image_frame);
            } else {
                const QImage assembled = tileSingleImage(Single_image_frame, h, w);
                if (assembled.isNull())
                    return {};
                painter.drawImage(0, 0, assembled);
            }
        }
        break;
    default:
        break;
    }
    painter.drawImage(m + b, m + b, picture);
    painter.end();
    return result;
}

QImage FrameVarsModule::tileSingleImage(const QImage& frame, int height, int width) const
{
    if (width <= 0 || height <= 0)
        return {};
    QImage tiled(width, height, QImage::Format_RGB32);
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

    QPainter painter(&tiled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, c, c), frame, QRect(0, 0, c, c));
    painter.drawImage(QRect(c, 0, length, c), frame, QRect(sx, 0, c, c));
    painter.drawImage(QRect(width - c, 0, c, c), frame, QRect(fw - c, 0, c, c));
    painter.drawImage(QRect(0, c, c, length), frame, QRect(0, sy, c, c));
    painter.drawImage(QRect(width - c, c, c, length), frame, QRect(fw - c, sy, c, c));
    painter.drawImage(QRect(0, height - c, c, c), frame, QRect(0, fh - c, c, c));
    painter.drawImage(QRect(c, height - c, length, c), frame, QRect(sx, fh - c, c, c));
    painter.drawImage(QRect(width - c, height - c, c, c), frame, QRect(fw - c, fh - c, c, c));
    painter.end();
    return tiled;
}

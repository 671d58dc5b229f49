#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

/**
 * The picture-frame settings and the frame renderer. The watermark editor sets them; they travel in the project
 * file with the watermark settings (WaterVars), and a project that holds none frames with the values below.
 * The renderer adds the frame around a watermarked picture when `WaterVars.ShowFrame` is on.
 *
 * The drawing functions only read the record they are called on and change nothing, so a copy of the record can
 * be handed to several threads at once.
 */
struct FrameVarsModule {
    int Frame_Type { 0 }; // 0 simple colour frame, 1 image frame, anything else no frame
    int Frame_border_width { 2 }; // border band width; for the image frame also the corner size
    QColor Frame_border_color { 0, 0, 0 };
    int Frame_transparency { 0 }; // opacity of the border band in percent: 0 invisible, 100 solid
    int Matte_width { 5 }; // space between the frame and the picture
    QColor Matte_color { 0, 0, 0 };
    QImage Single_image_frame; // the frame image of the image frame; null for none
    QString Single_image_frame_path; // where the frame image came from; kept for the editor only
    bool single_image_scaleup { false }; // image frame: stretch the whole image (true) or assemble it (false)

    /// Back to the values at program start.
    void reset() { *this = FrameVarsModule(); }

    /// The picture framed by these settings, W + 2m + 2b by H + 2m + 2b with the picture at (m + b, m + b).
    /// A null picture when the picture is null or the result cannot be made; the caller reports it.
    QImage DrawFrame(const QImage& picture) const
    {
        return DrawFrame(picture, picture.size(), framedSize(picture.size()));
    }

    /// The framed picture made straight at the size `out`: it looks like the picture of logicalPicture framed at
    /// full size and then scaled to `out`. `picture` stands for the picture of logicalPicture at whatever size it
    /// has (a reduced copy); it is averaged into its place, which may begin between two pixels of the result.
    QImage DrawFrame(const QImage& picture, const QSize& logicalPicture, const QSize& out) const;

    /// The same frame made at the size `out` for a picture of logicalPicture, with `placed` drawn over it at `at`:
    /// the picture already brought onto the result's pixels, see-through where it covers a pixel in part.
    QImage DrawFrame(const QImage& placed, QPoint at, const QSize& logicalPicture, const QSize& out) const;

    /// The size of a picture of that size once it is framed (no side beyond the largest int).
    QSize framedSize(const QSize& size) const;

    /// Why no frame can be drawn around a picture of that size, in words for the user that follow the message of a
    /// frame that failed: the framed picture would be larger than a framed picture may be, and what to do; empty when
    /// its size is no reason.
    QString whyNotFramed(const QSize& picture) const;

    /// A width x height picture assembled from the corners and edges of the frame image: corners copied, each edge
    /// stretched from one corner-sized sample along the whole side; the centre stays white. The height comes first.
    QImage tileSingleImage(const QImage& frame, int height, int width) const;

    bool operator==(const FrameVarsModule&) const = default;

private:
    // The frame alone at the size `out` for a picture of logicalPicture, its inside as the frame leaves it; null
    // when it cannot be made. fullSize: the frame is made at its own size.
    QImage emptyFrame(const QSize& logicalPicture, const QSize& out, bool fullSize) const;
    // tileSingleImage for a frame of width x height drawn into a picture of `out`, scaled by out / (width, height).
    QImage assembledFrame(const QImage& frame, int height, int width, const QSize& out) const;
};

extern FrameVarsModule FrameVars;

/// The message shown when a frame cannot be drawn.
inline constexpr const char* kDrawFrameError = "error in drawbox";

#include "model/Prefs.h"

#include "platform/FrameworkText.h"
#include "platform/Notifier.h"

#include <algorithm>

namespace {

constexpr int kPreviewWidth = 215;
constexpr int kPreviewHeight = 180;

enum class Turn { Clockwise, CounterClockwise, Half };

// A new 32-bit picture made pixel by pixel from p. For a quarter turn it is H wide and W high.
QImage turned(const QImage& p, Turn turn)
{
    const QImage src = p.convertToFormat(QImage::Format_RGB32);
    const int w = src.width();
    const int h = src.height();
    QImage q = turn == Turn::Half ? QImage(w, h, QImage::Format_RGB32) : QImage(h, w, QImage::Format_RGB32);
    if (q.isNull())
        return q;
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            switch (turn) {
            case Turn::Clockwise:
                q.setPixel(y, x, src.pixel(x, h - 1 - y));
                break;
            case Turn::CounterClockwise:
                q.setPixel(y, x, src.pixel(w - 1 - x, y));
                break;
            case Turn::Half:
                q.setPixel(x, y, src.pixel(w - 1 - x, h - 1 - y));
                break;
            }
        }
    }
    return q;
}

// p turned and fitted for the preview; a null picture and the failure shown when p cannot be turned.
QImage turnedToFit(const Prefs& prefs, const QImage& p, Turn turn, const QString& failure)
{
    const QImage q = p.isNull() ? QImage() : turned(p, turn);
    if (q.isNull()) {
        notifier().message(failure);
        return QImage();
    }
    return prefs.fitonscreen(q);
}

} // namespace

QSize Prefs::fitonscreenSize(const QSize& size) const
{
    const int W = size.width();
    const int H = size.height();
    if (W <= 0 || H <= 0)
        return size;
    if (H < kPreviewHeight && W < kPreviewWidth)
        return size;
    int T = fw::valInt(ThumbField);
    // A thumbnail height of 0 or less (or not a number) would make an empty preview: use the preview's height.
    if (T <= 0)
        T = kPreviewHeight;
    qint64 w = qint64(double(T) * W / H);
    if (T > kPreviewHeight) {
        T = kPreviewHeight;
        w = qint64(double(kPreviewHeight) * W / H);
    } else if (w > kPreviewWidth) {
        w = kPreviewWidth;
        T = int(double(kPreviewWidth) * H / W);
    }
    // A very thin picture would round to nothing across; keep at least one pixel each way.
    return QSize(int(std::clamp<qint64>(w, 1, 1000000)), qMax(T, 1));
}

QImage Prefs::fitonscreen(const QImage& p) const
{
    if (p.isNull()) {
        notifier().message(QStringLiteral("An error occurred GetInfo"));
        return QImage();
    }
    const QSize target = fitonscreenSize(p.size());
    if (target == p.size())
        return p;
    const QImage scaled = p.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) {
        notifier().message(QStringLiteral("An error occurred GetInfo"));
        return QImage();
    }
    return scaled;
}

QImage Prefs::RotateCW(const QImage& p) const
{
    return turnedToFit(*this, p, Turn::Clockwise, QStringLiteral("Error in RotateCW"));
}

QImage Prefs::rotateCCW(const QImage& p) const
{
    return turnedToFit(*this, p, Turn::CounterClockwise, QStringLiteral("Error in RotateCCW"));
}

QImage Prefs::FlipVert(const QImage& p) const
{
    return turnedToFit(*this, p, Turn::Half, QStringLiteral("Error in flip vertical"));
}

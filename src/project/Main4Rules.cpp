/*
 * Computes the main window's texts, sizes and start number from the values passed in and keeps no
 * state between calls; the two marker functions at the end work as a pair, one writing the line
 * "0" that the other looks for.
 */
#include "project/Main4Rules.h"

#include "platform/FileCopy.h"
#include "platform/FrameworkText.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace main4rules {

QString shippingPlusCostText(const QString& dollars, const QString& ship, const QString& cost)
{
    return dollars + ship + QStringLiteral(" + ") + dollars + cost;
}

QString totalCostText(const QString& dollars, const QString& ship, const QString& cost)
{
    return dollars + QString::number(fw::val(ship) + fw::val(cost), 'f', 2);
}

QSize previewSize(const QSize& picture, int thumbHeight)
{
    const double width = picture.width();
    const double height = picture.height();
    if (width <= 0 || height <= 0)
        return {};
    int w = 0;
    int h = 0;
    // A 400 x 100 picture becomes 200 x 50 here. Both tests are strict, so 200 x 100 and 400 x 120
    // go to the other branch.
    if (width > 200 && height < 120) {
        w = 200;
        h = fw::cInt(200.0 * height / width);
    } else {
        h = thumbHeight;
        w = fw::cInt(double(thumbHeight) * width / height);
        if (height < thumbHeight) {
            h = picture.height();
            w = picture.width();
        }
        // The width is worked out again from the picture, not from the width above: 300 x 400 at
        // thumbnail height 150 first gives 112 x 150, then 97 x 130.
        if (h > 130) {
            h = 130;
            w = fw::cInt(130.0 * width / height);
        }
    }
    // A 1000 x 4 picture comes to 200 x 0, as 0.8 loses its fraction, and so counts as empty.
    if (w <= 0 || h <= 0)
        return {};
    return { w, h };
}

int startNumberFromText(const QString& text)
{
    const int n = fw::valInt(text);
    return n < 1 ? 1 : n;
}

bool startNumberReplaced(const QString& text)
{
    return fw::valInt(text) < 1;
}

QString withoutCommas(const QString& text)
{
    QString s = text;
    s.remove(QLatin1Char(','));
    return s;
}

bool updatePromptWanted(const QString& markerFile)
{
    if (markerFile.isEmpty() || !QFileInfo(markerFile).isFile())
        return true;
    QFile f(markerFile);
    if (!f.open(QIODevice::ReadOnly))
        return true;
    // Only the first line matters; a short read is enough to find it.
    const QString head = QString::fromUtf8(f.read(4096));
    const QStringList lines = fw::splitLines(head);
    const QString first = lines.isEmpty() ? QString() : lines.first();
    return first != QLatin1String("0");
}

bool writeUpdatePromptMarker(const QString& markerFile)
{
    return !markerFile.isEmpty() && writeFileReplacing(markerFile, QByteArrayLiteral("0\n"));
}

} // namespace main4rules

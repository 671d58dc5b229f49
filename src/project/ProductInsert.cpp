/*
 * Builds the product an insert adds, appends it to prefs.products, which callers then address by
 * the returned index, and scales a picture's size for the preview.
 */
#include "project/ProductInsert.h"

#include "model/AppModule.h"
#include "model/Prefs.h"

#include <algorithm>

Product insertedProduct(const QString& name, const QString& description, const QString& imagePath, bool nameInShortDesc,
    bool nameInLongDesc)
{
    return Product { .name = name,
        .description = nameInLongDesc ? name + App.KCr + description : description,
        .shortDescription = nameInShortDesc ? name + App.KCr + description : description,
        .optionFlags = QStringLiteral("1") + QString(30, QLatin1Char('0')),
        .imagePath = imagePath,
        .ownOptions
        = { OwnOption { .name = QString(), .cost = QStringLiteral("0"), .shipping = QStringLiteral("0") } } };
}

int insertProduct(const Product& product)
{
    // The size test comes first because first() needs a list that isn't empty. After the clearing,
    // the new product gets index 0.
    if (prefs.products.size() == 1 && prefs.products.first().name.isEmpty())
        prefs.products.clear();
    prefs.products.append(product);
    return int(prefs.products.size() - 1);
}

QSize addTextPreviewSize(const QSize& picture)
{
    const qint64 w = picture.width();
    const qint64 h = picture.height();
    if (w <= 0 || h <= 0)
        return QSize();
    qint64 bw = w;
    qint64 bh = h;
    if (w > 200 && h < 120) {
        bw = 200;
        bh = qint64(double(h) * 200 / double(w));
    } else if (h > 130) {
        bw = qint64(double(w) * 130 / double(h));
        bh = 130;
    }
    // A long, thin picture can scale to nothing: 1000 by 2 gives 200 by 0.4, cut to 0, and the
    // clamp makes that 1.
    return QSize(int(std::clamp<qint64>(bw, 1, 100000)), int(std::clamp<qint64>(bh, 1, 100000)));
}

#include "project/ProductInsert.h"

#include "model/AppModule.h"

#include <algorithm>

ProductRow insertedProductRow(const QString& name, const QString& description, const QString& imagePath,
    bool nameInShortDesc, bool nameInLongDesc)
{
    ProductRow row;
    row[ProductRow::Name] = name;
    row[ProductRow::SDesc] = nameInShortDesc ? name + App.KCr + description : description;
    row[ProductRow::Desc] = nameInLongDesc ? name + App.KCr + description : description;
    row[ProductRow::Path] = imagePath;
    row[ProductRow::Options] = QStringLiteral("1") + QString(30, QLatin1Char('0'));
    row[ProductRow::Rotation] = QStringLiteral("0");
    row[ProductRow::IndividualText] = QString();
    row[ProductRow::IndividualCost] = QStringLiteral("0");
    row[ProductRow::IndividualShip] = QStringLiteral("0");
    return row;
}

int insertProduct(const ProductRow& row)
{
    if (prefs.contents.isEmpty() || (prefs.contents.size() == 1 && prefs.contents.first().isEmpty()))
        prefs.ArrayReDim();
    const qsizetype before = prefs.contents.size();
    prefs.ArrayAppend(row);
    if (prefs.contents.size() == before)
        return -1;
    return int(prefs.contents.size() - 1);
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
    return QSize(int(std::clamp<qint64>(bw, 1, 100000)), int(std::clamp<qint64>(bh, 1, 100000)));
}

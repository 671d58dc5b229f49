/*
 * Converts between a product's own options, kept as one list of records, and one joined text for
 * each column. The number of fields a text had is kept in storedFieldCounts, apart from the list,
 * because the columns share the records but may differ in length. Reading a column takes that
 * count and the list together; writing one updates both, and setOwnOptions then trims the list
 * against the largest of the counts.
 */
#include "project/ProductText.h"

#include <algorithm>

namespace productText {

namespace {

    QString OwnOption::*member(OwnColumn column)
    {
        switch (column) {
        case OwnColumn::Names:
            return &OwnOption::name;
        case OwnColumn::Costs:
            return &OwnOption::cost;
        case OwnColumn::Shipping:
            break;
        }
        return &OwnOption::shipping;
    }

    // The enum value is the index, so the order of OwnColumn must match the order of the stored
    // counts.
    qsizetype& storedCount(Product& product, OwnColumn column)
    {
        return product.storedFieldCounts.at(size_t(column));
    }

} // namespace

QString rotation(Rotation rotation)
{
    return QString::number(quarterTurns(rotation));
}

Rotation rotationFrom(const QString& text)
{
    if (text == QLatin1String("1"))
        return Rotation::Quarter;
    if (text == QLatin1String("2"))
        return Rotation::Half;
    if (text == QLatin1String("3"))
        return Rotation::ThreeQuarters;
    return Rotation::None;
}

QString ownOptions(const Product& product, OwnColumn column)
{
    QString OwnOption::*value = member(column);
    // As many values as the file gave, and never fewer than the options hold.
    qsizetype count = product.storedFieldCounts.at(size_t(column));
    // Looks from the end for a value beyond the stored count. With a count of 1 and values "a",
    // "", "b", it stops at k = 3 and all three are written.
    for (qsizetype k = product.ownOptions.size(); k > count; --k) {
        if (!(product.ownOptions.at(k - 1).*value).isEmpty()) {
            count = k;
            break;
        }
    }
    QString text;
    for (qsizetype k = 0; k < count; ++k) {
        if (k > 0)
            text += kFieldSeparator;
        // A count larger than the list still gives its separators: count 3 with the single value
        // "5" becomes "5````".
        if (k < product.ownOptions.size())
            text += product.ownOptions.at(k).*value;
    }
    return text;
}

void setOwnOptions(Product& product, OwnColumn column, const QString& text)
{
    QString OwnOption::*value = member(column);
    // Most texts hold one value, the text itself: no list is made of it.
    const bool one = !text.contains(kFieldSeparator);
    const QStringList fields = one ? QStringList() : text.split(kFieldSeparator);
    const qsizetype count = one ? 1 : fields.size();
    if (product.ownOptions.size() < count)
        product.ownOptions.resize(count);
    // Runs over the whole list, not just the new fields, so a shorter text empties this column's
    // leftover values; value(k) gives an empty string past the end.
    for (qsizetype k = 0; k < product.ownOptions.size(); ++k)
        product.ownOptions[k].*value = one ? (k == 0 ? text : QString()) : fields.value(k);
    // Must be set before the trimming below, which reads the counts of all three columns.
    storedCount(product, column) = count;
    // Options no column speaks of any more go.
    while (product.ownOptions.size() > 1 && product.ownOptions.last() == OwnOption()
        && product.ownOptions.size()
            > *std::max_element(product.storedFieldCounts.cbegin(), product.storedFieldCounts.cend()))
        product.ownOptions.removeLast();
}

void setOwnOptions(Product& product, const QString& names, const QString& costs, const QString& shipping)
{
    // Clearing leaves the stored counts alone, so only the last of the three calls trims against
    // counts that are all new.
    product.ownOptions.clear();
    setOwnOptions(product, OwnColumn::Names, names);
    setOwnOptions(product, OwnColumn::Costs, costs);
    setOwnOptions(product, OwnColumn::Shipping, shipping);
}

void setTypedAmount(Product& product, OwnColumn column, const QString& text)
{
    if (text.contains(kFieldSeparator))
        setOwnOptions(product, column, text);
    else if (column == OwnColumn::Shipping)
        product.setShipping(text);
    else
        product.setPrice(text);
}

void setOwnOptionValues(Product& product, OwnColumn column, const QStringList& values)
{
    QString OwnOption::*value = member(column);
    if (product.ownOptions.size() < values.size())
        product.ownOptions.resize(values.size());
    for (qsizetype k = 0; k < values.size(); ++k)
        product.ownOptions[k].*value = values.at(k);
    // Values left here would raise the count when ownOptions reads the column back.
    for (qsizetype k = values.size(); k < product.ownOptions.size(); ++k)
        product.ownOptions[k].*value = QString();
    // The extra field is empty and yields the closing separator: "a" and "b" read back as
    // "a``b``".
    storedCount(product, column) = values.size() + 1;
}

} // namespace productText

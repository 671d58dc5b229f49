/*
 * Converts picture rotations to and from counts of quarter turns, and gives a product its price
 * and shipping setters, its equality and a list of names. Both setters write to the first own
 * option and create it on demand, so they can run in either order.
 */
#include "model/Product.h"

int quarterTurns(Rotation rotation)
{
    switch (rotation) {
    case Rotation::Quarter:
        return 1;
    case Rotation::Half:
        return 2;
    case Rotation::ThreeQuarters:
        return 3;
    case Rotation::None:
        break;
    }
    return 0;
}

Rotation rotationOfQuarters(int quarters)
{
    switch (quarters) {
    case 1:
        return Rotation::Quarter;
    case 2:
        return Rotation::Half;
    case 3:
        return Rotation::ThreeQuarters;
    // Counts do not wrap round: 5 gives None, not Quarter.
    default:
        return Rotation::None;
    }
}

void Product::setPrice(const QString& price)
{
    if (ownOptions.isEmpty())
        ownOptions.append(OwnOption());
    ownOptions.first().cost = price;
}

void Product::setShipping(const QString& shipping)
{
    if (ownOptions.isEmpty())
        ownOptions.append(OwnOption());
    ownOptions.first().shipping = shipping;
}

bool Product::operator==(const Product& other) const
{
    // storedFieldCounts is left out on purpose, as it records only the file's form.
    if (name != other.name || description != other.description || shortDescription != other.shortDescription
        || optionFlags != other.optionFlags || imagePath != other.imagePath || rotation != other.rotation)
        return false;
    // A missing option and an all-blank one are the same.
    const qsizetype count = qMax(ownOptions.size(), other.ownOptions.size());
    // With one option against three, k = 1 and 2 compare blanks with the longer list's entries.
    for (qsizetype k = 0; k < count; ++k) {
        if (ownOption(k) != other.ownOption(k))
            return false;
    }
    return true;
}

QStringList productNames(const QList<Product>& products)
{
    QStringList names;
    names.reserve(products.size());
    for (const Product& product : products)
        names << product.name;
    return names;
}

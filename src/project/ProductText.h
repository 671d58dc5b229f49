#pragma once

#include "model/Product.h"

#include <QString>

/**
 * The text form the project file (and the CSV file, and the product lists' columns) gives a product's rotation and
 * own options: the rotation as "0" to "3", and the option names, costs and shipping costs as three texts, each with
 * its values joined by "``" in option order. This is the one place that reads and writes that form.
 */
namespace productText {

// Between two values of one own-option text.
inline const QString kFieldSeparator = QStringLiteral("``");

enum class OwnColumn { Names, Costs, Shipping };

QString rotation(Rotation rotation);
// Anything but "1", "2" or "3" is no rotation.
Rotation rotationFrom(const QString& text);

// The joined text of one column of `product`'s own options.
QString ownOptions(const Product& product, OwnColumn column);
// Takes the joined text of one column into `product`'s own options; the other columns are left alone.
void setOwnOptions(Product& product, OwnColumn column, const QString& text);
// Sets the product's own options from all three joined texts.
void setOwnOptions(Product& product, const QString& names, const QString& costs, const QString& shipping);
// An amount typed where the product's price (Costs) or shipping (Shipping) is shown: a text that holds the separator
// gives the amounts of all the product's own options, as the joined text does; any other is the first option's.
void setTypedAmount(Product& product, OwnColumn column, const QString& text);
// Sets one column of the first `values.size()` own options and writes that column with a separator after every
// value (the form the option pages store).
void setOwnOptionValues(Product& product, OwnColumn column, const QStringList& values);

} // namespace productText

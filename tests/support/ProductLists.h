#pragma once

#include "model/Product.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <ostream>

// One member of every product, in order: what a test compares when it looks at one column of the list.
inline QStringList column(const QList<Product>& products, QString Product::*member)
{
    QStringList values;
    for (const Product& product : products)
        values << product.*member;
    return values;
}

inline void PrintTo(const Product& p, std::ostream* os)
{
    *os << "{" << p.name.toStdString() << " | " << p.description.toStdString() << " | "
        << p.shortDescription.toStdString() << " | " << p.optionFlags.toStdString() << " | "
        << p.imagePath.toStdString() << " | " << p.rotation.toStdString() << " | " << p.ownOptionNames.toStdString()
        << " | " << p.ownOptionCosts.toStdString() << " | " << p.ownOptionShipping.toStdString() << "}";
}

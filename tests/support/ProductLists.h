#pragma once

#include "model/Product.h"
#include "project/ProductText.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <ostream>

// A product with the name, picture and short description a test gives it, all else as a new product has it.
inline Product productNamed(
    const QString& name, const QString& imagePath = QString(), const QString& shortDescription = QString())
{
    Product product;
    product.name = name;
    product.imagePath = imagePath;
    product.shortDescription = shortDescription;
    return product;
}

// One member of every product, in order: what a test compares when it looks at one column of the list.
inline QStringList column(const QList<Product>& products, QString Product::*member)
{
    QStringList values;
    for (const Product& product : products)
        values << product.*member;
    return values;
}

// The project file's texts of a product's rotation and own options, for tests that state them in that form.
inline QString rotationText(const Product& p)
{
    return productText::rotation(p.rotation);
}
inline QString ownNames(const Product& p)
{
    return productText::ownOptions(p, productText::OwnColumn::Names);
}
inline QString ownCosts(const Product& p)
{
    return productText::ownOptions(p, productText::OwnColumn::Costs);
}
inline QString ownShipping(const Product& p)
{
    return productText::ownOptions(p, productText::OwnColumn::Shipping);
}
inline void setOwnNames(Product& p, const QString& text)
{
    productText::setOwnOptions(p, productText::OwnColumn::Names, text);
}
inline void setOwnCosts(Product& p, const QString& text)
{
    productText::setOwnOptions(p, productText::OwnColumn::Costs, text);
}
inline void setOwnShipping(Product& p, const QString& text)
{
    productText::setOwnOptions(p, productText::OwnColumn::Shipping, text);
}

// One text of every product, in order.
inline QStringList column(const QList<Product>& products, QString (*text)(const Product&))
{
    QStringList values;
    for (const Product& product : products)
        values << text(product);
    return values;
}

inline void PrintTo(const Product& p, std::ostream* os)
{
    *os << "{" << p.name.toStdString() << " | " << p.description.toStdString() << " | "
        << p.shortDescription.toStdString() << " | " << p.optionFlags.toStdString() << " | "
        << p.imagePath.toStdString() << " | " << rotationText(p).toStdString() << " | " << ownNames(p).toStdString()
        << " | " << ownCosts(p).toStdString() << " | " << ownShipping(p).toStdString() << "}";
}

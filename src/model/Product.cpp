#include "model/Product.h"

QStringList productNames(const QList<Product>& products)
{
    QStringList names;
    names.reserve(products.size());
    for (const Product& product : products)
        names << product.name;
    return names;
}

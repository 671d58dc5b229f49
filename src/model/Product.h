#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/**
 * One product of the project as the project file holds it. The three own-option texts keep the form the file
 * gives them: the values joined with "``", in the same order in all three.
 */
struct Product {
    QString name; // the product's name, also the item name in the cart
    QString description; // long description
    QString shortDescription; // short description
    QString optionFlags; // option flag string: character p not "0" = offers option p
    QString imagePath; // full path of the source image, "" for a text product
    QString rotation; // "0" none, "1" quarter turn clockwise, "2" half turn, "3" counter-clockwise
    QString ownOptionNames; // the product's own option names, joined with "``"
    QString ownOptionCosts; // their costs, same order
    QString ownOptionShipping; // their shipping costs, same order

    bool operator==(const Product&) const = default;
};

// The names of `products`, in order (the build names images and pages after them, unique over the list).
QStringList productNames(const QList<Product>& products);

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// How far a product's picture is turned before it is shown, clockwise.
enum class Rotation { None, Quarter, Half, ThreeQuarters };

// The number of clockwise quarter turns of `rotation` (0 to 3).
int quarterTurns(Rotation rotation);
// The rotation of `quarters` clockwise quarter turns; anything but 1 to 3 is none.
Rotation rotationOfQuarters(int quarters);

// One of a product's own options: what the cart calls it, what it costs and what its shipping costs.
struct OwnOption {
    QString name;
    QString cost;
    QString shipping;

    bool operator==(const OwnOption&) const = default;
};

/**
 * One product of the project. Its first own option is the product's own entry: its cost is the product's price, its
 * shipping the product's shipping cost.
 */
struct Product {
    QString name; // the product's name, also the item name in the cart
    QString description; // long description
    QString shortDescription; // short description
    QString optionFlags; // option flag string: character p not "0" = offers option p
    QString imagePath; // full path of the source image, "" for a text product
    Rotation rotation = Rotation::None;
    QList<OwnOption> ownOptions; // in order; a missing one counts as all blank

    // How many fields the project file gave the product's option names, costs and shipping costs, so that a load
    // and a save give the file back as it was. Only the project-file code reads them.
    std::array<qsizetype, 3> storedFieldCounts { 1, 1, 1 };

    // The product's price: its first own option's cost, as typed.
    QString price() const { return ownOptions.value(0).cost; }
    void setPrice(const QString& price);
    // The product's shipping cost: its first own option's shipping, as typed.
    QString shipping() const { return ownOptions.value(0).shipping; }
    void setShipping(const QString& shipping);
    // Own option `k` (from 0), all blank where the product has none.
    OwnOption ownOption(qsizetype k) const { return ownOptions.value(k); }

    // Two products are equal when they hold the same values, whatever form the file gave them.
    bool operator==(const Product& other) const;
};

// The names of `products`, in order (the build names images and pages after them, unique over the list).
QStringList productNames(const QList<Product>& products);

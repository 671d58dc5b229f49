#pragma once

#include "model/Product.h"

#include <QSize>
#include <QString>

/**
 * What the add-products window does with the product list, apart from its controls: the row one insert appends,
 * the clearing of an unused list before it, and the size of its picture preview.
 */

// The product that one insert appends. The typed description is the product's long description, which the main
// window shows and the site build reads, and its short description; the name goes in front of either (followed
// by a carriage return) when asked for. Image products carry their picture's path, text products none.
Product insertedProduct(const QString& name, const QString& description, const QString& imagePath, bool nameInShortDesc,
    bool nameInLongDesc);

// Appends a product to the product list and returns its index. A list that holds nothing but a single unnamed
// product is emptied first, so the new one takes its place; named products are never removed.
int insertProduct(const Product& product);

// The size of the add-products window's preview of a picture: a picture wider than 200 and lower than 120 is
// shown 200 wide; otherwise one higher than 130 is shown 130 high; others at their own size; the other side in
// proportion, fractions dropped; never less than 1 pixel.
QSize addTextPreviewSize(const QSize& picture);

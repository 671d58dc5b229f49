#pragma once

#include "model/Product.h"

#include <QList>
#include <QString>

/**
 * One product group of a project: its own copy of its products plus its name, description, output folder and first
 * product number. Written by the project file code when it saves or loads a project and by the comma-separated
 * export and import; `products` is a copy, never shared with `prefs.products`. A new group holds one empty product.
 * `RollLock`, `RollTemplate` and `RollPassword` exist for the file format; the program never sets them.
 */
struct Roll {
    QList<Product> products { Product() };
    QString RollMainName;
    QString RollMainDesc;
    bool RollCreatedSinceChanges = false;
    QString RollMainpath;
    int RollStartNumber = 0;
    QString RollLock;
    QString RollTemplate;
    QString RollPassword;
};

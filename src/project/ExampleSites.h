#pragma once

#include <QString>
#include <QStringList>

/**
 * The example projects: Shoplet files whose names end in "txt", shipped read-only in the folder "support" of the
 * program's data folder. Loading one copies it into the per-user data folder first, so that saving the example
 * never writes into the program's data, and points its site at "Demo" beside that copy.
 */
namespace examplesites {

// The shipped folder of the examples.
QString shippedFolder();
// The example names in `folder` (default: the shipped folder): every item whose name ends in ".txt", letter case
// ignored, sorted by name. None when the folder is missing.
QStringList list(const QString& folder = QString());
// The per-user folder that holds the loaded copies and the output folder "Demo".
QString userFolder();

/**
 * Loads the example `name`: copies it from `folder` (default: the shipped folder) into userFolder() (beside, never
 * over, an earlier copy that was saved with changes), loads the copy over the factory settings as the open project
 * (a failed load leaves the project as it was and returns false), then switches the page
 * template to the built-in one, drops the page background image and makes "Demo" in userFolder() the output folder.
 * An empty name loads nothing and returns false.
 */
bool load(const QString& name, const QString& folder = QString());

} // namespace examplesites

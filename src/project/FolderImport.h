#pragma once

#include "model/Product.h"

#include <QList>
#include <QString>

/**
 * Turning the image files of one folder into products: which files are taken, the name and the product row each
 * becomes. The hidden product window (Main1) runs the import with these and appends the rows to the product
 * lists; nothing here touches a window or the product list.
 */

// One file that the import takes: its full path as stored and the product name it gets.
struct FolderImportItem {
    QString path;
    QString name;
};

// The files directly inside `folder` that become products, in name order (letter case ignored): hidden files,
// sub-folders, files of other kinds and the files that a site build wrote into the folder (its list of its own
// files, SiteFiles.h, names them) are left out; a symbolic link stands for the file it points to (a broken
// one is left out). A file whose extension is "jpg" in any letter case is taken whatever its content. With `quick`
// 0 only JPEG and GIF files are taken, otherwise the sixteen picture kinds that the program reads. No file is
// opened, so a damaged picture is taken like any other. A folder that does not exist gives no file.
//
// A picture whose name is not UTF-8 text (made on a system that names files in another encoding) cannot be kept in
// a project, whose paths are text: it is left out and named in *notText, as the name reads with each byte that is no
// UTF-8 shown as a replacement character.
QList<FolderImportItem> folderImportItems(const QString& folder, int quick, QStringList* notText = nullptr);

// What the import says of the pictures it left out because their names are not UTF-8 text.
QString folderImportNotTextMessage(const QStringList& names);

// True when a file of that kind (a FileTypes name, letter case ignored) is taken by the import.
bool folderImportTakesKind(const QString& kind, int quick);

// The product name of a file: a JPEG keeps its file name; any other picture gets the extension "jpg" in place of
// its last one ("sea.side.png" gives "sea.side.jpg", "Scan" gives "Scan.jpg"), since the site writes it as a JPEG.
QString folderImportProductName(const QString& fileName, const QString& kind);

// The product an imported file becomes: cost and shipping "0", rotation "0", no own options, the option flags
// given, and the name in the short and/or long description when asked for.
Product folderImportProduct(
    const FolderImportItem& item, const QString& optionFlags, bool nameInShortDesc, bool nameInLongDesc);

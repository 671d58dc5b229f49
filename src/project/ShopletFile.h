#pragma once

#include "model/FrameVars.h"
#include "model/Prefs.h"
#include "model/SettingsTable.h"
#include "model/ShoppingCart.h"
#include "model/WaterVars.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

/**
 * The Shoplet file: the product section (one roll header and one line per product), two carriage returns, then the
 * settings section (application settings, cart settings, an empty line, watermark settings). Elements are
 * "<tag>value</tag>", values as the program holds them (see XMLCreateName); the writer builds the whole text in
 * memory, the commands write it in one piece.
 */

// The product section; leaves prefs.RollList holding exactly one roll that describes the product list. After a
// failure no value ("Error in CreateSaveProductXML" shown), so that a save can stop instead of writing a partial
// project.
std::optional<QString> buildProductSection();
// The settings section; no value after a failure ("Error in CreateSaveSettingXML" shown).
std::optional<QString> buildSettingsSection();
// The whole file text: product section, two carriage returns, settings section.
std::optional<QString> buildShopletText();

// Loads a Shoplet file into the open project: products into prefs.RollList and prefs.products, every settings
// element through CreateLoadSettingXML, then the main window. The load either succeeds as a whole or leaves the
// project as it was: a file that cannot be read or is no text shows "Error in Load Prefs XML", a cancelled image
// search shows "Load aborted by user". A missing file reads nothing and only refreshes the product list from
// prefs.RollList. Returns true when the file loaded (or was missing).
bool PrefsLoadAllXML1(const QString& file);
// A document opened from the desktop or the Open Recent menu: when the file exists, empties prefs.products,
// the roll list and App's three lists, then loads it; a failed load leaves the project as it was.
bool openShopletDocument(const QString& file);

// Applies one settings element: an application settings row, else the cart settings, then the watermark settings.
void CreateLoadSettingXML(const QString& tag, const QString& value);
// Finds a product image: its own path when it exists, else a remembered folder that holds a file of that name,
// else asks for the folder. The full path, "BAD" when the user cancelled, "" after an error; *elsewhere, when given,
// tells whether it was found in another folder than its path names.
QString LoadCheck(const QString& name, const QString& path, bool* elsewhere = nullptr);
// Appends roll 0's products to prefs.products; nothing when there is no roll.
void refreshProducts();
// The main window's product list anew, and the fields showing the first product when there are two or more.
void refreshWindow();

/**
 * Everything a load may change: the modules, the values the cart section carries for other modules, the project
 * file names and App's settings version. A load takes one first and puts it back when it fails.
 */
class ProjectSnapshot {
public:
    static ProjectSnapshot take();
    void restore() const;

private:
    Prefs m_prefs;
    ShoppingCart m_cart;
    WaterVarsModule m_water;
    FrameVarsModule m_frame;
    QString m_zqVersion;
    int m_theme = 0;
    ButtonImageUrls m_buttonImages;
    bool m_descriptionAlignText = false;
    QString m_deleteTitle;
    bool m_showNumberOfItems = false;
    QString m_showNumberOfItemsText;
};

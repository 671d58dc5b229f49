/*
 * Builds the factory state of a project in layers. applyFactoryProject empties the project
 * modules, sets the start and built-in values, and then has CreateLoadSettingXMLDefault add the
 * few values set by hand and the factory columns of the settings tables. The resets have to come
 * first, since they would wipe what the later steps set.
 */
#include "project/FactoryDefaults.h"

#include "model/FrameVars.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "model/StartupValues.h"
#include "model/WaterVars.h"
#include "platform/Notifier.h"
#include "project/CartSettingsTable.h"
#include "project/PrefsSettings.h"

#include <iterator>

const std::array<QString, 30>& factoryOptionNames()
{
    static const std::array<QString, 30> names = [] {
        const char* const sizes[]
            = { "4 x 6", "4 x 6 Black and White", "4 x 6 Hand Tinted", "5 x 7", "5 x 7 Black and White",
                  "5 x 7 Hand Tinted", "8 x 10", "8 x 10 Black and White", "8 x 10 Hand Tinted", "11 x 14" };
        // Only the first ten places are filled. The other twenty stay null strings, which compare
        // equal to empty ones, so an unnamed option row matches them.
        std::array<QString, 30> out;
        for (size_t i = 0; i < std::size(sizes); ++i)
            out[i] = QString::fromLatin1(sizes[i]);
        return out;
    }();
    return names;
}

void ShoppingCart::ShoppingCartSetPrefsOnLoad()
{
    applyFactoryValues(prefsSettingRows(), prefs);
    applyFactoryValues(cartSettingsTable(), *this);
    WaterVars.setFactoryValues();
    setFactoryLoginCode();
    // The shipping prices of the fourth range, which no element carries.
    for (QString* s : { &prefs.M14Text, &prefs.M24Text, &prefs.M34Text, &prefs.M44Text })
        *s = QStringLiteral("0");
}

void CreateLoadSettingXMLDefault()
{
    try {
        // The values no element carries; the rest is the settings tables' factory column.
        prefs.tbBdr = QStringLiteral(" border=1 ");
        prefs.ImgAln = QStringLiteral("<div align=\"center\"> ");
        prefs.ImgAlnEnd = QStringLiteral("</div>");
        const std::array<QString, 30>& options = factoryOptionNames();
        // Rows 10 to 29 are not touched here and keep the name they have.
        for (size_t i = 0; i < 10; ++i)
            shoppingcart.optionTable[i].name = options[i];

        shoppingcart.ShoppingCartSetPrefsOnLoad();
    } catch (...) {
        notifier().message(QStringLiteral("Error in CreateLoadSettingsXMLDefault"));
    }
}

void applyFactoryProject()
{
    // A full copy, taken before the reset below, because the fields put back at the end are read
    // from it.
    const Prefs running = prefs;
    const ShoppingCart cart = shoppingcart;
    prefs.reset();
    shoppingcart.reset();
    WaterVars.reset();
    FrameVars.reset();
    setCartLinkedStartValues();
    applyBuiltInValues();
    CreateLoadSettingXMLDefault();
    // Put back last, so that neither the reset nor the defaults can write over them.
    prefs.AlbumFile = running.AlbumFile;
    prefs.albumname = running.albumname;
    prefs.albumFilePath = running.albumFilePath;
    prefs.defaultOutFolder = running.defaultOutFolder;
    prefs.defaultInFolder = running.defaultInFolder;
    prefs.LastFolderHolder = running.LastFolderHolder;
    prefs.dollars = running.dollars;
    prefs.ShowedMacWarning = running.ShowedMacWarning;
}

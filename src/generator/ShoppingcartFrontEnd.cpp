/*
 * Holds the one shared module object and the parts of it that other writers lean on: clearing its
 * product lists, reaching the progress display, and finding a product's image and page names. The
 * names depend on contents2 and Contents1, since a row's place in the full list is its index plus
 * the size of contents2.
 */
#include "generator/ShoppingcartFrontEnd.h"

#include "app/Prefs.h"
#include "cartsettings/ShoppingCart.h"
#include "generator/SiteWriter.h"
#include "generator/WebFile.h"
#include "platform/Notifier.h"
#include "platform/Progress.h"

ShoppingcartFrontEndModule ShoppingcartFrontEnd;

namespace {

// The cart section of the project file carries descriptionAlignText; from now on it reads and writes this module's
// own member.
const bool kDescriptionAlignLinked = [] {
    // A reference to the pointer itself, so the assignment below redirects the settings. The value
    // is copied first, or what the old target held would be lost.
    bool*& link = cartLinkedSettings().descriptionAlignText;
    ShoppingcartFrontEnd.descriptionAlignText = *link;
    link = &ShoppingcartFrontEnd.descriptionAlignText;
    return true;
}();

} // namespace

// Assigns in place: the object keeps its address, so the pointer set up above stays valid and sees
// the default value.
void ShoppingcartFrontEndModule::reset()
{
    *this = ShoppingcartFrontEndModule();
}

void ShoppingcartFrontEndModule::redimSubArray1()
{
    for (QStringList* list : { &Contents1, &sdesc1, &desc1, &options1, &paths1, &rotation1, &individualCostText1,
             &individualText1, &individualShipText1 })
        list->clear();
}

void ShoppingcartFrontEndModule::redimSubArray2()
{
    // With contents2 empty, row i is looked up at place i of Contents1.
    for (QStringList* list : { &contents2, &sdesc2, &desc2, &options2, &paths2, &rotation2, &individualCostText2,
             &individualText2, &individualShipText2 })
        list->clear();
}

Progress& ShoppingcartFrontEndModule::progress() const
{
    // One do-nothing display serves every call without a build, so callers need no null test.
    static NullProgress none;
    return buildProgress ? *buildProgress : none;
}

QString ShoppingcartFrontEndModule::productImageName(int i) const
{
    // Products of earlier pages come first in the full list; while the index page is written there are none.
    const int global = i + int(contents2.size());
    // With 20 earlier products, row 3 is entry 23. The names must match there, else the plain
    // output name is used.
    if (global >= 0 && global < Contents1.size() && i >= 0 && i < prefs.contents.size()
        && Contents1.at(global) == prefs.contents.at(i))
        return uniqueOutputImageName(Contents1, global);
    return i >= 0 && i < prefs.contents.size() ? outputImageName(prefs.contents.at(i)) : QString();
}

QString ShoppingcartFrontEndModule::productPageName(int i) const
{
    if (i < 0 || i >= prefs.contents.size())
        return QString();
    const int global = i + int(contents2.size());
    const bool inFullList = global < Contents1.size() && Contents1.at(global) == prefs.contents.at(i);
    return prefs.MakeIndividualPageName(prefs.contents.at(i), global, shoppingcart.UseImageasFileName,
        inFullList ? Contents1 : prefs.contents);
}

bool writeWebFile(const QString& folder, const QString& name, const QString& text)
{
    // The folder and index settings are read from prefs at each call.
    return SiteWriter(prefs.outfield).writeText(folder, name, text, prefs.indexcreator, prefs.indextype1);
}

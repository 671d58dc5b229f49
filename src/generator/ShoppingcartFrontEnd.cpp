#include "generator/ShoppingcartFrontEnd.h"

#include "app/Prefs.h"
#include "generator/SiteWriter.h"
#include "generator/WebFile.h"

ShoppingcartFrontEndModule ShoppingcartFrontEnd;

void ShoppingcartFrontEndModule::reset()
{
    *this = ShoppingcartFrontEndModule();
}

bool writeWebFile(const QString& folder, const QString& name, const QString& text)
{
    return SiteWriter(prefs.outfield).writeText(folder, name, text, prefs.indexcreator, prefs.indextype1);
}

/*
 * Writes a fixed set of start values straight into the shared prefs and shoppingcart objects.
 * Fields not named here keep what they held, so calling it again is no full reset.
 */
#include "model/StartupValues.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"

void applyBuiltInValues()
{
    prefs.BasicBox = true;
    prefs.TitleBGBox = true;
    prefs.BevelNone = true;
    prefs.dollarfieldenabled = true;
    prefs.PopupMenu1 = 0;
    prefs.PopMenu = 1;
    prefs.CommentsBox = true;
    prefs.SISameBI = true;
    prefs.NoShip = true;
    prefs.BI.fill(true);
    prefs.SI.fill(true);
    // The bound must stay equal to the fixed size of optionTable.
    for (size_t i = 0; i < 30; ++i) {
        shoppingcart.optionTable[i].name = QString();
        shoppingcart.optionTable[i].cost = QStringLiteral("0");
        shoppingcart.optionTable[i].shipping = QStringLiteral("0");
    }
    prefs.RollList.clear();
    prefs.StartNUmber = 1;
    prefs.scdesc = 7;
    shoppingcart.salesExemptType = 1;
    shoppingcart.VerPro = true;
}

#include "sitekit/SearchBox.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/Escape.h"
#include "sitekit/ShoppingcartFrontEnd.h"

QString CreateSearch()
{
    if (!shoppingcart.searchbox)
        return QString();
    const QString owner = searchFormDetached() ? QStringLiteral(" form=\"form\"") : QString();
    // The box is named by the caption before it, or by its button when that caption is empty.
    const QString label
        = Escape::ariaLabel(Escape::accessibleName(shoppingcart.searchtext).isEmpty() ? shoppingcart.searchbuttontext
                                                                                      : shoppingcart.searchtext);
    return EncodingToHTMLpartial(shoppingcart.searchtext) + QStringLiteral("&nbsp;")
        + QStringLiteral("<input type=\"text\" name=\"keywords\" value=\"\" maxlength=\"40\"%1%2>").arg(owner, label)
        + App.KCr
        + QStringLiteral("<input type=\"submit\" value=\"%1\"%2>")
              .arg(Escape::merchantAttribute(shoppingcart.searchbuttontext), owner)
        + App.KCr;
}

bool searchFormDetached()
{
    return shoppingcart.searchbox && shoppingcart.bevelGoogle;
}

QString detachedSearchForm(int depth)
{
    return QStringLiteral("<form name=\"form\" id=\"form\" method=\"get\" action=\"")
        + Escape::htmlAttribute(QStringLiteral("../").repeated(depth) + QStringLiteral("search") + prefs.filesuffix)
        + QStringLiteral("\"></form>") + App.KCr;
}

#include "sitekit/SearchBox.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"

QString CreateSearch()
{
    if (!project().shoppingcart.searchbox)
        return QString();
    const QString owner = searchFormDetached() ? QStringLiteral(" form=\"form\"") : QString();
    // The box is named by the caption before it, or by its button when that caption is empty.
    const QString label = Escape::ariaLabel(Escape::accessibleName(project().shoppingcart.searchtext).isEmpty()
            ? project().shoppingcart.searchbuttontext
            : project().shoppingcart.searchtext);
    return EncodingToHTMLpartial(project().shoppingcart.searchtext) + QStringLiteral("&nbsp;")
        + QStringLiteral("<input type=\"text\" name=\"keywords\" value=\"\" maxlength=\"40\"%1%2>").arg(owner, label)
        + App.KCr
        + QStringLiteral("<input type=\"submit\" value=\"%1\"%2>")
              .arg(Escape::merchantAttribute(project().shoppingcart.searchbuttontext), owner)
        + App.KCr;
}

bool searchFormDetached()
{
    return project().shoppingcart.searchbox && project().shoppingcart.bevelGoogle;
}

QString detachedSearchForm(int depth)
{
    return QStringLiteral("<form name=\"form\" id=\"form\" method=\"get\" action=\"")
        + Escape::htmlAttribute(
            QStringLiteral("../").repeated(depth) + QStringLiteral("search") + project().prefs.filesuffix)
        + QStringLiteral("\"></form>") + App.KCr;
}

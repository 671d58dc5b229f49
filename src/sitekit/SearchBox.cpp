/*
 * Builds the search fields and, where they cannot sit inside their form, the separate form they
 * are sent with. CreateSearch() and the page writer must agree on which case applies, so both go
 * by searchFormDetached(). The two parts are joined by the form id "form".
 */
#include "sitekit/SearchBox.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

QString CreateSearch(const SiteRun& run)
{
    if (!run.project().shoppingcart.searchbox)
        return QString();
    const QString owner = searchFormDetached(run) ? QStringLiteral(" form=\"form\"") : QString();
    // The box is named by the caption before it, or by its button when that caption is empty.
    const QString label = Escape::ariaLabel(Escape::accessibleName(run.project().shoppingcart.searchtext).isEmpty()
            ? run.project().shoppingcart.searchbuttontext
            : run.project().shoppingcart.searchtext);
    // Both values go into one arg() call, so a "%1" or "%2" typed in a caption is not taken for a
    // placeholder.
    return EncodingToHTMLpartial(run.project().shoppingcart.searchtext) + QStringLiteral("&nbsp;")
        + QStringLiteral("<input type=\"text\" name=\"keywords\" value=\"\" maxlength=\"40\"%1%2>").arg(owner, label)
        + App.KCr
        + QStringLiteral("<input type=\"submit\" value=\"%1\"%2>")
              .arg(Escape::merchantAttribute(run.project().shoppingcart.searchbuttontext), owner)
        + App.KCr;
}

bool searchFormDetached(const SiteRun& run)
{
    return run.project().shoppingcart.searchbox && run.project().shoppingcart.bevelGoogle;
}

QString detachedSearchForm(const SiteRun& run, int depth)
{
    // A depth of 2 gives "../../search" plus the file suffix; 0 gives a page in the same folder.
    return QStringLiteral("<form name=\"form\" id=\"form\" method=\"get\" action=\"")
        + Escape::htmlAttribute(
            QStringLiteral("../").repeated(depth) + QStringLiteral("search") + run.project().prefs.filesuffix)
        + QStringLiteral("\"></form>") + App.KCr;
}

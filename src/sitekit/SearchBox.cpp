#include "sitekit/SearchBox.h"

#include "model/AppModule.h"
#include "model/ShoppingCart.h"
#include "sitekit/Escape.h"
#include "sitekit/ShoppingcartFrontEnd.h"

QString CreateSearch()
{
    if (!shoppingcart.searchbox)
        return QString();
    return EncodingToHTMLpartial(shoppingcart.searchtext) + QStringLiteral("&nbsp;")
        + QStringLiteral("<input type=\"text\" name=\"keywords\" value=\"\" maxlength=\"40\">") + App.KCr
        + QStringLiteral("<input type=\"submit\" value=\"%1\">")
              .arg(Escape::merchantAttribute(shoppingcart.searchbuttontext))
        + App.KCr;
}

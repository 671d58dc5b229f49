// The buttons that the cart page's own script draws: statements that append a button's markup to the script
// variable `whattowrite` (Change, Delete, Empty Cart) or write it with document.write (proceed to checkout).
// Every value goes into that markup as an attribute value, and the markup into a script string.

#include "cartbuttons/ButtonsForCart.h"

#include "cartbuttons/ButtonText.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

using namespace ButtonText;

namespace {

// The view-cart page that the Change, Delete and Empty Cart image links lead to.
QString cartPageName()
{
    return attrInJs(QStringLiteral("checkout") + project().prefs.filesuffix);
}

} // namespace

QString ButtonsForCartModule::ButtonChangeCreate(SiteRun& run)
{
    const QString& cr = App.KCr;
    const QString caption = attrInJs(project().prefs.textcartChange);
    const QLatin1String handler(
        "\\\" onClick=\\\"setCookie2('\"+Xname[i]+\"',document.form77.t\"+ j +\".value);\\\" >\";");
    if (theme() == 0)
        return QLatin1String("   whattowrite += \"<input onClick=\\\"setCookie2('\"+Xname[i]+\"',document.form77.t\"+ "
                             "j +\".value);\\\"\";")
            + cr + QLatin1String("   whattowrite += \" type=button value=\\\"") + caption + QLatin1String("\\\">\";")
            + cr + cr;
    const Source image
        = imageSource(run, Image::Change, QString(), "ButtonChangeCreate", "unable to find Change Button custom image");
    if (!image.ok)
        return QString();
    const QLatin1String open(theme() == 6 || theme() == 7
            ? "   whattowrite += \"<a class=\\\"changeButton\\\" href=\\\""
            : "   whattowrite += \"<a href=\\\"");
    return open + cartPageName() + handler + cr + QLatin1String("   whattowrite += \"<img   src=\\\"")
        + attrInJs(image.src) + QLatin1String("\\\" border=\\\"0\\\" alt=\\\"") + caption
        + QLatin1String("\\\" ></a>\";") + cr;
}

QString ButtonsForCartModule::ButtonDeleteCreate(SiteRun& run)
{
    const QString& cr = App.KCr;
    const QString caption = attrInJs(project().prefs.textcartdelete);
    if (theme() == 0)
        // Two statements that together append one input element; each ends at its line end.
        return QLatin1String("   whattowrite += \"<input onClick=\\\"deleteItem('\"+Xname[i]") + cr
            + QLatin1String("   whattowrite += \"');\\\" type=button value=\\\"") + caption + QLatin1String("\\\">\"")
            + cr + cr;
    const Source image
        = imageSource(run, Image::Delete, QString(), "ButtonDeleteCreate", "unable to find Delete Button custom image");
    if (!image.ok)
        return QString();
    return QLatin1String("   whattowrite += \"<a href=\\\"") + cartPageName()
        + QLatin1String("\\\" onClick=\\\"deleteItem('\"+Xname[i]+\"');\\\" >\";") + cr
        + QLatin1String("   whattowrite += \"<img src=\\\"") + attrInJs(image.src)
        + QLatin1String("\\\" border=\\\"0\\\" alt=\\\"") + caption + QLatin1String("\\\" ></a>\";") + cr + cr;
}

QString ButtonsForCartModule::ButtonEmptyCartCreate(SiteRun& run, int /*depth*/)
{
    // The total row is on a cart page in the output folder, whatever depth the caller names.
    if (theme() == 0)
        return QLatin1String(" whattowrite += \"<input type=button value=\\\"")
            + attrInJs(project().prefs.textcartemptycart) + QLatin1String("\\\" onClick=\\\"EmptyCart();\\\">\";")
            + App.KCr;
    const Source image = imageSource(
        run, Image::EmptyCart, QString(), "ButtonEmptyCartCreate", "unable to find Empty Cart Button custom image");
    if (!image.ok)
        return QString();
    return QLatin1String(" whattowrite += \"<a href=\\\"") + cartPageName()
        + QLatin1String("\\\" onClick=\\\"EmptyCart();\\\"><img src=\\\"") + attrInJs(image.src)
        + QLatin1String("\\\" border=\\\"0\\\" alt=\\\"") + attrInJs(project().prefs.textcartemptycart)
        + QLatin1String("\\\" ></a>\";") + App.KCr;
}

QString ButtonsForCartModule::ButtonCheckout1Create(SiteRun& run, const QString& address)
{
    const QString caption = attrInJs(project().prefs.TextCheckout);
    if (theme() == 0)
        return QLatin1String("document.write('<INPUT type=button value=\\\"") + caption
            + QLatin1String("\\\" onClick=\\'OpenIn(\\\"") + jsInAttrInJs(address) + QLatin1String("\\\")\\'>')")
            + App.KCr;
    const Source image = imageSource(
        run, Image::Checkout, QString(), "ButtonCheckout1Create", "unable to find Checkout1 Button custom image");
    if (!image.ok)
        return QString();
    return QLatin1String("document.write('<a href=\\\"") + attrInJs(address) + QLatin1String("\\\"><img alt=\\\"")
        + caption + QLatin1String("\\\" src=\\\"") + attrInJs(image.src)
        + QLatin1String("\\\" border=\\\"0\\\" ></a>')") + App.KCr;
}

QString ButtonsForCartModule::ButtonCheckout1CreatePOST(SiteRun& run, const QString& /*address*/)
{
    // The address is the action of the form that the button submits; the button itself does not name it.
    const QString caption = attrInJs(project().prefs.TextCheckout);
    if (theme() == 0)
        return QLatin1String("document.write('<INPUT type=button value=\\\"") + caption
            + QLatin1String("\\\" onClick=\\'document.form77.submit();\\'>')") + App.KCr;
    const Source image = imageSource(
        run, Image::Checkout, QString(), "ButtonCheckout1CreatePOST", "unable to find Checkout Button custom image");
    if (!image.ok)
        return QString();
    return QLatin1String("document.write('<a href=\\\"#\\\" onClick=\\\"document.form77.submit();\\\" ><img alt=\\\"")
        + caption + QLatin1String("\\\" src=\\\"") + attrInJs(image.src)
        + QLatin1String("\\\" border=\\\"0\\\" ></a>')") + App.KCr;
}

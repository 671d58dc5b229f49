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
namespace T = ProgramTemplate;

namespace {

// The view-cart page that the Change, Delete and Empty Cart image links lead to, as an attribute value (inside a
// string of the cart page's script).
QString cartPageAttribute(const SiteRun& run)
{
    return Escape::htmlAttribute(QStringLiteral("checkout") + run.project().prefs.filesuffix);
}

} // namespace

T::Code ButtonsForCartModule::ButtonChangeCreate(SiteRun& run)
{
    const T::Code cr = T::whitespace(App.KCr);
    const QString caption = Escape::htmlAttribute(run.project().prefs.textcartChange);
    T::Script script;
    if (theme(run) == 0)
        return script << "   whattowrite += \"<input onClick=\\\"setCookie2('\"+Xname[i]+\"',document.form77.t\"+ "
                         "j +\".value);\\\"\";"
                      << cr << "   whattowrite += \" type=button value=\\\"" << T::jsText(caption) << "\\\">\";" << cr
                      << cr;
    const Source image = imageSource(run, run.buttonCopies, Image::Change, QString(), "ButtonChangeCreate",
        "unable to find Change Button custom image");
    if (!image.ok)
        return T::Code();
    const T::Fixed open = theme(run) == 6 || theme(run) == 7
        ? T::Fixed("   whattowrite += \"<a class=\\\"changeButton\\\" href=\\\"")
        : T::Fixed("   whattowrite += \"<a href=\\\"");
    return script << open << T::jsText(cartPageAttribute(run))
                  << "\\\" onClick=\\\"setCookie2('\"+Xname[i]+\"',document.form77.t\"+ j +\".value);\\\" >\";" << cr
                  << "   whattowrite += \"<img   src=\\\"" << T::jsText(Escape::htmlAttribute(image.src))
                  << "\\\" border=\\\"0\\\" alt=\\\"" << T::jsText(caption) << "\\\" ></a>\";" << cr;
}

T::Code ButtonsForCartModule::ButtonDeleteCreate(SiteRun& run)
{
    const T::Code cr = T::whitespace(App.KCr);
    const QString caption = Escape::htmlAttribute(run.project().prefs.textcartdelete);
    T::Script script;
    if (theme(run) == 0)
        // Two statements that together append one input element; each ends at its line end.
        return script << "   whattowrite += \"<input onClick=\\\"deleteItem('\"+Xname[i]" << cr
                      << "   whattowrite += \"');\\\" type=button value=\\\"" << T::jsText(caption) << "\\\">\"" << cr
                      << cr;
    const Source image = imageSource(run, run.buttonCopies, Image::Delete, QString(), "ButtonDeleteCreate",
        "unable to find Delete Button custom image");
    if (!image.ok)
        return T::Code();
    return script << "   whattowrite += \"<a href=\\\"" << T::jsText(cartPageAttribute(run))
                  << "\\\" onClick=\\\"deleteItem('\"+Xname[i]+\"');\\\" >\";" << cr
                  << "   whattowrite += \"<img src=\\\"" << T::jsText(Escape::htmlAttribute(image.src))
                  << "\\\" border=\\\"0\\\" alt=\\\"" << T::jsText(caption) << "\\\" ></a>\";" << cr << cr;
}

T::Code ButtonsForCartModule::ButtonEmptyCartCreate(SiteRun& run, int /*depth*/)
{
    // The total row is on a cart page in the output folder, whatever depth the caller names.
    const T::Code cr = T::whitespace(App.KCr);
    const QString caption = Escape::htmlAttribute(run.project().prefs.textcartemptycart);
    T::Script script;
    if (theme(run) == 0)
        return script << " whattowrite += \"<input type=button value=\\\"" << T::jsText(caption)
                      << "\\\" onClick=\\\"EmptyCart();\\\">\";" << cr;
    const Source image = imageSource(run, run.buttonCopies, Image::EmptyCart, QString(), "ButtonEmptyCartCreate",
        "unable to find Empty Cart Button custom image");
    if (!image.ok)
        return T::Code();
    return script << " whattowrite += \"<a href=\\\"" << T::jsText(cartPageAttribute(run))
                  << "\\\" onClick=\\\"EmptyCart();\\\"><img src=\\\"" << T::jsText(Escape::htmlAttribute(image.src))
                  << "\\\" border=\\\"0\\\" alt=\\\"" << T::jsText(caption) << "\\\" ></a>\";" << cr;
}

T::Code ButtonsForCartModule::ButtonCheckout1Create(SiteRun& run, const QString& address)
{
    const QString caption = Escape::htmlAttribute(run.project().prefs.TextCheckout);
    const T::Code cr = T::whitespace(App.KCr);
    T::Script script;
    if (theme(run) == 0)
        return script << "document.write('<INPUT type=button value=\\\"" << T::jsText(caption)
                      << "\\\" onClick=\\'OpenIn(\\\"" << T::jsText(Escape::htmlAttribute(Escape::jsString(address)))
                      << "\\\")\\'>')" << cr;
    const Source image = imageSource(run, run.buttonCopies, Image::Checkout, QString(), "ButtonCheckout1Create",
        "unable to find Checkout1 Button custom image");
    if (!image.ok)
        return T::Code();
    return script << "document.write('<a href=\\\"" << T::jsText(Escape::htmlAttribute(address)) << "\\\"><img alt=\\\""
                  << T::jsText(caption) << "\\\" src=\\\"" << T::jsText(Escape::htmlAttribute(image.src))
                  << "\\\" border=\\\"0\\\" ></a>')" << cr;
}

T::Code ButtonsForCartModule::ButtonCheckout1CreatePOST(SiteRun& run, const QString& /*address*/)
{
    // The address is the action of the form that the button submits; the button itself does not name it.
    const QString caption = Escape::htmlAttribute(run.project().prefs.TextCheckout);
    const T::Code cr = T::whitespace(App.KCr);
    T::Script script;
    if (theme(run) == 0)
        return script << "document.write('<INPUT type=button value=\\\"" << T::jsText(caption)
                      << "\\\" onClick=\\'document.form77.submit();\\'>')" << cr;
    const Source image = imageSource(run, run.buttonCopies, Image::Checkout, QString(), "ButtonCheckout1CreatePOST",
        "unable to find Checkout Button custom image");
    if (!image.ok)
        return T::Code();
    return script << "document.write('<a href=\\\"#\\\" onClick=\\\"document.form77.submit();\\\" ><img alt=\\\""
                  << T::jsText(caption) << "\\\" src=\\\"" << T::jsText(Escape::htmlAttribute(image.src))
                  << "\\\" border=\\\"0\\\" ></a>')" << cr;
}

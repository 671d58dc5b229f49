// The add-to-cart button of a product row, the next and previous product page buttons and the Submit Order
// button of the checkout page.

#include "cartbuttons/ButtonsForCart.h"

#include "cartbuttons/ButtonText.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "platform/FrameworkText.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

using namespace ButtonText;

QString ButtonsForCartModule::ButtonAddToCartCreate(
    SiteRun& run, const QString& argumentList, int depth, const QString& itemNumber)
{
    // The argument list is script that the row writer built for this attribute; it goes in as given. The button
    // must stay on one line: a line end inside the handler (a description typed over two lines, in either form)
    // would end its script strings, so line ends go from every part, the closing one included.
    QString caption = run.project().prefs.textcartAddtocart;
    caption.remove(QLatin1Char('\r'));
    caption.remove(QLatin1Char('\n'));
    caption = attr(caption);
    QString text;
    if (theme(run) == 0) {
        // One button for every row of every page: made in one text of its size.
        fw::append(text, QLatin1String("<input  id=\"#a"), attr(itemNumber), QLatin1String("\" onClick=\"setCookie("),
            argumentList, QLatin1String(");return false;\" type=button value=\""), caption, QLatin1String("\">"));
    } else {
        const Source image = imageSource(run, run.buttonCopies, Image::AddToCart, depthPrefix(depth),
            "ButtonAddToCartCreate", "unable to find Add to cart Button custom image");
        if (!image.ok)
            return QString();
        text = QLatin1String(theme(run) == 6 ? "<a  href=\"#a" : "<a href=\"#a") + attr(itemNumber)
            + QLatin1String("\" onClick=\"setCookie(") + argumentList + QLatin1String(");\" >")
            + QLatin1String("<img src=\"") + attr(image.src) + QLatin1String("\" border=\"0\" ")
            + QLatin1String(" alt=\"") + caption + QLatin1String("\" ></a>");
    }
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

namespace {

QString productPagePlain(const QString& caption, const QString& link)
{
    return QLatin1String("<INPUT type=button value=\"") + attr(caption) + QLatin1String("\" onClick='OpenIn(\"")
        + jsInAttr(link) + QLatin1String("\")'>") + App.KCr;
}

QString productPageImage(const QString& caption, const QString& link, const QString& src)
{
    return QLatin1String("<a href=\"") + attr(link) + QLatin1String("\">") + QLatin1String("<img alt=\"")
        + attr(caption) + QLatin1String("\" src=\"") + attr(src) + QLatin1String("\" border=\"0\" ></a>") + App.KCr;
}

} // namespace

QString ButtonsForCartModule::ButtonNextPageCreate(SiteRun& run, const QString& pageName, int depth)
{
    // The neighbouring page lies in the same folder: the link gets no prefix, only the image does.
    const QString link = Prefs::URLEncode(pageName);
    if (theme(run) == 0)
        return productPagePlain(run.project().prefs.TextNext, link);
    const Source image = imageSource(run, run.buttonCopies, Image::NextPage, depthPrefix(depth), "ButtonNextPageCreate",
        "unable to find Next Page Button custom image");
    if (!image.ok)
        return QString();
    return productPageImage(run.project().prefs.TextNext, link, image.src);
}

QString ButtonsForCartModule::ButtonPreviousPageCreate(SiteRun& run, const QString& pageName, int depth)
{
    const QString link = Prefs::URLEncode(pageName);
    if (theme(run) == 0)
        return productPagePlain(run.project().prefs.TextPrevious, link);
    const Source image = imageSource(run, run.buttonCopies, Image::PreviousPage, depthPrefix(depth),
        "ButtonPreviousPageCreate", "unable to find Previous Button custom image");
    if (!image.ok)
        return QString();
    return productPageImage(run.project().prefs.TextPrevious, link, image.src);
}

QString ButtonsForCartModule::ButtonSubmitCreate(SiteRun& run, bool throughEnterPage)
{
    const QString caption = attr(run.project().prefs.textcartsubmit);
    const QLatin1String spaces("&nbsp;&nbsp;");
    if (theme(run) == 0) {
        if (throughEnterPage)
            return QLatin1String(" <input type=\"button\" name=\"Submit Order\" align=\"middle\" value= \"") + caption
                + QLatin1String("\" onClick='EnterPage(\"1\");' > ") + spaces + App.KCr;
        // The form's own submit button; whatever the page writes next follows on the same line.
        return QLatin1String(" <input type=\"submit\" name=\"Submit Order\" value= \"") + caption
            + QLatin1String("\" >") + spaces;
    }
    // The checkout page lies in the output folder: no prefix.
    const Source image = imageSource(run, run.buttonCopies, Image::Submit, QString(), "ButtonSubmitCreate",
        "unable to find Submit Button custom image");
    if (!image.ok)
        return QString();
    const QString src = attr(image.src);
    const QLatin1String end(theme(run) == 6 ? "</a> " : "</a>  ");
    if (throughEnterPage)
        return QLatin1String("<a href=\"#\" onClick='EnterPage(\"1\");' > <img src=\"") + src
            + QLatin1String("\" alt=\"") + caption + QLatin1String("\" border=\"0\" >") + end + spaces + App.KCr;
    return QLatin1String("<a href=\"#\" onClick=\"if(VerifySubmit()){document.form77.submit();};\" > <img src=\"") + src
        + QLatin1String("\"  alt=\"") + caption + QLatin1String("\" border=\"0\"  >") + end + spaces + App.KCr;
}

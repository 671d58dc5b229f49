// The buttons that move the shopper between the pages of the site: view cart, checkout, view index, view album.

#include "cartbuttons/ButtonsForCart.h"

#include "cartbuttons/ButtonText.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

using namespace ButtonText;

namespace {

// A link's target: fixed text, or fixed text around a variable of the cart page's script that holds the number
// of the page the shopper came from.
struct Target {
    QString before;
    QString variable; // empty: a fixed address
    QString after;

    QString fixed() const { return before + after; }
    // The target as a script expression inside a click handler attribute.
    QString script() const
    {
        QString s = QLatin1Char('"') + jsInAttr(before);
        if (!variable.isEmpty())
            s += QLatin1String("\"+") + variable + QLatin1String("+\"");
        return s + jsInAttr(after) + QLatin1Char('"');
    }
};

QString plainButton(const QString& caption, const Target& target)
{
    return QLatin1String("<INPUT type=button value=\"") + attr(caption) + QLatin1String("\" onClick='OpenIn(")
        + target.script() + QLatin1String(")'>");
}

// The opening link tag of an image button. Without JavaScript a link made for a script variable leads to the
// first page, as the plain button does when the cart page was opened without a page number.
QString linkOpen(const Target& target)
{
    QString a = QLatin1String("<a href=\"") + attr(target.fixed()) + QLatin1Char('"');
    if (!target.variable.isEmpty())
        a += QLatin1String(" onClick='location.href=") + target.script() + QLatin1String(";return false;'");
    return a + QLatin1Char('>');
}

QString imageWithAlt(const QString& caption, const QString& src)
{
    return QLatin1String("<img alt=\"") + attr(caption) + QLatin1String("\" src=\"") + attr(src)
        + QLatin1String("\" border=\"0\" ></a>");
}

Target pageTarget(const SiteRun& run, int depth, const QString& page, const QString& query)
{
    QString after = run.project().prefs.filesuffix;
    if (!query.isEmpty())
        after += QLatin1Char('?') + query;
    return { depthPrefix(depth) + page, QString(), after };
}

} // namespace

QString ButtonsForCartModule::ButtonViewCartCreate(SiteRun& run, int depth, const QString& query)
{
    const Target target = pageTarget(run, depth, QStringLiteral("viewcart"), query);
    if (theme(run) == 0)
        return plainButton(run.project().prefs.TextViewCart, target) + App.KCr;
    const Source image = imageSource(run, run.buttonCopies, Image::ViewCart, depthPrefix(depth), "ButtonViewCartCreate",
        "unable to find View Cart Button custom image");
    if (!image.ok)
        return QString();
    return linkOpen(target) + imageWithAlt(run.project().prefs.TextViewCart, image.src) + App.KCr;
}

QString ButtonsForCartModule::ButtonCheckoutCreate(SiteRun& run, int depth, const QString& query)
{
    const Target target = pageTarget(run, depth, QStringLiteral("checkout"), query);
    if (theme(run) == 0)
        return plainButton(run.project().prefs.TextCheckout, target) + App.KCr;
    const Source image = imageSource(run, run.buttonCopies, Image::Checkout, depthPrefix(depth), "ButtonCheckoutCreate",
        "unable to find Checkout Button custom image");
    if (!image.ok)
        return QString();
    return linkOpen(target) + imageWithAlt(run.project().prefs.TextCheckout, image.src) + App.KCr;
}

QString ButtonsForCartModule::ButtonViewIndexCreate(
    SiteRun& run, int depth, bool useScriptVariable, const QString& tail)
{
    // The index name is one path component of the address: "#" or "%" in it must not end or change the address.
    const Target target { depthPrefix(depth) + Escape::urlComponent(run.project().prefs.FileIndexName),
        useScriptVariable ? QStringLiteral("returnIndex") : QString(), run.project().prefs.filesuffix + tail };
    if (theme(run) == 0)
        return plainButton(run.project().prefs.TextViewIndex, target) + App.KCr;
    const Source image = imageSource(run, run.buttonCopies, Image::ViewIndex, depthPrefix(depth),
        "ButtonViewIndexCreate", "unable to find View Index Button custom image");
    if (!image.ok)
        return QString();
    return linkOpen(target) + imageWithAlt(run.project().prefs.TextViewIndex, image.src) + App.KCr;
}

QString ButtonsForCartModule::ButtonViewAlbumCreate(SiteRun& run, int depth, bool useScriptVariable)
{
    const Target target { depthPrefix(depth) + Escape::urlComponent(run.context().albumIndexName),
        useScriptVariable ? QStringLiteral("returnAlbum") : QString(), run.project().prefs.filesuffix };
    if (theme(run) == 0)
        return plainButton(run.project().prefs.TextAlbumLink, target) + QLatin1String("&nbsp;&nbsp;") + App.KCr;
    const Source image = imageSource(run, run.buttonCopies, Image::ViewAlbum, depthPrefix(depth),
        "ButtonViewAlbumCreate", "unable to find View Album Button custom image");
    if (!image.ok)
        return QString();
    return linkOpen(target) + imageWithAlt(run.project().prefs.TextAlbumLink, image.src) + App.KCr;
}

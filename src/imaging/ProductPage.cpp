/*
 * Builds a product page's HTML by appending to one string from top to bottom: head, styles and
 * scripts, the product table with picture and description, the order form, then the closing parts.
 * Fixed pieces come from the run's frame parts and choices from the project's settings, while the
 * cart script and the order table come from two callbacks in one shared object and are left out
 * while those are empty. The order of the appends is the order of the markup, and the progress
 * display is updated last.
 */
#include "imaging/ProductPage.h"

#include "imaging/PictureFrame.h"
#include "imaging/ProductImageWriter.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/Progress.h"
#include "sitekit/Escape.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SearchBox.h"
#include "sitekit/SiteRun.h"

// The object is made on the first call and shared by all later callers, so a callback assigned
// through the returned reference is the one the page builder finds.
ProductPageScripts& productPageScripts()
{
    static ProductPageScripts scripts;
    return scripts;
}

QString imgCreateHTMLpage(
    SiteRun& run, int index, QString& description, const PictureSizes& sizes, const QString& progressTop)
{
    // QList::at needs a valid index, so this check must stay ahead of the lookups below; an empty
    // product list ends here too.
    if (index < 0 || index >= run.products.size()) {
        notifier().message(QStringLiteral("An exception on the imgcreate method"));
        return QString();
    }
    const QString cr = App.KCr;
    const QString name = run.products.at(index).name;

    // This edits the caller's string, and a carriage return followed by a line feed gives two
    // breaks, not one.
    description.replace(QChar(10), QStringLiteral("<br>"));
    description.replace(QChar(13), QStringLiteral("<br>"));
    const QString d = PageTemplate::siteText(run, description);
    // A lone non-breaking space entity counts as no description, so it gets no table row of its
    // own.
    const bool hasDescription = !d.isEmpty() && !fw::equals(d, QStringLiteral("&nbsp;"));

    const QStringList& all = run.imageInput.allProductNames();
    // The total is taken from the full name list when there is one, else from the run's products:
    // index 0 with 12 names gives "Picture 1 of 12".
    const qsizetype m = all.isEmpty() ? run.products.size() : all.size();
    QString title;
    title.reserve(run.project().prefs.titlefield.size() + 32);
    fw::append(title, run.project().prefs.titlefield, QLatin1String(" Picture "));
    fw::appendNumber(title, qint64(index) + 1);
    title += QLatin1String(" of ");
    fw::appendNumber(title, m);
    // An unset value counts as false, and the first test guards the dereference.
    const bool alignText = run.project().linked.descriptionAlignText && *run.project().linked.descriptionAlignText;

    QString page;
    // A product page is some kilobytes; room for the usual one saves growing it step by step.
    page.reserve(32768);
    page += run.project().shoppingcart.PreprocessingText;
    page += run.frame().body1;
    page += Escape::htmlText(title);
    fw::append(page, run.frame().body7, run.frame().headHTML);
    page += SiteRun::CreateCSSlinkHead(1);
    if (run.project().prefs.JSProtect)
        page += rightClickGuardScript(run.project().prefs.JSRightClickMsg);
    run.CheckDollar();
    if (productPageScripts().CreateJSCookieInd)
        page += productPageScripts().CreateJSCookieInd(run, index);
    // Copied after CheckDollar and the cart script callback have run, so a change either makes to
    // dollarfieldText is carried over.
    if (run.values)
        run.values->currencySign = run.project().prefs.dollarfieldText;
    fw::append(page, fw::trim(run.createbodycustom1(run.frame().body2)), run.pageTags.BodyField1, cr);
    fw::append(page, run.frame().body3, run.frame().hbody,
        QLatin1String("<SCRIPT  language=\"JavaScript\"  SRC=\"../includes/above.js\"></SCRIPT>"), cr,
        run.frame().hbodyend);
    fw::append(page, run.frame().body4, cr);

    // The product table.
    fw::append(
        page, QLatin1String("        <table align=\"center\" border=\""), run.context().tableBorder, QLatin1Char('"'));
    if (run.project().prefs.TBBGBox && !fw::trim(run.project().prefs.TableBG).isEmpty())
        fw::append(
            page, QLatin1String(" bgcolor= \"#"), Escape::htmlAttribute(run.project().prefs.TableBG), QLatin1Char('"'));
    fw::append(page, QLatin1String(">"), cr, QLatin1String("        <tr>"), cr, QLatin1String("           <td>"), cr,
        run.project().prefs.ImgAln);
    // A path of nothing but blanks also counts as no picture; the product's name then takes its
    // place.
    const bool noPicture = index < run.products.size() && fw::trim(run.products.at(index).imagePath).isEmpty();
    // The picture's name as the index page links it: blanks, "#" and quotes must not break the address.
    const QString img = noPicture ? QString() : productImageName(run, index);
    // Only the address is URL-encoded; img keeps the plain name for the alt text.
    const QString imgUrl = noPicture ? QString() : Prefs::URLEncode(img);
    if (noPicture) {
        page += PageTemplate::siteText(run, name);
    } else if (run.project().shoppingcart.FrameImage) {
        // The frame parts stay in the run's results, so they are made only when no earlier page
        // left them there.
        if (!run.imageResults.pictureFrame().createdPictureFrameParts())
            run.imageResults.setPictureFrame(CreatePictureFrameParts(run, 2));
        page += CreatePictureFrame(
            run, QStringLiteral("images/") + imgUrl, sizes.fullWidth, sizes.fullHeight, 1, QString());
    } else {
        page += QStringLiteral("         <img src=\"../images/") + Escape::htmlAttribute(imgUrl)
            + QStringLiteral("\" border=\"") + run.project().prefs.TmbBdrPop + QLatin1Char('"');
        if (alignText)
            page += QStringLiteral(" align=\"center\" ");
        page += QStringLiteral(" alt=\"") + Escape::htmlAttribute(img) + QStringLiteral("\" > ") + cr;
    }
    // With text alignment on, the description shares the picture's cell; otherwise that cell is
    // closed first and the description gets a row below it. Without a description both settings
    // close the cell the same way.
    if (alignText && hasDescription) {
        fw::append(
            page, d, run.project().prefs.ImgAlnEnd, QLatin1String("</td>"), cr, QLatin1String("        </tr>"), cr);
    } else {
        fw::append(page, run.project().prefs.ImgAlnEnd, QLatin1String("</td>"), cr, QLatin1String("        </tr>"), cr);
        if (hasDescription)
            fw::append(page, QLatin1String("        <tr>"), cr, QLatin1String("        <td>"), run.frame().rbody, d,
                run.frame().rbodyend, QLatin1String("</td>"), cr, QLatin1String("        </tr>"), cr);
    }
    page += QStringLiteral("        </table>");

    // With Google Checkout the order table holds buy-now forms, which may not stand inside the page's form.
    const bool formAround = !run.project().shoppingcart.bevelGoogle;
    // Only one of these branches runs, and the detached search form takes precedence over the
    // search box.
    if (searchFormDetached(run))
        page += detachedSearchForm(run, 1);
    else if (run.project().shoppingcart.searchbox)
        fw::append(page, QLatin1String("<form name=\"form\" id=\"form\" method=\"get\"  action=\"../search"),
            run.project().prefs.filesuffix, QLatin1String("\">"), cr);
    else if (formAround)
        fw::append(page, QLatin1String("<form name=\"form\" id=\"form\" method=\"get\"  >"), cr);
    // run.counters goes in by reference and keeps what the callback changes, so the row stripe
    // carries over from page to page and depends on the order in which pages are built.
    if (productPageScripts().CreateJSBody)
        page += PageTemplate::siteText(run, productPageScripts().CreateJSBody(run, run.counters, index));
    if (formAround)
        fw::append(page, QLatin1String("</form>"), cr);
    fw::append(page, run.frame().body5, run.frame().fbody,
        QLatin1String("<SCRIPT  language=\"JavaScript\"  SRC=\"../includes/below.js\"></SCRIPT>"), cr,
        run.frame().fbodyend);
    fw::append(page, run.frame().Create2, cr);
    page += run.frame().body6;

    Progress& progress = run.progress();
    QString step = QStringLiteral("Creating html file for Image ");
    fw::appendNumber(step, qint64(index) + 1);
    fw::append(step, QLatin1String(" for Roll "), run.NewRollName);
    progress.setTexts(progressTop, step);
    // The range ends at the last index, not at the count: five products run from 0 of 4 to 4 of 4,
    // and a single product passes 0 of 0.
    progress.setValue(progressPercent(index, int(run.products.size()) - 1));
    return page;
}

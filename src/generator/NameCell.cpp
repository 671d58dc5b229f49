/*
 * Builds the first cell of a product's rows on an index page. The long form reports progress, has
 * imgCreate write the product's picture, thumbnail and own page, and then picks the cell's shape
 * from what was really made: a picture frame, a linked thumbnail, a linked name or the bare name.
 * The files come first because the links and the thumbnail's size depend on them.
 */
#include "generator/IndexRows.h"

#include "imaging/PictureFrame.h"
#include "imaging/ProductImageWriter.h"
#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "platform/Progress.h"
#include "platform/WriteWatch.h"
#include "sitekit/Escape.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

namespace {

struct AlignWrapper {
    QString open;
    QString close;
};

// Code 0 gives no wrapper, 2 right and 3 left; everything else, an empty setting included, falls
// to centre.
AlignWrapper alignWrapper(const QString& code)
{
    const QString c = fw::trim(code);
    if (c == QLatin1String("0"))
        return {};
    QString align = QStringLiteral("Center");
    if (c == QLatin1String("2"))
        align = QStringLiteral("Right");
    else if (c == QLatin1String("3"))
        align = QStringLiteral("Left");
    return { QStringLiteral("<div align=\"%1\">").arg(align), QStringLiteral("</div>") };
}

} // namespace

QString CreateName(SiteRun& run, int i)
{
    return CreateName(run, i, QString());
}

QString CreateName(SiteRun& run, int i, const QString& knownPageAddress, NameCellFiles* files)
{
    // Cleared before anything can return or fail, so a product outside the list leaves the caller
    // with both flags false.
    if (files)
        *files = NameCellFiles();
    try {
        const AlignWrapper wrapper = alignWrapper(run.project().prefs.TmbAlnPop);
        if (i < 0 || i >= run.products.size())
            return QString();
        const QString& cr = App.KCr;

        // The index of the last product, so that the bar ends at 100: with five products last is
        // 4, and product 2 gives 2 * 100 / 4 = 50.
        const int last = int(run.products.size()) - 1;
        QString step = QStringLiteral("Creating html file for Image ");
        fw::appendNumber(step, qint64(i) + 1);
        fw::append(step, QLatin1String(" for Roll"), run.NewRollName);
        run.progress().setTexts(run.progressStepText, step);
        // A page of one product is complete once its only row is written.
        run.progress().setValue(last > 0 ? i * 100 / last : 100);

        // The product's picture, thumbnail and own page; the thumbnail's size is read just below. After a failed write
        // the build makes none of them: it only names the files it does not write, and the products' own are known.
        QString longDescription = EncodingToHTMLpartial(run.products.value(i).description);
        const WriteWatch* watch = WriteWatch::current();
        const ProductImages made = watch && watch->failed()
            ? ProductImages {}
            : imgCreate(run, i, longDescription, run.imageResults.lastPictureSizes());
        run.imageResults.add(made);
        const bool page = made.page;
        const bool thumbnail = made.thumbnail;
        if (files)
            *files = NameCellFiles { page, thumbnail };

        const Product& product = run.products.at(i);
        const QString& name = product.name;
        const QString& sdesc = product.shortDescription;
        const bool showShort = *run.project().linked.descriptionAlignText && !fw::trim(sdesc).isEmpty();
        const QString shortText = showShort ? EncodingToHTMLpartial(sdesc) : QString();
        // Only a thumbnail the site holds is shown, only a page that was written is linked.
        const bool hasImage = thumbnail;
        // A frame needs both a page to link and a thumbnail to show. With either missing the name
        // stands alone, without the alignment wrapper, even when the page itself was written.
        if ((!page || !hasImage) && run.project().shoppingcart.FrameImage)
            return name + cr + shortText;
        if (!page)
            return wrapper.open + name + cr + shortText + wrapper.close;
        // Tested for null, not for empty: null is how the short form and CreateFormLine say that
        // the address still has to be worked out.
        const QString pageAddress = knownPageAddress.isNull()
            ? QStringLiteral("pages/") + Prefs::URLEncode(productPageName(run, i))
            : knownPageAddress;
        const QString thumbAddress
            = hasImage ? QStringLiteral("thumbnails/") + Prefs::URLEncode(productImageName(run, i)) : QString();
        if (hasImage && run.project().shoppingcart.FrameImage)
            return CreatePictureFrame(run, thumbAddress, made.sizes.tmbwidth, made.sizes.tmbheight, 2, pageAddress);
        QString cell;
        cell.reserve(64 + wrapper.open.size() + pageAddress.size() + name.size() + shortText.size());
        fw::append(cell, wrapper.open, QLatin1String("<a href=\""), pageAddress, QLatin1String("\">"), cr);
        if (hasImage) {
            // The thumbnail is the link's only content: its alt text, the product's name, names the link.
            cell
                += QStringLiteral("<img src=\"%1\" border=\"%2\"%3 alt=\"%4\">")
                       .arg(thumbAddress, Escape::htmlAttribute(run.project().prefs.TmbBdrPop),
                           *run.project().linked.descriptionAlignText ? QStringLiteral(" align=\"center\"") : QString(),
                           Escape::accessibleName(name))
                + QStringLiteral("</a>") + shortText;
        } else {
            // Without a thumbnail the short description belongs to the link text; beside a
            // thumbnail it follows the closing tag.
            fw::append(cell, name, cr, shortText, QLatin1String("</a>"));
        }
        cell += wrapper.close;
        return cell;
    } catch (...) {
        // The cell is given up, but *files keeps what was set before the failure, so it may still
        // report a page that was written.
        notifier().message(QStringLiteral("Error in CreateName"));
        return QString();
    }
}

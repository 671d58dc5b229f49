#pragma once

#include "sitekit/SiteRun.h"

#include <QString>

#include <functional>

/**
 * The own page of one product in "pages": its full-size picture (or its name, for a product without one), its long
 * description and its order table with the cart script, inside the site's page template. Everything it links in
 * the site starts with "../".
 */

/// The two pieces of the client-side cart script that a product page carries. The cart script writers install
/// them; until then the page carries neither.
struct ProductPageScripts {
    std::function<QString(SiteRun& run, int index)> CreateJSCookieInd; // the page's cart script element (defines
                                                                       // initValues())
    // the order table, fields of the form named "form"; it turns the product pages' stripe in `counters`
    std::function<QString(SiteRun& run, SiteRun::RowCounters& counters, int index)> CreateJSBody;
};
ProductPageScripts& productPageScripts();

/**
 * The complete text of product `index`'s page (index in the run's product list, SiteRun::products). The
 * description comes encoded for HTML by the row writer; each line feed and each carriage return in it becomes
 * "<br>", also in the caller's variable. Copies the frame parts when frames are on; the frame is sized for the
 * picture's `sizes`; the progress shows `progressTop` above its step (the image writer's own text, not yet
 * in the run's results). Lines end with a carriage return. On failure "An exception on the imgcreate method" and the
 * empty text. It takes the run mutably for the cart script writers (CreateJSCookieInd, CreateJSBody), the currency
 * sign (CheckDollar) and the frame parts it copies when the run holds none.
 */
QString imgCreateHTMLpage(
    SiteRun& run, int index, QString& description, const PictureSizes& sizes, const QString& progressTop);
// The same under the progress text the run's results hold.
inline QString imgCreateHTMLpage(SiteRun& run, int index, QString& description, const PictureSizes& sizes = {})
{
    return imgCreateHTMLpage(run, index, description, sizes, run.imageResults.progressTop());
}

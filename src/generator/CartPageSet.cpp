#include "generator/CartPageSet.h"

#include "coupons/CouponFiles.h"
#include "generator/CreateSite.h"
#include "model/ShoppingCart.h"
#include "sitekit/SiteRun.h"
#include "sitekit/ProjectSettings.h"
#include "webcart/ShoppingcartBackend.h"

bool writeCartPageSet(const std::optional<QString>& couponLocation, const QString& demonstrationFolder)
{
    // The pages are made as a build makes them, in a run of their own made from the project as it stands: its code
    // settings, shipping default and page frame afresh (SiteRun::forCartPages), whatever an earlier build made. A
    // custom template found unusable gives way to the built-in one as in a build.
    SiteRun run = SiteRun::forCartPages();
    if (!demonstrationFolder.isEmpty())
        run.writeInto(SiteOutput::redirected(demonstrationFolder));
    if (!ShoppingcartBackend::checkCartPageSettings(run))
        return false;
    run.setFrame(makePageFrame(run));
    writeCartAndCheckoutPages(run);
    if (run.project().shoppingcart.CouponsEnabled)
        couponLocation ? CouponFiles::writeSiteScript(run, *couponLocation) : CouponFiles::writeSiteScript(run);
    return true;
}

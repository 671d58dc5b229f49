#include "generator/CartPageSet.h"

#include "coupons/CouponFiles.h"
#include "generator/CreateSite.h"
#include "model/ShoppingCart.h"
#include "sitekit/BuildContext.h"
#include "webcart/ShoppingcartBackend.h"

bool writeCartPageSet(const std::optional<QString>& couponLocation)
{
    if (!ShoppingcartBackend::checkCartPageSettings())
        return false;
    // The pages are made as a build makes them, from the project as it stands: its code settings, shipping default
    // and page frame afresh; the stored settings stay as they are, but for a custom template found unusable, which
    // gives way to the built-in one as in a build.
    const ProjectSettingsKept kept({ QStringLiteral("Path_for_Custom_Template"), QStringLiteral("Basic_Template") });
    const BuildContextScope context(BuildContext::forCartPages());
    makePageFrame();
    writeCartAndCheckoutPages();
    if (shoppingcart.CouponsEnabled)
        couponLocation ? CouponFiles::writeSiteScript(*couponLocation) : CouponFiles::writeSiteScript();
    return true;
}

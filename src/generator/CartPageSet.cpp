#include "generator/CartPageSet.h"

#include "coupons/CouponFiles.h"
#include "generator/CreateSite.h"
#include "model/ShoppingCart.h"
#include "sitekit/BuildContext.h"
#include "sitekit/ProjectSettings.h"
#include "webcart/ShoppingcartBackend.h"

bool writeCartPageSet(const std::optional<QString>& couponLocation)
{
    if (!ShoppingcartBackend::checkCartPageSettings())
        return false;
    // The pages are made as a build makes them, from the project as it stands: its code settings, shipping default
    // and page frame afresh (BuildContext::forCartPages). A custom template found unusable gives way to the built-in
    // one as in a build.
    const BuildContextScope context(ShoppingcartFrontEnd, BuildContext::forCartPages());
    makePageFrame();
    writeCartAndCheckoutPages(ShoppingcartFrontEnd);
    if (project().shoppingcart.CouponsEnabled)
        couponLocation ? CouponFiles::writeSiteScript(*couponLocation) : CouponFiles::writeSiteScript();
    return true;
}

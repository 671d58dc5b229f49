#include "generator/CartPageSet.h"

#include "coupons/CouponFiles.h"
#include "generator/CreateSite.h"
#include "model/ShoppingCart.h"
#include "sitekit/BuildCodeSettings.h"
#include "webcart/ShoppingcartBackend.h"

bool writeCartPageSet(const std::optional<QString>& couponLocation)
{
    if (!ShoppingcartBackend::checkCartPageSettings())
        return false;
    // The code kept in settings is made afresh for these pages, as for a build's.
    const BuildCodeSettings freshCode;
    writeCartAndCheckoutPages();
    if (shoppingcart.CouponsEnabled)
        couponLocation ? CouponFiles::writeSiteScript(*couponLocation) : CouponFiles::writeSiteScript();
    return true;
}

#include "generator/CartPageSet.h"

#include "coupons/CouponFiles.h"
#include "generator/CreateSite.h"
#include "model/ShoppingCart.h"
#include "sitekit/BuildCodeSettings.h"
#include "webcart/ShoppingcartBackend.h"

bool writeCartPageSet()
{
    if (!ShoppingcartBackend::checkCartPageSettings())
        return false;
    // The code kept in settings is made afresh for these pages, as for a build's.
    const BuildCodeSettings freshCode;
    writeCartAndCheckoutPages();
    if (shoppingcart.CouponsEnabled)
        CouponFiles::writeSiteScript();
    return true;
}

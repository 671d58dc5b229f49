#include "generator/CartPageSet.h"

#include "coupons/CouponFiles.h"
#include "model/ShoppingCart.h"

bool writeCartPageSet()
{
    if (shoppingcart.CouponsEnabled)
        CouponFiles::writeSiteScript();
    return true;
}

#include "generator/CartPageSet.h"

#include "coupons/CouponFiles.h"
#include "model/ShoppingCart.h"
#include "sitekit/BuildCodeSettings.h"
#include "webcart/SearchPage.h"
#include "webcart/ShoppingcartBackend.h"

bool writeCartPageSet()
{
    if (!ShoppingcartBackend::checkCartPageSettings())
        return false;
    // The code kept in settings is made afresh for these pages, as for a build's.
    const BuildCodeSettings freshCode;
    ShoppingcartBackend::CreateShoppingCartPage(true);
    ShoppingcartBackend::CreateShoppingCartPage(false);
    // The checkout page writes the search page; until its writer is in the program the search page is written here.
    CreateSearchPage();
    if (shoppingcart.CouponsEnabled)
        CouponFiles::writeSiteScript();
    return true;
}

#include "generator/CreateSite.h"

#include "orderscripts/PayPalPro.h"
#include "orderscripts/ShoppingcartProcessing.h"
#include "sitekit/OrderScriptWriters.h"
#include "webcart/ShoppingcartBackend.h"

void writeCartAndCheckoutPages(SiteRun& run)
{
    // The checkout page's form tag has the order scripts written; it finds their writers here for this call.
    OrderScriptWriters& writers = orderScriptWriters();
    const OrderScriptWriters before = writers;
    if (!writers.CreateASPemail)
        writers.CreateASPemail = &ShoppingcartProcessing::CreateASPemail;
    if (!writers.CreatePHPemail)
        writers.CreatePHPemail = &ShoppingcartProcessing::CreatePHPemail;
    if (!writers.CreatePayPalProPHP)
        writers.CreatePayPalProPHP = &ShoppingcartProcessing::CreatePayPalProPHP;
    ShoppingcartBackend::CreateShoppingCartPage(run, true);
    ShoppingcartBackend::CreateShoppingCartPage(run, false);
    ShoppingcartBackend::CreateCheckoutPage(run, false);
    writers = before;
}

// The express checkout pages: the entry page "ReviewOrder.php", the review page "GetExpressCheckoutDetails.php" and
// the payment page "DoExpressCheckoutPayment.php".
#include "orderscripts/PayPalPro.h"
#include "orderscripts/PayPalProText.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/Escape.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

namespace ShoppingcartProcessing {

using namespace PayPalPro;

void CreatePayPalPro_revieworder(const SiteRun& run)
{
    writePage(run, QStringLiteral("ReviewOrder.php"),
        ProgramTemplate::fill(QStringLiteral("paypalpro/ReviewOrder.php"),
            { ProgramTemplate::php("CURRENCY", run.project().shoppingcart.PayCurrency),
                ProgramTemplate::php("CARTPAGE", cartPageName(run)),
                ProgramTemplate::php("CART_COOKIE", CartScript::cookieName(run)) }),
        true);
}

void CreatePayPalPro_getexpresscheckoutdetails(const SiteRun& run)
{
    writePage(run, QStringLiteral("GetExpressCheckoutDetails.php"),
        ProgramTemplate::fill(QStringLiteral("paypalpro/GetExpressCheckoutDetails.php"),
            { ProgramTemplate::merchantHtml("TITLE", Escape::phpPageMarkup(run.project().prefs.titlefield)),
                ProgramTemplate::code("LINE_END", ProgramTemplate::whitespace(App.KCr)) }),
        true);
}

void CreatePayPalPro_doexpresscheckoutpayment(const SiteRun& run)
{
    // The payment page hands the checkout the shopper approved to the order script, whose receipt it shows.
    writePage(run, QStringLiteral("DoExpressCheckoutPayment.php"),
        ProgramTemplate::fill(QStringLiteral("paypalpro/DoExpressCheckoutPayment.php"),
            { ProgramTemplate::php("CARTPAGE", cartPageName(run)) }),
        true);
}

} // namespace ShoppingcartProcessing

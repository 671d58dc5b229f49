// The express checkout pages: the entry page "ReviewOrder.php", the review page "GetExpressCheckoutDetails.php" and
// the payment page "DoExpressCheckoutPayment.php".
#include "orderscripts/OrderCodeParts.h"
#include "orderscripts/PayPalPro.h"
#include "orderscripts/PayPalProText.h"

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/Escape.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ShoppingcartFrontEnd.h"

namespace ShoppingcartProcessing {

using namespace PayPalPro;

void CreatePayPalPro_revieworder()
{
    writePage(QStringLiteral("ReviewOrder.php"),
        ProgramTemplate::fill(QStringLiteral("paypalpro/ReviewOrder.php"),
            { ProgramTemplate::php("CURRENCY", shoppingcart.PayCurrency), ProgramTemplate::php("CARTPAGE", cartPageName()) }),
        true);
}

void CreatePayPalPro_getexpresscheckoutdetails()
{
    writePage(QStringLiteral("GetExpressCheckoutDetails.php"),
        ProgramTemplate::fill(QStringLiteral("paypalpro/GetExpressCheckoutDetails.php"),
            { ProgramTemplate::code("TITLE", Escape::phpPageMarkup(prefs.titlefield)),
                ProgramTemplate::code("CSSLINK", ShoppingcartFrontEnd.CreateCSSlinkHead(0)) }),
        true);
}

void CreatePayPalPro_doexpresscheckoutpayment()
{
    // The receipt in the site's frame, with nothing before the payment code, so its redirect can still be sent; it
    // leads where the order script's receipt leads, and forwards there too when the settings say so. The cart is
    // dropped by the receipt, which the browser shows only after a payment went through.
    PageTemplate::Frame frame;
    frame.preprocessing = false;
    frame.phpPage = true;
    frame.cssLink = false;
    frame.serverCode = ProgramTemplate::fill(QStringLiteral("paypalpro/DoExpressCheckoutPayment.php"),
        { ProgramTemplate::php("CARTPAGE", cartPageName()) });
    frame.title = prefs.titlefield;
    frame.scripts = refreshMeta();
    if (!frame.scripts.isEmpty())
        frame.scripts += App.KCr;
    frame.bodyTag = ShoppingcartFrontEnd.context().bodyTag;
    frame.content = ProgramTemplate::fill(QStringLiteral("paypalpro/receipt.php"),
        { ProgramTemplate::code("THANKS", Escape::phpPageMarkup(EncodingToHTMLpartial(shoppingcart.PHPProcessBodyText))),
            ProgramTemplate::attribute("LINK", linkTarget()),
            ProgramTemplate::code("LINKTEXT", Escape::phpPageMarkup(EncodingToHTMLpartial(shoppingcart.PHPProcessBody1Text))),
            ProgramTemplate::js("COOKIE_NAME", CartScript::cookieName()),
            ProgramTemplate::js("COOKIE_PATH", CartScript::cookiePath()),
            ProgramTemplate::number("CHUNKS", CartScript::kMostChunks) });
    writePage(QStringLiteral("DoExpressCheckoutPayment.php"), PageTemplate::assemble(frame), false);
}

} // namespace ShoppingcartProcessing

#include "orderscripts/ShoppingcartProcessing.h"

#include "model/ShoppingCart.h"

namespace ShoppingcartProcessing {

QString CreatePayPalPro_dodirectpaymentreciept()
{
    if (!shoppingcart.bevelPaypalPro)
        return QString();
    // The direct payment block is written with the PayPal Pro pages; until then the order code charges nothing here.
    return QString();
}

} // namespace ShoppingcartProcessing

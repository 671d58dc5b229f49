#include "sitekit/CheckoutFormFields.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ProjectSettings.h"

namespace CheckoutForm {

namespace {

    // The gateways whose charge the PHP order script makes with the card data of the form.
    bool phpScriptCharges()
    {
        return project().shoppingcart.BevelECHO || project().shoppingcart.BevelAuthorizenet
            || project().shoppingcart.Bevel2Checkout
            || (project().shoppingcart.BevelVeriSign && project().shoppingcart.VerPro);
    }

} // namespace

OrderTarget orderTarget()
{
    if (project().prefs.BevelASPEmail)
        return OrderTarget::AspScript;
    if (project().prefs.BevelPHPEmail || project().prefs.BevelPHPprint || project().shoppingcart.BevelECHO
        || project().shoppingcart.BevelAuthorizenet || project().shoppingcart.Bevel2Checkout
        || project().shoppingcart.BevelVeriSign)
        return OrderTarget::PhpScript;
    if (project().shoppingcart.BevelFormmail)
        return OrderTarget::FormMail;
    if (project().shoppingcart.bevelPaypalPro)
        return OrderTarget::PayPalPro;
    return OrderTarget::None;
}

bool cardFieldsPosted()
{
    switch (orderTarget()) {
    case OrderTarget::AspScript:
    case OrderTarget::PhpScript:
    case OrderTarget::PayPalPro:
        return true;
    case OrderTarget::FormMail:
    case OrderTarget::None:
        break;
    }
    return false;
}

QString attemptCookieName()
{
    return CartScript::cookieName() + QStringLiteral("_attempt");
}

QString attemptKeyField(bool cartKey)
{
    return ProgramTemplate::fill(QStringLiteral("orderscripts/attempt-key.html"),
        {
            ProgramTemplate::attribute("FIELD", QLatin1String(cartKey ? kCartKey : kAttemptKey)),
            ProgramTemplate::js("FIELD", QLatin1String(cartKey ? kCartKey : kAttemptKey)),
            ProgramTemplate::js("KEY_COOKIE", attemptCookieName()),
            ProgramTemplate::js("KEY_PATH", CartScript::cookiePath()),
            ProgramTemplate::js("CART_COOKIE", CartScript::cookieName()),
        })
        .text();
}

bool nonCardTypesOffered()
{
    const ShoppingCart& s = project().shoppingcart;
    switch (orderTarget()) {
    case OrderTarget::PayPalPro:
        return false;
    case OrderTarget::PhpScript:
        // The gateways in the order the order script chooses them.
        if (s.BevelECHO)
            return s.ECHOauthCheckBox;
        if (s.BevelAuthorizenet)
            return s.AuthCheckBox;
        if (s.Bevel2Checkout)
            return s.check2CheckBox;
        return !s.BevelVeriSign;
    case OrderTarget::AspScript:
    case OrderTarget::FormMail:
    case OrderTarget::None:
        break;
    }
    return true;
}

bool securityCodePosted()
{
    if (!project().prefs.BI[19])
        return false;
    const OrderTarget target = orderTarget();
    return target == OrderTarget::PayPalPro || (target == OrderTarget::PhpScript && phpScriptCharges());
}

} // namespace CheckoutForm

/*
 * Works out from the project's settings where the checkout form is sent and which payment fields
 * go with it, and builds the hidden attempt key field. orderTarget() reduces the processor flags
 * to one target; the answers on card fields, card-free payment types and the security code all
 * rest on it, so reordering its tests changes them too. Nothing is kept between calls.
 */
#include "sitekit/CheckoutFormFields.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/CartScriptValues.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

namespace CheckoutForm {

namespace {

    // The gateways whose charge the PHP order script makes with the card data of the form.
    bool phpScriptCharges(const ProjectSettings& settings)
    {
        // VeriSign counts only together with VerPro, although orderTarget() picks the PHP script
        // for BevelVeriSign alone.
        return settings.shoppingcart.BevelECHO || settings.shoppingcart.BevelAuthorizenet
            || settings.shoppingcart.Bevel2Checkout
            || (settings.shoppingcart.BevelVeriSign && settings.shoppingcart.VerPro);
    }

} // namespace

OrderTarget orderTarget(const ProjectSettings& settings)
{
    if (settings.prefs.BevelASPEmail)
        return OrderTarget::AspScript;
    if (settings.prefs.BevelPHPEmail || settings.prefs.BevelPHPprint || settings.shoppingcart.BevelECHO
        || settings.shoppingcart.BevelAuthorizenet || settings.shoppingcart.Bevel2Checkout
        || settings.shoppingcart.BevelVeriSign)
        return OrderTarget::PhpScript;
    if (settings.shoppingcart.BevelFormmail)
        return OrderTarget::FormMail;
    if (settings.shoppingcart.bevelPaypalPro)
        return OrderTarget::PayPalPro;
    return OrderTarget::None;
}

bool cardFieldsPosted(const ProjectSettings& settings)
{
    switch (orderTarget(settings)) {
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

QString attemptCookieName(const SiteRun& run)
{
    // An unusable cookie name falls back to the factory one, giving "NewKtv2_attempt".
    return CartScript::cookieName(run) + QStringLiteral("_attempt");
}

QString attemptKeyField(const SiteRun& run, bool cartKey)
{
    // FIELD is passed twice because the template needs the same name escaped for an attribute and
    // for a script.
    return ProgramTemplate::fill(QStringLiteral("orderscripts/attempt-key.html"),
        {
            ProgramTemplate::attribute("FIELD", QLatin1String(cartKey ? kCartKey : kAttemptKey)),
            ProgramTemplate::js("FIELD", QLatin1String(cartKey ? kCartKey : kAttemptKey)),
            ProgramTemplate::js("KEY_COOKIE", attemptCookieName(run)),
            ProgramTemplate::js("KEY_PATH", CartScript::cookiePath(run)),
            ProgramTemplate::js("CART_COOKIE", CartScript::cookieName(run)),
        })
        .text();
}

bool nonCardTypesOffered(const SiteRun& run)
{
    const ShoppingCart& s = run.project().shoppingcart;
    switch (orderTarget(run.project())) {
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
        // Reached with no other gateway on: plain PHP mail or print gives true, VeriSign gives
        // false whether or not VerPro is set.
        return !s.BevelVeriSign;
    case OrderTarget::AspScript:
    case OrderTarget::FormMail:
    case OrderTarget::None:
        break;
    }
    return true;
}

bool securityCodePosted(const SiteRun& run)
{
    if (!run.project().prefs.BI[19])
        return false;
    const OrderTarget target = orderTarget(run.project());
    // The gateway flags alone are not enough: with BevelASPEmail and BevelECHO both on,
    // phpScriptCharges() is true but the target is AspScript, so no code is posted.
    return target == OrderTarget::PayPalPro || (target == OrderTarget::PhpScript && phpScriptCharges(run.project()));
}

} // namespace CheckoutForm

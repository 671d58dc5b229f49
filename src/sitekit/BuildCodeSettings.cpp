/*
 * Swaps ready-made code in the global settings for freshly made code while an object lives, and
 * puts the stored texts back when it is destroyed. The member initialisers copy the old values
 * before the constructor's body overwrites them, and the destructor writes those copies back. A
 * setting added to the swap needs all three parts, or the fresh code would stay in the project.
 */
#include "sitekit/BuildCodeSettings.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "sitekit/PayPalLinks.h"
#include "sitekit/RequiredFields.h"
#include "sitekit/TaxRegions.h"

BuildCodeSettings::BuildCodeSettings()
    : m_payVC(prefs.PayVC)
    , m_payWA1(prefs.PayWA1)
    , m_payWA2(prefs.PayWA2)
    , m_jsVerify(prefs.JSVerify)
    , m_salesExempt(shoppingcart.SalesExempt)
    , m_salesExempt2(shoppingcart.salesExempt2)
    , m_salesExemptList(shoppingcart.salesExemptList)
    , m_salesExemptOnLoad(shoppingcart.salesExemptOnLoad)
    , m_salesExemptDefault(shoppingcart.SalesExemptDefaultValue)
{
    const PayPalLinks::Parts links = PayPalLinks::current();
    prefs.PayVC = links.viewCart;
    prefs.PayWA1 = links.addFirst;
    prefs.PayWA2 = links.addSecond;
    prefs.JSVerify = RequiredFields::currentScript();
    const TaxRegionTexts tax = currentTaxRegionTexts();
    shoppingcart.SalesExempt = tax.SalesExempt;
    shoppingcart.salesExempt2 = tax.salesExempt2;
    shoppingcart.salesExemptList = tax.salesExemptList;
    shoppingcart.salesExemptOnLoad = tax.salesExemptOnLoad;
    shoppingcart.SalesExemptDefaultValue = tax.defaultCode;
}

BuildCodeSettings::~BuildCodeSettings()
{
    // Whatever was assigned to these nine settings during the object's life is lost here, since
    // the copies date from before the swap.
    prefs.PayVC = m_payVC;
    prefs.PayWA1 = m_payWA1;
    prefs.PayWA2 = m_payWA2;
    prefs.JSVerify = m_jsVerify;
    shoppingcart.SalesExempt = m_salesExempt;
    shoppingcart.salesExempt2 = m_salesExempt2;
    shoppingcart.salesExemptList = m_salesExemptList;
    shoppingcart.salesExemptOnLoad = m_salesExemptOnLoad;
    shoppingcart.SalesExemptDefaultValue = m_salesExemptDefault;
}

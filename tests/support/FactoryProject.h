#pragma once

#include "model/AppModule.h"
#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "model/StartupValues.h"
#include "project/FactoryDefaults.h"
#include "support/CartLinkedReset.h"

#include <QString>

// The project a new user starts with: the start-up values and the factory defaults, no product.
inline void startWithTheFactoryProject()
{
    App.reset();
    prefs.reset();
    shoppingcart.reset();
    resetCartLinkedSettings();
    App.KCr = QStringLiteral("\r");
    applyBuiltInValues();
    CreateLoadSettingXMLDefault();
}

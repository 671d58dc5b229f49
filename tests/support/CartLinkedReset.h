#pragma once

#include "model/ShoppingCart.h"

#include <QString>

// The settings of other modules that the cart module links to, back to their start values.
inline void resetCartLinkedSettings()
{
    CartLinkedSettings& l = cartLinkedSettings();
    *l.CurrentTheme = 0;
    l.buttonImages->fill(QString());
    l.DeleteTitle->clear();
    l.ShowNumberOfItemsInCarttext->clear();
    *l.descriptionAlignText = false;
    *l.ShowNumberOfItemsInCart = false;
}

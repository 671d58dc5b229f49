#pragma once

#include "model/ShoppingCart.h"

#include <QString>

// The settings of other modules that the cart module links to, back to their start values.
inline void resetCartLinkedSettings()
{
    CartLinkedSettings& l = cartLinkedSettings();
    *l.CurrentTheme = 0;
    for (QString* s : { l.ButtonViewCartURL, l.ButtonCheckoutURL, l.ButtonSubmitURL, l.ButtonDeleteURL,
             l.ButtonEmptyCartURL, l.ButtonViewIndexURL, l.ButtonViewAlbumURL, l.ButtonNextPageURL,
             l.ButtonPreviousPageURL, l.ButtonEventHomeURL, l.ButtonAddToCartURL, l.ButtonChangeURL, l.DeleteTitle,
             l.ShowNumberOfItemsInCarttext })
        s->clear();
    *l.descriptionAlignText = false;
    *l.ShowNumberOfItemsInCart = false;
}

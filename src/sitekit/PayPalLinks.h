#pragma once

#include "sitekit/ProjectSettings.h"
#include <QString>

struct ProjectSettings;

/**
 * The PayPal cart links of the pages: the view-cart link, and the two halves of every add-to-cart link, between
 * which the link builders put the item name, their item-number and amount pieces. Each value is encoded for the
 * address it lands in (so "?a=1&b=2" stays one value) and for the script string and the attribute around it; an
 * address field still holding only its "http://" placeholder sends nothing. Written into prefs.PayVC, PayWA1 and
 * PayWA2 by the PayPal window's Save and, afresh from the settings, by every build; read by the index rows, the
 * product pages and the ad hoc window.
 */
namespace PayPalLinks {

// The PayPal web site and its picture server.
inline constexpr char kSiteHost[] = "www.paypal.com";
inline constexpr char kPictureHost[] = "www.paypalobjects.com";

struct Parts {
    QString viewCart; // settings.prefs.PayVC
    QString addFirst; // settings.prefs.PayWA1: ends just after "&item_name="
    QString addSecond; // settings.prefs.PayWA2: starts with a query piece beginning "&"
};

// The parts for the current PayPal settings (prefs.PayEmail, PayimageURL, PayReturnURL, PayCancelURL,
// PayWASelect, PayWAField, PayVCSelect, PayVCField and shoppingcart.PayCurrency).
Parts current(const ProjectSettings& settings);

// True for an address field that holds nothing but a scheme placeholder ("http://"), or nothing.
bool isPlaceholder(const QString& address);

} // namespace PayPalLinks

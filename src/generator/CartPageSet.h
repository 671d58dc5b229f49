#pragma once

#include <QString>

#include <optional>

/**
 * The cart's own pages, written outside a site build: the cart pages "checkout" and "viewcart", the checkout page
 * (with the search page and, unless they are written into a demonstration folder, the order scripts it brings;
 * writeCartAndCheckoutPages) and, with coupons on, the coupon lookup script. They go into the output folder the
 * settings name, with the settings as they stand, or into demonstrationFolder when one is given (the ad hoc sample
 * page's own folder; SiteOutput::redirected). The coupon window's "Create Coupon File" and the ad hoc sample page write
 * them; the settings the scripts take as numbers are checked first, as a build checks them.
 */

// False when a setting was refused (each is reported, naming it) and nothing was written. The coupon script finds
// its list at couponLocation when given (the coupon window's own field), else where the setting says.
bool writeCartPageSet(
    const std::optional<QString>& couponLocation = std::nullopt, const QString& demonstrationFolder = QString());

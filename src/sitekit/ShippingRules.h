#pragma once

#include <QList>
#include <QString>

#include <array>

struct SiteRun;

/**
 * The store's shipping rules as the settings give them, in one place for everything that prices shipping: the
 * cart page's price table and shipping script, the checkout page, and the order scripts' own check of an order.
 *
 * Mode: the first of prefs.oneship (one price per method for the whole order), prefs.SomeShip (a price per range
 * of the item count) and shoppingcart.SomeShip2 (a price per range of the order subtotal) that is on.
 *
 * Methods, offered in this order: ground, two-day, overnight (each with its price) and no shipping, which the
 * cart holds as the shipping total 999 and charges nothing for.
 *
 * Ranges: range 1 holds the values up to M1 (prefs.M1Text); range 2 those above M1 up to M2, range 3 above M2 up
 * to M3, range 4 above M3. A bound ends its range while the bounds grow to it (M2 when M1 < M2, M3 when also
 * M2 < M3, compared as numbers, an empty bound counting as 0), and the range after the last such bound takes every
 * value above it: bounds of 50 and 1000 and none after them make 0 to 50, above 50 to 1000, and above 1000 (range
 * 3's prices). Range 4, with no range after it, takes every value above M3 whatever M4 says. A first bound of 0 that
 * no bound grows from ends nothing: range 1 then takes every value. So every cart lies in exactly one range, each
 * bound typed counts, and every price the table shows is one the scripts charge.
 */
namespace ShippingRules {

enum class Mode { None, Flat, ByCount, BySubtotal };
Mode mode(const SiteRun& run);

// The no-shipping choice's stand-in shipping total.
inline constexpr int kNoShipping = 999;

struct Method {
    QString value; // the option value: "ground", "twoday", "overnight", "zeroship"
    QString name; // the name the shopper sees (a setting)
    bool noShipping { false };
    QString flatPrice; // the setting's text
    std::array<QString, 4> rangePrices; // ranges 1 to 4, the settings' texts
    // The setting names of the prices, for messages.
    QString flatPriceName;
    std::array<QString, 4> rangePriceNames;
};
// The offered methods in option order: option index i of the shipping select is method i.
QList<Method> offeredMethods(const SiteRun& run);

struct Range {
    int number { 1 }; // 1 to 4
    bool hasLower { false }; // ranges 2 to 4: the values above `lower`
    double lower { 0 };
    QString lowerText; // the bound as the merchant typed it
    bool open { false }; // the last range: no upper end
    double upper { 0 };
    QString upperText;
};
// The ranges that exist, in order; at least range 1. The last one is open.
QList<Range> ranges(const SiteRun& run);
// The same for bounds M1 to M4 as given (a window's fields before they are stored).
QList<Range> rangesOf(const std::array<QString, 4>& bounds);

// The shipping settings that the scripts take as numbers (the prices of the offered methods in the active mode,
// the range bounds, the default shipping cost), each that is no number reported through notifier() with its name.
// False when any was bad.
bool checkShippingSettings(const SiteRun& run);

} // namespace ShippingRules

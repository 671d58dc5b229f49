#pragma once

#include <QString>
#include <QStringList>

struct SiteRun;

/**
 * How the settings reach the cart scripts. The scripts take some settings as code: the cookie name is a script
 * variable, the shipping cost, the fee and the product prices are number literals. A bad value there would stop
 * the whole script element in the shopper's browser, so the build checks them first (checkCartScriptSettings) and
 * the writers only ever emit a valid form (a setting that fails the check is replaced by a harmless value).
 * Texts go into script strings through the script escaper.
 */
namespace CartScript {

// The factory cookie name, used in place of a cookie name that cannot serve as a script variable.
inline constexpr char kDefaultCookieName[] = "NewKtv2";
// The cart is kept in at most this many cookies: the cookie name alone, then the name followed by 1, 2, ...
inline constexpr int kMostChunks = 15;
// Browsers drop a cookie whose text (name, value and attributes) passes this size; no chunk is written longer.
inline constexpr int kCookieLimit = 4096;
// The largest quantity of one item that the cart keeps.
inline constexpr int kMostQuantity = 9999;

// True when name can be the cart cookie's name and a page variable at once: a letter, "_" or "$" first, then
// letters, digits, "_" or "$"; not a reserved word and not one of the cart scripts' own names.
bool isCookieNameUsable(const QString& name);
// True for a cookie path the scripts can write: begins with "/", no ";", "," , quote, white space or control
// character.
bool isCookiePathUsable(const QString& path);
// True for a decimal number as the merchant types one: optional sign, digits with at most one ".", blanks around.
bool isDecimalNumber(const QString& text);

// shoppingcart.CookieName when usable, else the factory name.
QString cookieName(const SiteRun& run);
// shoppingcart.CookiePath when usable, else "/".
QString cookiePath(const SiteRun& run);
// A number literal for the script: a plain decimal text as typed (trimmed; "4.50" stays "4.50"), any other text
// the number the program reads from it, in its general form.
QString number(const QString& text);
// A single-quoted script string that may also stand inside a double-quoted HTML attribute (onClick="...").
QString quotedInAttribute(const QString& text);

// Checks every setting that the cart scripts take as code: the cookie name and path, the default shipping cost,
// the processing fee (when on), the prices and shipping costs of the named global option rows, and each product's
// own prices and shipping costs that the cart would sell (text in words sells nothing and passes). Each bad value
// is reported through notifier() with what to change, naming the product or option; false when any was bad (the
// build then stops).
bool checkCartScriptSettings(const SiteRun& run);

} // namespace CartScript

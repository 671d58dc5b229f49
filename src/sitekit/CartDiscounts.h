#pragma once

#include <QList>
#include <QString>

#include "sitekit/ProgramTemplate.h"

struct SiteRun;

/**
 * The discount and coupon block that the cart pages and the checkout page place in their totals script, and the
 * check of the discount settings that the block takes as code.
 *
 * The block runs inside the page's cart-reading function, where the page's goods total `Total` (with the
 * processing fee when one is charged) and its item count `TotalQuant` are complete, before sales tax and shipping.
 * It sets `DiscountAmt` (in whole cents, never more than `Total`), appends a subtotal row and a discount row with
 * the hidden field "pdiscount" to the page's `whattowrite`, and lowers `Total` by the discount. The page must
 * define the cart script globals and round() (JSInitVariables, JSRound).
 *
 * Discounts: the first chosen kind of shoppingcart.DiscountType1..3 (one level by total, one level by item count,
 * three tiers by total), each threshold passed strictly. A redeemed coupon is the cart's coupon field `X4`, the
 * coupon line "code,type,value,m/d/yyyy" that the coupon check stored; type 1 takes an amount off, type 2 a
 * percentage (the coupon window's "Amount Off" and "Percent Off"). A coupon is good up to the day before its
 * expiry date, as the coupon check and the lookup script count it; an expired one is not applied. A coupon
 * replaces the discount worked out before it; the two are never added.
 *
 * The coupon lookup script that the coupon check asks is written by the coupon files' writer; this block writes
 * no file.
 */
namespace ShoppingcartBackend {

// The block for a page whose summary rows have `columnCount` columns before their label and amount cells (the
// cart pages 4 to 6, the checkout page 3 to 5). Empty when neither discounts nor coupons are on. On a failure
// shows "Error in createDiscounts" and returns the empty text.
ProgramTemplate::Code CreateDiscounts(const SiteRun& run, const QString& columnCount);

// The discount levels the block applies, in the order it tests them (a later level that passes replaces an earlier
// one): the threshold that must be passed, the level and whether it is a percentage (else an amount), each as the
// script's number literal. onCount: the thresholds are on the item count, not the total. Empty when discounts are
// off or no kind is chosen. Read by the order scripts' own check of an order.
struct AppliedLevel {
    QString start;
    QString level;
    bool percent = false;
};
QList<AppliedLevel> discountLevels(const SiteRun& run, bool* onCount);

// Checks the discount settings that the block writes as numbers (thresholds and levels of the chosen kind) when
// discounts are on; each value that is not a number is reported through notifier() with its name. False when any
// was bad.
bool checkDiscountSettings(const SiteRun& run);

} // namespace ShoppingcartBackend

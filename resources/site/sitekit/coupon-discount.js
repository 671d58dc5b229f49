// written by sitekit/CartDiscounts.cpp
// The redeemed coupon's reduction. X4 holds the coupon line once a coupon was redeemed, else 0 or "0"; a line that
// does not hold all four fields, a value that is no positive number or a date that passed gives no coupon. Where the
// store's discount applies as well, the shopper gets the larger of the two, never both.
var X41 = String(X4).split(",");
var X4day = (X41.length >= 4) ? String(X41[3]).split("/") : [];
var X4now = new Date();
var CouponAmt = 0;
if (X4day.length == 3 && X41[2] > 0
    && new Date(X4day[2] * 1, X4day[0] - 1, X4day[1] * 1) > new Date(X4now.getFullYear(), X4now.getMonth(), X4now.getDate())) {
    if (X41[1] == 2) { CouponAmt = Total * (X41[2] / 100); }
    if (X41[1] == 1) { CouponAmt = X41[2] * 1; }
}
CouponAmt = Math.round(parseFloat((CouponAmt * 100).toPrecision(12))) / 100;
DiscountAmt = Math.round(parseFloat((DiscountAmt * 100).toPrecision(12))) / 100;
var CouponTaken = CouponAmt > DiscountAmt;
if (CouponTaken) { DiscountAmt = CouponAmt; }
couponOutdone = !CouponTaken && CouponAmt > 0;

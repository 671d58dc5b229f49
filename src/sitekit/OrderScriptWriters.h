#pragma once

#include <functional>

struct SiteRun;

/**
 * The writers of the order scripts, as the checkout page's form-tag writer asks for them: the scripts of the
 * chosen processor are written each time the checkout page is. The writers live beside the page writers, so the
 * caller that runs both (the site build, the coupon window's Create, the ad hoc sample page) names them here for
 * the time it runs; an empty entry writes nothing.
 */
struct OrderScriptWriters {
    std::function<void(const SiteRun& run)> CreateASPemail; // "process.asp"
    std::function<void(const SiteRun& run)> CreatePHPemail; // "process.php" and its companions
    std::function<void(const SiteRun& run)> CreatePayPalProPHP; // the PayPal Pro express checkout pages
};

OrderScriptWriters& orderScriptWriters();

#pragma once

#include <QString>

struct ProjectSettings;
struct SiteRun;

class CouponList;

/**
 * The two coupon files, kept in the per-user data folder and shared by every project: "coupon.txt", the merchant's
 * coupon list (CouponList.h), and "coupon.php", the script that tells the cart page whether a code is good. The
 * coupon window writes both. A site with coupons on gets the script, and only the script, beside its cart pages,
 * made afresh from the list and the project's list location: the list never lies in a site as a file the web server
 * would hand out.
 *
 * The script answers a GET request with the parameter "value" in plain text: the whole coupon line whose code
 * equals the value, letter case included and always as text (so "1e3" is not "1000"), when its expiry date is still
 * ahead; "invalid" otherwise, also without a value, for an expired coupon and when the list cannot be read; "later"
 * for every code once the client's address has looked up too many codes that are not good within the hour (counted
 * in "orderdata/couponlookups.php" beside it). It keeps the list itself, after its last statement where nothing is
 * ever sent, unless the list's location is an absolute path on the server (a list shared by several sites, outside
 * every site's folder), which it then reads. The list and its location are read as text at every request, never as
 * compiled code, so an opcode cache cannot keep an old list.
 */
namespace CouponFiles {

inline constexpr char kListName[] = "coupon.txt";
inline constexpr char kScriptName[] = "coupon.php";

// The folder of the two files (made when missing), and each file in it.
QString folder();
QString listPath();
QString scriptPath();

// The list location that the script uses: the setting as typed, "coupon.txt" when it is empty.
QString listLocation(const QString& couponsPath);
// True when the location names a file on the server (an absolute path) rather than the list the script keeps.
bool isServerPath(const QString& location);

// The text of "coupon.php" for a list location and the coupon list text it keeps.
QString CreateCouponPHP(const ProjectSettings& settings, const QString& location, const QString& listText);

// Writes "coupon.php" and then "coupon.txt" into the folder, each as a whole (a file that cannot be written keeps
// its old content and is reported). True when both were written.
bool CreateCoupon(
    const ProjectSettings& settings, const QString& folder, const QString& location, const CouponList& list);

// Writes "coupon.php" into the site's output folder (run.output()), keeping the list of "coupon.txt" in the
// per-user data folder (none when it is missing) and finding it where `location` says (by default where
// shoppingcart.couponsPath says). A script that cannot be written is reported; false then.
bool writeSiteScript(const SiteRun& run);
bool writeSiteScript(const SiteRun& run, const QString& location);

// The text of a coupon list file; false when the file is missing or cannot be read.
bool readList(const QString& path, QString* text);

} // namespace CouponFiles

#pragma once

#include <QString>

/**
 * The ad hoc sample: a small page "Sample.html" that carries the ad hoc cart maker's code, written into the folder
 * "Samples" of the per-user data folder, beside the cart and checkout pages and the logo that the code needs there.
 * The ad hoc window makes the code, writes the page through writePage() and has the site's writers put their files
 * into the same folder (SiteOutputRedirect), so the output folder setting never changes.
 */
namespace AdHocSample {

inline constexpr char kFolderName[] = "Samples";
inline constexpr char kPageName[] = "Sample.html";

// The folder of the sample (not made here).
QString folder();

// The page: the head code, "My Product || Costs " with the cost and the body code, and the note on the other files.
// Lines end with a line feed; the page says that it is UTF-8.
QString pageText(const QString& header, const QString& cost, const QString& body);

// Makes the folder when missing and writes the page into it as a whole (creator and type "????"). False when either
// failed; the caller shows its message.
bool writePage(const QString& folder, const QString& text);

} // namespace AdHocSample

#pragma once

#include <QString>

/**
 * The maker's web site: the menu's home, support and downloads pages and the pages of the maker's other products
 * shown from the About box. The root is a setting ("MakerSite/root" in the program's settings) so a build for
 * another host needs no code change.
 */
QString makerSiteRoot(); // scheme and host, no trailing "/"
QString makerPage(const QString& page); // the root followed by "/" and the page
QString makerHost(); // the host of the root: the only host whose download and web pages the program opens
QString makerSupportEmail(); // the support address offered in the help window ("MakerSite/supportEmail")
// The marker that the feedback page expects in every post ("MakerSite/feedbackMarker"), 17 characters by default.
QString feedbackMarker();

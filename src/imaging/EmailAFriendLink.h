#pragma once

#include <QString>

struct SiteRun;

// The link to the e-mail-a-friend page "EmailMe.php" on product `index`'s own page: it names the picture under the
// name the image writer gave it (none for a product without a picture) and the product's short description.
// "error in EmailAFriendHTML" and nothing for an index outside the build's product list.
QString EmailAFriendHTML(const SiteRun& run, int index);

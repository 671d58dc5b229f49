#pragma once

#include "model/Prefs.h"

#include <QString>
#include <QStringList>

/**
 * The names of the site's own pages that a project sets: the index page (prefs.FileIndexName), the album page
 * (prefs.AfileIndexName) and the suffix of every page (prefs.filesuffix). A build writes files of these names into
 * the output folder, so a project, whoever made it, names only pages there: one plain name with a page suffix, not
 * hidden, and not the name of another file of the site (its cart pages, order scripts, counters). The loader
 * settles them after every load; the settings window refuses what the loader would.
 */

// The suffixes of the site's pages, as the settings window offers them.
const QStringList& pageSuffixes();

// Why base (followed by suffix) cannot name a page of the site, in words that follow the name in a message
// ("names a hidden file"); "" when it can.
QString pageBaseNameProblem(const QString& base, const QString& suffix);

// Puts the factory value back into each page name of p that cannot be used, the suffix first. Returns a message for
// each name put back, naming the project's value and the one used instead.
QStringList settlePageNames(Prefs& p);

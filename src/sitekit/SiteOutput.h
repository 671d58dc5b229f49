#pragma once

#include "sitekit/SiteWriter.h"

#include <QString>

#include <memory>

class OutputFolder;
struct ProjectSettings;

/**
 * The output folder of one run: where its writers write. A build's run holds the folder the build opened once at its
 * start (held), to its end, and reaches it through that one descriptor whatever stands at its path meanwhile. The ad
 * hoc sample page writes the cart and checkout pages, their buttons and the logo into a folder of its own
 * (redirected), and the setting, which the project keeps, never changes. Any other run writes into the folder the
 * stored setting prefs.outputFolder names as it stands. A redirected folder is a demonstration: no order script is
 * written into it, since those carry the store's credentials. The value belongs to its run alone: runs made at once
 * write into folders of their own.
 */
class SiteOutput {
public:
    // The folder the settings name, at each write.
    SiteOutput() = default;
    // The folder opened once; none stands for the folder the settings name. A build gives its ledger, which its
    // writers keep (SiteFileLedger, SiteWriter.h).
    static SiteOutput held(std::shared_ptr<const OutputFolder> folder, std::shared_ptr<SiteFileLedger> ledger = {});
    // folder: a stored path (absolute), which may still be made.
    static SiteOutput redirected(const QString& folder);

    // The writer of the folder, for a run that reads `settings`.
    SiteWriter writer(const ProjectSettings& settings) const;
    // The folder opened once; none when the folder is reached by its path.
    const std::shared_ptr<const OutputFolder>& folder() const { return m_folder; }
    // False for a redirected folder: the checkout page's order scripts are not written.
    bool orderScriptsWanted() const { return !m_demonstration; }

private:
    std::shared_ptr<const OutputFolder> m_folder;
    std::shared_ptr<SiteFileLedger> m_ledger;
    QString m_path; // a redirect's folder, written by its path
    bool m_demonstration = false;
};

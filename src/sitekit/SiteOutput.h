#pragma once

#include "sitekit/SiteWriter.h"

#include <QString>

#include <memory>

class OutputFolder;

/**
 * The output folder: where the writers of the site write. While Create runs it is the folder Create opened once at
 * its start and holds to the end of the build (a SiteOutputScope), reached through that one descriptor whatever
 * stands at its path meanwhile; while a SiteOutputRedirect lives it is the redirect's folder; otherwise the folder the
 * stored setting prefs.outputFolder names as it stands. The ad hoc sample page writes the cart and checkout pages,
 * their buttons and the logo into a folder of its own that way, and the setting, which the project keeps, never
 * changes. A redirected folder is a demonstration: no order script is written into it, since those carry the store's
 * credentials.
 */
SiteWriter siteOutput();
// The output folder a running Create holds open (the innermost SiteOutputScope); none outside one.
std::shared_ptr<const OutputFolder> heldSiteOutput();
// False while a redirect lives: the checkout page's order scripts are not written.
bool siteOrderScriptsWanted();

// Makes folder the output folder for as long as it lives.
class SiteOutputScope {
public:
    explicit SiteOutputScope(std::shared_ptr<const OutputFolder> folder);
    ~SiteOutputScope();
    SiteOutputScope(const SiteOutputScope&) = delete;
    SiteOutputScope& operator=(const SiteOutputScope&) = delete;

private:
    friend SiteWriter siteOutput();
    friend std::shared_ptr<const OutputFolder> heldSiteOutput();
    friend bool siteOrderScriptsWanted();
    friend class SiteOutputRedirect;
    SiteOutputScope(QString path, bool demonstration);

    const SiteOutputScope* m_outer;
    std::shared_ptr<const OutputFolder> m_folder; // held; none for a redirect, which is written by its path
    QString m_path;
    bool m_demonstration = false;
};

class SiteOutputRedirect {
public:
    // folder: a stored path (absolute), which may still be made.
    explicit SiteOutputRedirect(const QString& folder);
    SiteOutputRedirect(const SiteOutputRedirect&) = delete;
    SiteOutputRedirect& operator=(const SiteOutputRedirect&) = delete;

private:
    SiteOutputScope m_scope;
};

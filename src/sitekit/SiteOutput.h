#pragma once

#include <QString>

/**
 * The folder that the writers of the site write into: the output folder setting prefs.outputFolder, except while a
 * SiteOutputRedirect lives. The ad hoc sample page writes the cart and checkout pages, their buttons and the logo
 * into a folder of its own that way, and the setting, which the project keeps, never changes. A redirected folder
 * is a demonstration: no order script is written into it, since those carry the store's credentials.
 */
QString siteOutputFolder();
// False while a redirect lives: the checkout page's order scripts are not written.
bool siteOrderScriptsWanted();

class SiteOutputRedirect {
public:
    // folder: a stored path (absolute).
    explicit SiteOutputRedirect(const QString& folder);
    ~SiteOutputRedirect();
    SiteOutputRedirect(const SiteOutputRedirect&) = delete;
    SiteOutputRedirect& operator=(const SiteOutputRedirect&) = delete;

private:
    const SiteOutputRedirect* m_outer;
    QString m_outerFolder;
};

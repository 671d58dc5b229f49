#include "sitekit/SiteOutput.h"

#include "model/Prefs.h"

namespace {

const SiteOutputRedirect* innermost = nullptr;
QString redirectedFolder;

} // namespace

QString siteOutputFolder()
{
    return innermost ? redirectedFolder : prefs.outfield;
}

bool siteOrderScriptsWanted()
{
    return innermost == nullptr;
}

SiteOutputRedirect::SiteOutputRedirect(const QString& folder)
    : m_outer(innermost)
    , m_outerFolder(redirectedFolder)
{
    innermost = this;
    redirectedFolder = folder;
}

SiteOutputRedirect::~SiteOutputRedirect()
{
    innermost = m_outer;
    redirectedFolder = m_outerFolder;
}

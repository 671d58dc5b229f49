#include "sitekit/SiteOutput.h"

#include "sitekit/ShoppingcartFrontEnd.h"

namespace {

const SiteOutputRedirect* innermost = nullptr;
QString redirectedFolder;

} // namespace

QString siteOutputFolder()
{
    return innermost ? redirectedFolder : ShoppingcartFrontEnd.context().outputFolder;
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

#include "sitekit/SiteOutput.h"

#include "model/Prefs.h"
#include "platform/OutputFolder.h"
#include "sitekit/ProjectSettings.h"

namespace {

const SiteOutputScope* innermost = nullptr;

} // namespace

SiteOutputScope::SiteOutputScope(std::shared_ptr<const OutputFolder> folder)
    : m_outer(innermost)
    , m_folder(std::move(folder))
    , m_path(m_folder ? m_folder->path() : QString())
{
    innermost = this;
}

SiteOutputScope::SiteOutputScope(QString path, bool demonstration)
    : m_outer(innermost)
    , m_path(std::move(path))
    , m_demonstration(demonstration)
{
    innermost = this;
}

SiteOutputScope::~SiteOutputScope()
{
    innermost = m_outer;
}

SiteOutputRedirect::SiteOutputRedirect(const QString& folder)
    : m_scope(folder, true)
{
}

SiteWriter siteOutput()
{
    if (innermost)
        return innermost->m_folder ? SiteWriter(innermost->m_folder) : SiteWriter(innermost->m_path);
    return SiteWriter(project().prefs.outputFolder);
}

std::shared_ptr<const OutputFolder> heldSiteOutput()
{
    return innermost ? innermost->m_folder : nullptr;
}

bool siteOrderScriptsWanted()
{
    return !innermost || !innermost->m_demonstration;
}

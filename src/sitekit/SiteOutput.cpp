/*
 * Chooses how a run's files reach their folder: held and redirected only fill in the fields that
 * writer tests later.
 */
#include "sitekit/SiteOutput.h"

#include "model/Prefs.h"
#include "platform/OutputFolder.h"
#include "sitekit/ProjectSettings.h"

SiteOutput SiteOutput::held(std::shared_ptr<const OutputFolder> folder, std::shared_ptr<SiteFileLedger> ledger)
{
    SiteOutput output;
    output.m_folder = std::move(folder);
    output.m_ledger = std::move(ledger);
    return output;
}

SiteOutput SiteOutput::redirected(const QString& folder)
{
    SiteOutput output;
    output.m_path = folder;
    output.m_demonstration = true;
    return output;
}

SiteWriter SiteOutput::writer(const ProjectSettings& settings) const
{
    // An open folder comes first. When held was given none, the settings' path is used and the
    // ledger is not passed on.
    if (m_folder)
        return SiteWriter(m_folder, m_ledger);
    if (m_demonstration)
        return SiteWriter(m_path);
    return SiteWriter(settings.prefs.outputFolder);
}

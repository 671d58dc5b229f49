#include "generator/SiteBuild.h"

#include "generator/CreateSite.h"
#include "platform/Progress.h"

namespace {
SiteBuilder& installedBuilder()
{
    static SiteBuilder builder;
    return builder;
}

// The Create button's build path, shared with kestrix-devtool (createSite): the shipping default, fresh build state
// and the build driver, on the build's own copy of the product texts. The Create action has refreshed the project
// copy itself. Only a build that wrote the whole site counts.
bool buildSiteWithDriver(Progress& progress, std::shared_ptr<const OutputFolder> output)
{
    return createSite(progress, ProjectCopy::AlreadySaved, {}, std::move(output)) == BuildOutcome::Finished;
}
}

bool runSiteBuild(Progress& progress, std::shared_ptr<const OutputFolder> output)
{
    if (installedBuilder())
        return installedBuilder()(progress);
    return buildSiteWithDriver(progress, std::move(output));
}

void setSiteBuilder(SiteBuilder builder)
{
    installedBuilder() = std::move(builder);
}

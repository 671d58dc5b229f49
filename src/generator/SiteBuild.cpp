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
bool buildSiteWithDriver(Progress& progress)
{
    return createSite(progress, ProjectCopy::AlreadySaved) == BuildOutcome::Finished;
}
}

bool runSiteBuild(Progress& progress)
{
    if (installedBuilder())
        return installedBuilder()(progress);
    return buildSiteWithDriver(progress);
}

void setSiteBuilder(SiteBuilder builder)
{
    installedBuilder() = std::move(builder);
}

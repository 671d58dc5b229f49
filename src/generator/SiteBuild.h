#pragma once

#include <functional>
#include <memory>

class OutputFolder;
class Progress;

/**
 * What the Create action runs once the output folder and the build options are settled: the site build (createSite,
 * the road kestrix-devtool takes too), reporting to the progress window. The
 * build works on its own copy of the product texts, so the project holds the same products afterwards. The
 * builder returns true only when the whole site was written: a build that failed (it shows its own message) or
 * that stopped at its e-mail settings check returns false, so that no page is opened after it. Cancelling is read
 * from the progress window (Progress::cancelRequested).
 */
using SiteBuilder = std::function<bool(Progress& progress)>;

// Runs the installed builder, or the build path shared with kestrix-devtool when none is installed, which builds
// into `output`, the output folder the Create action opened and holds.
bool runSiteBuild(Progress& progress, std::shared_ptr<const OutputFolder> output = {});
// Installs a builder (tests, tools); an empty one goes back to the build driver.
void setSiteBuilder(SiteBuilder builder);

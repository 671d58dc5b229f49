#include "sitekit/SiteRun.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/Notifier.h"
#include "platform/Progress.h"
#include "sitekit/CartFormNames.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/ShoppingcartFrontEnd.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteWriter.h"
#include "sitekit/WebFile.h"

// The build module's one setting lives here, beside the runs, whose object every program links.
ShoppingcartFrontEndModule ShoppingcartFrontEnd;

namespace {

// The cart section of the project file carries descriptionAlignText; from now on it reads and writes the module's
// own member.
const bool kDescriptionAlignLinked = [] {
    bool*& link = cartLinkedSettings().descriptionAlignText;
    ShoppingcartFrontEnd.descriptionAlignText = *link;
    link = &ShoppingcartFrontEnd.descriptionAlignText;
    return true;
}();

} // namespace

SiteRun::SiteRun() = default;

SiteRun::SiteRun(SiteRun&&) noexcept = default;
SiteRun& SiteRun::operator=(SiteRun&&) noexcept = default;
SiteRun::~SiteRun() = default;

SiteRun SiteRun::forBuild(std::shared_ptr<const OutputFolder> output)
{
    SiteRun run;
    // The project as it stands now is what every writer of this build reads (project()); what the build works out
    // from it is made once now as well. Neither changes what the user keeps.
    run.m_snapshot = std::make_unique<BuildSnapshot>();
    run.m_settings.settings = &run.m_snapshot->settings();
    run.m_output = SiteOutput::held(std::move(output));
    run.values = BuildContext::forBuild(run.project());
    // The cart's item numbers start at the project's start number, at 1 at the least and low enough that the last
    // one is still a whole number of the cart.
    run.counters.TempStartNumber = CartForm::firstItemNumber(run.project().prefs.StartNUmber);
    return run;
}

SiteRun SiteRun::forCartPages()
{
    SiteRun run;
    run.values = BuildContext::forCartPages(run.project());
    return run;
}

SiteRun SiteRun::forOneWriter(std::unique_ptr<const BuildSnapshot> settings)
{
    SiteRun run;
    run.m_snapshot = std::move(settings);
    if (run.m_snapshot)
        run.m_settings.settings = &run.m_snapshot->settings();
    return run;
}

SiteWriter SiteRun::output() const
{
    return m_output.writer(project());
}

const std::shared_ptr<const OutputFolder>& SiteRun::heldOutput() const
{
    return m_output.folder();
}

bool SiteRun::orderScriptsWanted() const
{
    return m_output.orderScriptsWanted();
}

const SiteOutput& SiteRun::writesInto() const
{
    return m_output;
}

void SiteRun::writeInto(SiteOutput output)
{
    m_output = std::move(output);
}

const BuildContext& SiteRun::context() const
{
    if (values)
        return *values;
    // Made afresh at each read, so that a writer called on its own sees the project as it stands.
    m_projectValues = BuildContext::ofProject(project());
    return m_projectValues;
}

Progress& SiteRun::progress() const
{
    static NullProgress none;
    return buildProgress ? *buildProgress : none;
}

bool writeWebFile(const SiteRun& run, const QString& folder, const QString& name, const QString& text)
{
    const Prefs& settings = run.project().prefs;
    return run.output().writeText(folder, name, text, settings.indexcreator, settings.indextype1);
}

bool writeWebFile(const SiteRun& run, const QString& folder, const QString& name, const ProgramTemplate::Code& script)
{
    return writeWebFile(run, folder, name, script.text());
}

bool writeWebFile(
    const SiteRun& run, const QString& folder, const QString& name, std::initializer_list<QStringView> pieces)
{
    const Prefs& settings = run.project().prefs;
    return run.output().writeTextPieces(folder, name, pieces, settings.indexcreator, settings.indextype1);
}

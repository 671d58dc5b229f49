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

SiteRun SiteRun::forBuild()
{
    SiteRun run;
    // The project as it stands now is what every writer of this build reads (project()); what the build works out
    // from it is made once now as well. Neither changes what the user keeps.
    run.m_snapshot = std::make_unique<BuildSnapshot>();
    run.values = BuildContext::forBuild();
    // The cart's item numbers start at the project's start number, at 1 at the least and low enough that the last
    // one is still a whole number of the cart.
    run.TempStartNumber = CartForm::firstItemNumber(run.project().prefs.StartNUmber);
    return run;
}

SiteRun SiteRun::forCartPages()
{
    SiteRun run;
    run.values = BuildContext::forCartPages();
    return run;
}

SiteRun SiteRun::forOneWriter()
{
    return SiteRun();
}

const ProjectSettings& SiteRun::project() const
{
    return m_snapshot ? m_snapshot->settings() : ::project();
}

const BuildContext& SiteRun::context() const
{
    if (values)
        return *values;
    // Made afresh at each read, so that a writer called on its own sees the project as it stands.
    m_projectValues = BuildContext::ofProject();
    m_projectValues.bodyTag = bodyTag;
    return m_projectValues;
}

Progress& SiteRun::progress() const
{
    static NullProgress none;
    return buildProgress ? *buildProgress : none;
}

bool writeWebFile(const QString& folder, const QString& name, const QString& text)
{
    return siteOutput().writeText(folder, name, text, project().prefs.indexcreator, project().prefs.indextype1);
}

bool writeWebFile(const QString& folder, const QString& name, const ProgramTemplate::Code& script)
{
    return writeWebFile(folder, name, script.text());
}

bool writeWebFile(const QString& folder, const QString& name, std::initializer_list<QStringView> pieces)
{
    return siteOutput().writeTextPieces(folder, name, pieces, project().prefs.indexcreator, project().prefs.indextype1);
}

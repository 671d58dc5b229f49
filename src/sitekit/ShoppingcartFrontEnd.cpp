#include "sitekit/ShoppingcartFrontEnd.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/Notifier.h"
#include "platform/Progress.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteWriter.h"
#include "sitekit/WebFile.h"

ShoppingcartFrontEndModule ShoppingcartFrontEnd;

namespace {

// The cart section of the project file carries descriptionAlignText; from now on it reads and writes this module's
// own member.
const bool kDescriptionAlignLinked = [] {
    bool*& link = cartLinkedSettings().descriptionAlignText;
    ShoppingcartFrontEnd.descriptionAlignText = *link;
    link = &ShoppingcartFrontEnd.descriptionAlignText;
    return true;
}();

} // namespace

void ShoppingcartFrontEndModule::reset()
{
    *this = ShoppingcartFrontEndModule();
}

const BuildContext& ShoppingcartFrontEndModule::context() const
{
    if (run)
        return *run;
    // Made afresh at each read, so that a writer outside a run sees the project as it stands.
    static BuildContext project;
    project = BuildContext::ofProject();
    return project;
}

Progress& ShoppingcartFrontEndModule::progress() const
{
    static NullProgress none;
    return buildProgress ? *buildProgress : none;
}

bool writeWebFile(const QString& folder, const QString& name, const QString& text)
{
    return siteOutput().writeText(folder, name, text, project().prefs.indexcreator, project().prefs.indextype1);
}

bool writeWebFile(const QString& folder, const QString& name, std::initializer_list<QStringView> pieces)
{
    return siteOutput().writeTextPieces(folder, name, pieces, project().prefs.indexcreator, project().prefs.indextype1);
}

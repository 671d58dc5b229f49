#include "sitekit/SiteRun.h"

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/Notifier.h"
#include "platform/Progress.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/ShoppingcartFrontEnd.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteWriter.h"
#include "sitekit/WebFile.h"

SiteRun ShoppingcartFrontEnd;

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

void SiteRun::reset()
{
    *this = SiteRun();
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

bool writeWebFile(const QString& folder, const QString& name, std::initializer_list<QStringView> pieces)
{
    return siteOutput().writeTextPieces(folder, name, pieces, project().prefs.indexcreator, project().prefs.indextype1);
}

#include "model/Prefs.h"
#include "platform/Notifier.h"
#include "sitekit/Escape.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"
#include "sitekit/WebFile.h"

namespace {

// One statement that writes the text where the page loads the script. The merchant's markup stays markup; the
// text is escaped for the string literal, so quotes in attributes and backslashes cannot end it early.
ProgramTemplate::Code includeStatement(const QString& text)
{
    return ProgramTemplate::fill(
        QStringLiteral("sitekit/include.js"), { ProgramTemplate::js("TEXT", EncodingToHTMLpartial(text)) });
}

} // namespace

void SiteRun::CreateAboveFile() const
{
    if (!writeWebFile(*this, QStringLiteral("includes"), QStringLiteral("above.js"),
            includeStatement(project().prefs.HeaderField)))
        notifier().message(QStringLiteral("error in Create Above Text File"));
}

void SiteRun::CreateBelowFile() const
{
    if (!writeWebFile(*this, QStringLiteral("includes"), QStringLiteral("below.js"),
            includeStatement(project().prefs.FooterField)))
        notifier().message(QStringLiteral("error in Create Below Text File"));
}

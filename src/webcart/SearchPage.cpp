#include "webcart/SearchPage.h"

#include <QDir>
#include <QFileInfo>

#include "model/Prefs.h"
#include "model/ShoppingCart.h"
#include "platform/Notifier.h"
#include "sitekit/Escape.h"
#include "sitekit/PageTemplate.h"
#include "sitekit/ProgramTemplate.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteOutput.h"
#include "sitekit/SiteRun.h"
#include "sitekit/WebFile.h"
#include "webcart/ShoppingcartJavascript.h"

namespace {

// A statement that writes html into the page; the html is carried in a single-quoted string literal.
ProgramTemplate::Code write(const QString& html)
{
    return ProgramTemplate::Script() << "document.write('" << ProgramTemplate::jsText(html) << "');";
}

// A button that opens a page of the site; the address is a script string inside an attribute.
QString goButton(const QString& caption, const QString& address)
{
    const QString code = QStringLiteral("document.location='") + Escape::jsString(address) + QLatin1Char('\'');
    return QStringLiteral("<input type=\"button\" value=\"%1\" onClick=\"%2\">")
        .arg(Escape::merchantAttribute(caption), Escape::htmlAttribute(code));
}

// The search functions; the buttons are the site's own.
QString searchScript(const SiteRun& run)
{
    const QString searchPage = QStringLiteral("search") + run.project().prefs.filesuffix;
    const ProgramTemplate::Code indexButton = run.context().showsIndexButton()
        ? write(goButton(run.project().prefs.TextViewIndex,
                    Escape::urlComponent(run.project().prefs.FileIndexName) + run.project().prefs.filesuffix)
            + QStringLiteral("&nbsp;&nbsp;"))
        : ProgramTemplate::Code();
    return ProgramTemplate::fill(QStringLiteral("webcart/search/search.js"),
        {
            ProgramTemplate::js("ANOTHER_SEARCH_BUTTON", goButton(QStringLiteral("Start Another Search"), searchPage)),
            ProgramTemplate::code("INDEX_BUTTON", indexButton),
        })
        .text();
}

} // namespace

void CreateSearchPage(const SiteRun& run)
{
    // The search data is the site owner's own file: the page loads it when the output folder holds one, and asks
    // for no file that is not there (without it the page still shows its keyword form).
    const bool hasList = run.output().isFile(QString(), QStringLiteral("list.js"));
    // The keywords are read from the address by the cart script's createRequestObject().
    const QString scriptBlock = (hasList ? QStringLiteral("<script src=\"list.js\"></script>\n") : QString())
        + QStringLiteral("<script>\n") + shoppingcartJavascript::JScreateRequestObject(true) + searchScript(run)
        + QStringLiteral("</script>\n");

    PageTemplate::Frame frame;
    frame.title = PageTemplate::siteText(run, run.project().prefs.titlefield);
    frame.beforeHead = scriptBlock;
    frame.cssLink = false;
    frame.bodyTag = run.pageTags.bodyTag;
    QString page = PageTemplate::assemble(run, frame);
    page.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    if (!writeWebFile(run, QString(), QStringLiteral("search") + run.project().prefs.filesuffix, page))
        notifier().message(QStringLiteral("Error in createSearchPage"));
}

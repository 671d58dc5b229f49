/*
 * Assembles one style sheet as text in memory and hands it to the web file writer. The run's
 * CreateCSSsheet1 forwards to CreateCSSsheet, which takes the text from sheetText: first the fixed
 * lines, then one rule for each item of a local list. The run plays no part in the sheet's text;
 * it is only passed on to the writer.
 */
#include "sitekit/CSSfunctions.h"

#include "platform/FrameworkText.h"
#include "platform/Notifier.h"
#include "sitekit/SiteRun.h"
#include "sitekit/WebFile.h"

namespace {

// Style sheets and scripts end their lines with the platform's line end.
const QString kLf = QStringLiteral("\n");

// One sheet line per entry, without its line end, which sheetText adds. A rule spans several
// entries, so their order matters and each needs its closing "}" entry.
const char* const kFixedRules[] = {
    ".SubMenuText {",
    " FONT: bolder normal 12px Verdana, Arial, Helvetica, sans-serif;",
    " white-space: nowrap;",
    " text-decoration: none;",
    "}",
    ".tables {",
    " background: #CCCCCC;",
    " margin: 4px;",
    " padding: 3px;",
    " border: medium ridge #666666;",
    " font-family: Arial, Helvetica, sans-serif;",
    " word-spacing: normal;",
    " letter-spacing: normal;",
    " text-align: center;",
    " font-size: smaller;",
    " font-style: normal;",
    "}",
    ".tablesLeft {",
    " background: #CCCCCC;",
    " margin: 2px;",
    " padding: 3px;",
    " border: medium ridge #666666;",
    " font-family: Arial, Helvetica, sans-serif;",
    " word-spacing: normal;",
    " letter-spacing: normal;",
    " text-align: left;",
    " font-size: smaller;",
    " font-style: normal;",
    "}",
};

const char* const kBuiltInItems[] = {
    "tr.TopicLine",
    "tr.COproductLine",
    "td.COproductName",
    "tr.COSalesLine",
    "tr.COProcessfeeLine",
    "tr.COShippingLine",
    "tr.COTotalLine",
    "table.COMainTable",
    "tr.COTableBottomRow",
    "tr.COTableBottomEmptyRow",
    "table.COshipTable",
    "tr.COEmptyCartLine",
    "table.LogoTable",
    "body.htmlbody",
    "body.Bodyindividual",
    "body.BodyNoJS",
};

} // namespace

void CSSfunctionsModule::ItemList::CSSaddatStartup(const QString& name, const QString& properties)
{
    // The trimmed name serves only this test; the selector is stored untrimmed. A blank one would
    // give a rule that selects nothing.
    if (fw::trim(name).isEmpty())
        return;
    items.append({ name, properties });
}

void CSSfunctionsModule::ItemList::CSSloadItemListAtStartup()
{
    for (const char* item : kBuiltInItems)
        CSSaddatStartup(QLatin1String(item), QString());
}

QString CSSfunctionsModule::ItemList::AddCssItem(int index) const
{
    // QList::at() requires a valid index, so a bad one yields empty text here.
    if (index < 0 || index >= items.size())
        return QString();
    const Item& item = items.at(index);
    // Built-in items have no declarations, so the first gives "tr.TopicLine {", an empty line and
    // "}".
    return item.selector + QStringLiteral(" {") + kLf + item.properties + kLf + QLatin1Char('}') + kLf;
}

QString CSSfunctionsModule::sheetText()
{
    // Each sheet starts from the built-in list, so a second build writes the same sheet as the first.
    ItemList list;
    list.CSSloadItemListAtStartup();
    QString text;
    for (const char* line : kFixedRules)
        text += QLatin1String(line) + kLf;
    text += kLf;
    for (int i = 0; i < list.items.size(); ++i)
        text += list.AddCssItem(i);
    return text;
}

void CSSfunctionsModule::CreateCSSsheet(const SiteRun& run)
{
    // A failed write is only reported; the caller gets no result and carries on.
    if (!writeWebFile(run, QString(), QStringLiteral("KVRDefault.css"), sheetText()))
        notifier().message(QStringLiteral("error in createCSSSheet in main1"));
}

void SiteRun::CreateCSSsheet1() const
{
    CSSfunctionsModule::CreateCSSsheet(*this);
}

/*
 * Stores a list of records as one JSON text inside a project setting. Both directions share
 * recordsOf: a read parses the text of the run's project, while a write parses the global setting,
 * changes the list and writes the whole text back. The key names must therefore stay the same in
 * the parser and the writer.
 */
#include "sitekit/AdHocRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "model/ShoppingCart.h"
#include "sitekit/ProjectSettings.h"
#include "sitekit/SiteRun.h"

namespace {

QList<AdHocRecord> recordsOf(const QString& items)
{
    // Text that does not parse gives an empty array and so no records. A missing key, or a value
    // of another JSON type, reads as an empty string or false.
    QList<AdHocRecord> records;
    for (const QJsonValue& v : QJsonDocument::fromJson(items.toUtf8()).array()) {
        const QJsonObject o = v.toObject();
        records << AdHocRecord { o.value(QStringLiteral("number")).toString(),
            o.value(QStringLiteral("name")).toString(), o.value(QStringLiteral("cost")).toString(),
            o.value(QStringLiteral("ship")).toString(), o.value(QStringLiteral("typedCost")).toBool() };
    }
    return records;
}

} // namespace

QList<AdHocRecord> adHocRecords(const SiteRun& run)
{
    return recordsOf(run.project().shoppingcart.AdHocItems);
}

void recordAdHocItem(const AdHocRecord& record)
{
    // The window records into what the user keeps, whatever a build reads.
    QList<AdHocRecord> records = recordsOf(shoppingcart.AdHocItems);
    bool replaced = false;
    // Replacing in place keeps the position: recording 7 again in 5, 7, 9 leaves that order.
    for (AdHocRecord& r : records) {
        if (r.number == record.number) {
            r = record;
            replaced = true;
        }
    }
    if (!replaced)
        records << record;
    QJsonArray list;
    for (const AdHocRecord& r : records) {
        list.append(QJsonObject { { QStringLiteral("number"), r.number }, { QStringLiteral("name"), r.name },
            { QStringLiteral("cost"), r.cost }, { QStringLiteral("ship"), r.ship },
            { QStringLiteral("typedCost"), r.typedCost } });
    }
    shoppingcart.AdHocItems = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

#pragma once

#include <QList>
#include <QString>

struct SiteRun;

/**
 * The items that the ad hoc cart maker made cookie-cart code for, as the project keeps them
 * (shoppingcart.AdHocItems), so that the order scripts know their numbers and prices although the product list
 * does not hold them. Recorded by the ad hoc window when it makes code; read by the order scripts' price rules.
 */
struct AdHocRecord {
    QString number; // the cart number, as typed
    QString name;
    QString cost; // as typed
    QString ship; // as typed
    bool typedCost = false; // the shopper types the cost

    bool operator==(const AdHocRecord&) const = default;
};

// The recorded items, in the order they were first recorded (those of the build's copy during a build); an unreadable
// record gives none.
QList<AdHocRecord> adHocRecords(const SiteRun& run);
// Records an item: it replaces the record of the same cart number, or is added after the others.
void recordAdHocItem(const AdHocRecord& record);

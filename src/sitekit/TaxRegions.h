#pragma once

#include <QList>
#include <QString>

struct ProjectSettings;

/**
 * The sales-tax regions and the texts the cart pages embed for them. The project keeps no list of regions: it
 * keeps the texts themselves (the pick list of the view-cart page, the pick list of the checkout page, the tax
 * test of the cart scripts and the script lines that preselect the shopper's region), and the sales-tax window
 * reads its list back out of them. Names, codes and the message are escaped for the place they land in, so a
 * name holding "<", "&" or a quote reads back whole; texts made before that escaping read back as they always did.
 * Written by the sales-tax window's Save and, afresh, by every build; read by the cart page and script writers.
 */
struct TaxRegion {
    QString name; // the option's text in the pick list
    QString code; // the option's value: the shopper's region in the cart script (X1), compared by the tax test
    bool taxed = false;
    bool isDefault = false; // preselected; its code is the starting value of X1

    bool operator==(const TaxRegion&) const = default;
};

struct TaxRegionTexts {
    QString SalesExempt; // message and pick list of the view-cart page
    QString salesExempt2; // the same pick list without its change script, for the checkout page
    QString salesExemptList; // the tax test, one parenthesis still open: the readers close it with ") {"
    QString salesExemptOnLoad; // one preselection line per region
    QString defaultCode; // the code of the default region; empty when there are no regions
};

// The regions of the stored view-cart pick list, with their Default marks, then the Tax marks the stored tax test
// gives them (every region whose code, letter case ignored, the test names).
QList<TaxRegion> readTaxRegions(const QString& salesExempt, const QString& salesExemptList);

// The texts for the regions in list order and the message in front of the pick list. With no region every text
// is empty. Exactly one region is the default: the last one marked, or the first when none is marked. With no
// taxed region the test is one that is never true.
TaxRegionTexts makeTaxRegionTexts(const QList<TaxRegion>& regions, const QString& message);

// The texts made afresh from the stored ones (what a build writes into the pages), or nothing changed when no
// regions are stored. The stored default code stays when there are no regions.
TaxRegionTexts currentTaxRegionTexts(const ProjectSettings& settings);

// The built-in region tables of the sales-tax window: none marked.
QList<TaxRegion> usStateRegions();
QList<TaxRegion> canadianRegions();

#include "mainwindow/SiteBuild.h"

#include "app/Prefs.h"
#include "platform/Progress.h"

namespace {
SiteBuilder& installedBuilder()
{
    static SiteBuilder builder;
    return builder;
}

std::array<QStringList*, 9> productLists()
{
    return {&prefs.contents, &prefs.desc, &prefs.sdesc, &prefs.options, &prefs.paths, &prefs.rotation,
            &prefs.individualText, &prefs.individualCostText, &prefs.individualShipText};
}
}

bool runSiteBuild(Progress& progress)
{
    if (installedBuilder())
        return installedBuilder()(progress);
    return buildSiteWithDriver(progress);
}

void setSiteBuilder(SiteBuilder builder)
{
    installedBuilder() = std::move(builder);
}

// >>> Build driver call: wire ShoppingcartFrontEnd.SetDefaultShipping() and ShoppingcartFrontEnd.CreateRoll(progress)
// here once the driver is in the program; return whether the whole site was written (not cancelled, no failure,
// not stopped by the e-mail settings check). Every build starts from fresh build state (RollNumber, CookieCurNum,
// CurrentOptionNum 0; TempStartNumber = prefs.StartNUmber).
bool buildSiteWithDriver(Progress& progress)
{
    (void)progress;
    return false;
}
// <<<

BuildProductCopies::BuildProductCopies()
{
    const auto lists = productLists();
    for (size_t i = 0; i < lists.size(); ++i)
        m_saved[i] = *lists[i];
    const qsizetype count = prefs.contents.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (i < prefs.sdesc.size() && i < prefs.desc.size())
            prefs.sdesc[i] = prefs.desc.at(i);
        if (i < prefs.individualText.size())
            prefs.individualText[i] = prefs.contents.at(i);
    }
}

BuildProductCopies::~BuildProductCopies()
{
    restore();
}

void BuildProductCopies::restore()
{
    if (m_restored)
        return;
    m_restored = true;
    const auto lists = productLists();
    for (size_t i = 0; i < lists.size(); ++i)
        *lists[i] = m_saved[i];
}

/*
 * Cuts a name at its last dot ("a.b.html" gives "a.b") and removes euro signs from the run's
 * currency sign in place.
 */
#include "sitekit/SiteRun.h"

QString SiteRun::GetFileNameNoSuffixWOextension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

void SiteRun::CheckDollar()
{
    if (values)
        values->currencySign.remove(QChar(0x20AC));
}

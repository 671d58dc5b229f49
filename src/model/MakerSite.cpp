#include "model/MakerSite.h"

#include <QSettings>

namespace {
const char kDefaultRoot[] = "https://www.kvrdesign.example";
}

QString makerSiteRoot()
{
    QString root = QSettings().value(QStringLiteral("MakerSite/root"), QString::fromLatin1(kDefaultRoot)).toString();
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

QString makerPage(const QString& page)
{
    return makerSiteRoot() + QLatin1Char('/') + page;
}

/*
 * Reads the site's root, support address and marker from the settings on each call, with built-in
 * defaults for absent keys; page addresses and the host derive from the root.
 */
#include "model/MakerSite.h"

#include <QSettings>
#include <QUrl>

namespace {
const char kDefaultRoot[] = "https://www.kvrdesign.example";
const char kDefaultSupportEmail[] = "support@kvr.example";
const char kDefaultFeedbackMarker[] = "KxTarvelFeedback1";
}

QString makerSiteRoot()
{
    QString root = QSettings().value(QStringLiteral("MakerSite/root"), QString::fromLatin1(kDefaultRoot)).toString();
    // Strips repeated slashes too, because makerPage adds its own.
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root;
}

QString makerPage(const QString& page)
{
    return makerSiteRoot() + QLatin1Char('/') + page;
}

QString makerHost()
{
    // Empty for a root without "//", which QUrl does not read as having a host.
    return QUrl(makerSiteRoot()).host();
}

QString makerSupportEmail()
{
    return QSettings()
        .value(QStringLiteral("MakerSite/supportEmail"), QString::fromLatin1(kDefaultSupportEmail))
        .toString();
}

QString feedbackMarker()
{
    return QSettings()
        .value(QStringLiteral("MakerSite/feedbackMarker"), QString::fromLatin1(kDefaultFeedbackMarker))
        .toString();
}

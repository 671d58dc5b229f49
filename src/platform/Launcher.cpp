#include "platform/Launcher.h"

#include "platform/Notifier.h"

#include <QDesktopServices>

namespace {
DesktopLauncher g_desktopLauncher;
Launcher* g_launcher = nullptr;
}

bool DesktopLauncher::open(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

Launcher& launcher()
{
    return g_launcher ? *g_launcher : g_desktopLauncher;
}

void setLauncher(Launcher* l)
{
    g_launcher = l;
}

bool launchOrTell(const QUrl& url)
{
    if (launcher().open(url))
        return true;
    // Otherwise nothing at all would happen: the user would not know whether to wait or where to look.
    if (url.isLocalFile()) {
        notifier().message(QStringLiteral("No program could be started to open \"%1\". Please open it yourself.")
                               .arg(url.toLocalFile()));
    } else if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
        notifier().message(
            QStringLiteral("No web browser could be started to show %1. Please open the address yourself.")
                .arg(url.toDisplayString()));
    } else {
        notifier().message(QStringLiteral("No program could be started for %1.").arg(url.toDisplayString()));
    }
    return false;
}

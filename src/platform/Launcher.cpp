#include "platform/Launcher.h"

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

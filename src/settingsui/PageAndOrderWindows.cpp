#include "settingsui/PageAndOrderWindows.h"

#include "settingsui/WinText.h"
#include "widgets/Subsystems.h"

namespace {

void bringForward(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

void installPageAndOrderWindows()
{
    setWindowOpener(QStringLiteral("PageCaptions"), [] { bringForward(winText()); });
}

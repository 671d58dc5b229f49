#include "settingsui/PageAndOrderWindows.h"

#include "settingsui/BSWin.h"
#include "settingsui/MainIndexWin.h"
#include "settingsui/PreprocessWin.h"
#include "settingsui/SalesWin.h"
#include "settingsui/ShipWin.h"
#include "settingsui/WinText.h"
#include "settingsui/winVerify.h"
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
    setWindowOpener(QStringLiteral("Shipping"), [] { bringForward(shipWin()); });
    setWindowOpener(QStringLiteral("PreprocessWin"), [] { bringForward(preprocessWin()); });
    setWindowOpener(QStringLiteral("MainIndexWin"), [] { bringForward(mainIndexWin()); });
    setWindowOpener(QStringLiteral("SalesWin"), [] { bringForward(salesWin()); });
    setWindowOpener(QStringLiteral("BSWin"), [] { bringForward(bsWin()); });
    setWindowOpener(QStringLiteral("winVerify"), [] { bringForward(winVerifyWindow()); });
}

/*
 * Connects window names to the functions that show the settings windows. An opener is a lambda
 * that captures nothing and asks for its window only when it runs, so registering one here creates
 * no window. When it runs, the accessor supplies the window and bringForward receives it. The
 * order-mail check of the build goes through a separate hook, which passes an enum value instead
 * of a name.
 */
#include "settingsui/PageAndOrderWindows.h"

#include "generator/CreateSite.h"
#include "settingsui/BSWin.h"
#include "settingsui/ButtonThemeWindows.h"
#include "settingsui/GatewayWindows.h"
#include "settingsui/MainIndexWin.h"
#include "settingsui/PreprocessWin.h"
#include "settingsui/ProcessorWindows.h"
#include "settingsui/SalesWin.h"
#include "settingsui/ShipWin.h"
#include "settingsui/WinText.h"
#include "settingsui/WindowParts.h"
#include "settingsui/winVerify.h"
#include "widgets/WindowSeams.h"

void installPageAndOrderWindows()
{
    // The string is the name under which the opener is registered. Renaming it here means renaming
    // it wherever the window is asked for by that name.
    setWindowOpener(QStringLiteral("PageCaptions"), [] { bringForward(winText()); });
    setWindowOpener(QStringLiteral("Shipping"), [] { bringForward(shipWin()); });
    setWindowOpener(QStringLiteral("PreprocessWin"), [] { bringForward(preprocessWin()); });
    installButtonThemeWindows();
    setWindowOpener(QStringLiteral("MainIndexWin"), [] { bringForward(mainIndexWin()); });
    setWindowOpener(QStringLiteral("SalesWin"), [] { bringForward(salesWin()); });
    setWindowOpener(QStringLiteral("BSWin"), [] { bringForward(bsWin()); });
    setWindowOpener(QStringLiteral("winVerify"), [] { bringForward(winVerifyWindow()); });

    setWindowOpener(QStringLiteral("PayPal"), [] { bringForward(payPalWindow()); });
    setWindowOpener(QStringLiteral("GoogleWin"), [] { bringForward(googleWindow()); });
    setWindowOpener(QStringLiteral("PayPalProWin"), [] { bringForward(payPalProWindow()); });
    setWindowOpener(QStringLiteral("PHPprint"), [] { bringForward(phpPrintWindow()); });
    setWindowOpener(QStringLiteral("ASPEmail"), [] { bringForward(aspEmailWindow()); });
    setWindowOpener(QStringLiteral("formMailWin"), [] { bringForward(formMailWindow()); });
    setWindowOpener(QStringLiteral("PHPEmail"), [] { bringForward(phpEmailWindow()); });
    setWindowOpener(QStringLiteral("echoWin"), [] { bringForward(echoWindow()); });
    setWindowOpener(QStringLiteral("TwoCheckoutWin"), [] { bringForward(twoCheckoutWindow()); });
    setWindowOpener(QStringLiteral("VeriWin"), [] { bringForward(veriWindow()); });
    setWindowOpener(QStringLiteral("authWin"), [] { bringForward(authWindow()); });
    // The build's e-mail check shows the order mail window whose settings are missing.
    setOrderMailWindowOpener([](OrderMailWindow window) {
        // The else branch takes whatever is not ASPEmail, so a value added to OrderMailWindow
        // would open the PHP mail window until it gets a branch of its own.
        if (window == OrderMailWindow::ASPEmail)
            bringForward(aspEmailWindow());
        else
            bringForward(phpEmailWindow());
    });
}

/*
 * Registers the handlers by which windows and menus reach each other through string keys instead
 * of direct includes. Each handler fetches its window when it runs and captures nothing, so none
 * holds a pointer to a window that may be gone by then. Handlers that open something call the
 * window's show function, while those that only adjust a window first ask whether it exists and
 * otherwise do nothing. The compiler does not check the keys, so a renamed key has to be changed
 * wherever it is requested too.
 */
#include "Windows.h"

#include "help/CheckUpdateWin.h"
#include "help/FeedbackWin.h"
#include "help/Help2Win.h"
#include "help/UpdateProjectWin.h"
#include "mainwindow/Assistant.h"
#include "mainwindow/EditTextWin.h"
#include "mainwindow/Main1Window.h"
#include "mainwindow/Main4.h"
#include "model/ShoppingCart.h"
#include "settingsui/AdHocWin.h"
#include "settingsui/CouponWin.h"
#include "settingsui/DiscountWin.h"
#include "settingsui/JavaScriptWin.h"
#include "settingsui/Main.h"
#include "settingsui/PageAndOrderWindows.h"
#include "shell/Application.h"
#include "shell/Menu.h"
#include "templates/CustomLogoWin.h"
#include "templates/CustomWiz.h"
#include "templates/ExampleSiteWin.h"
#include "watermarkui/watermark.h"
#include "widgets/FocusFrame.h"
#include "widgets/WindowPlacement.h"
#include "widgets/WindowSeams.h"

void installWindows()
{
    keepWindowsOnScreen();
    keepDialogsOverTheirOpeners();
    showFocusInEveryControl();
    // The cast fixes the lambda's return type as a plain QMenuBar pointer.
    setMenuBarSource([] { return static_cast<QMenuBar*>(&appMenuBar()); });
    setWindowOpener(QStringLiteral("MainWindow"), [] {
        main4().show();
        main4().raise();
    });
    // Asks only for a main window that is already made: creating one just to empty its list would
    // be pointless.
    setWindowOpener(QStringLiteral("ClearProductList"), [] {
        if (Main4* window = main4IfMade())
            window->clearProductFields();
    });
    setWindowOpener(QStringLiteral("Quit"), [] {
        if (Application* app = Application::instance())
            app->quit();
    });
    setWindowOpener(QStringLiteral("Assistant"), [] { showAssistant(); });
    setAssistantShownSource([] { return assistantIsShown(); });
    setWindowOpener(QStringLiteral("TemplateWizard"), [] { showCustomWiz(); });
    setWindowOpener(QStringLiteral("CustomLogoWin"), [] { showCustomLogoWin(); });
    setWindowOpener(QStringLiteral("ExampleSites"), [] { showExampleSiteWin(); });
    setWindowOpener(QStringLiteral("Help"), [] { showHelpWindow(); });
    setWindowOpener(QStringLiteral("UpdateCheck"), [] { showUpdateWindowAndCheck(); });
    setWindowOpener(QStringLiteral("UpdatePrompt"), [] { showUpdatePrompt(); });
    // Three keys lead to the same form and differ only in the kind they pass.
    setWindowOpener(QStringLiteral("FeedbackFeatureRequest"), [] { showFeedbackWindow(FeedbackKind::FeatureRequest); });
    setWindowOpener(QStringLiteral("FeedbackBugReport"), [] { showFeedbackWindow(FeedbackKind::BugReport); });
    setWindowOpener(QStringLiteral("FeedbackComment"), [] { showFeedbackWindow(FeedbackKind::Comment); });
    setWindowOpener(QStringLiteral("AdHoc"), [] { AdHocWin::showWindow(); });
    setWindowOpener(QStringLiteral("CouponWin"), [] { CouponWin::showWindow(); });
    setWindowOpener(QStringLiteral("DiscountWin"), [] { DiscountWin::showWindow(); });
    setWindowOpener(QStringLiteral("SiteProperties"), [] { Main::showWindow(); });
    setWindowOpener(QStringLiteral("JavaScript"), [] { JavaScriptWin::showWindow(); });
    setWindowOpener(QStringLiteral("watermark"), [] { watermark::showWindow(); });
    // The token editor hands its text over in shoppingcart.tmpEditText, as it does for the main window.
    setTokenTextEditor([](const QString& text, QWidget* parent) {
        // The shared field carries the text both ways: it must be set before run() and read after
        // it. The previous content of the field is overwritten, so a caller cannot keep anything
        // there across this call.
        shoppingcart.tmpEditText = text;
        EditTextWin::run(parent);
        return shoppingcart.tmpEditText;
    });
    setWindowOpener(QStringLiteral("CloseSiteProperties"), [] { Main::closeIfOpen(); });
    // Applies only to an open site properties window; the request is dropped when there is none,
    // and it does not open one.
    setWindowOpener(QStringLiteral("SitePropertiesProcessorNone"), [] {
        if (Main* window = Main::ifOpen())
            window->setProcessorNone();
    });
    setSitePropertiesLogoPreview([](int mode, const QImage& picture) {
        if (Main* window = Main::ifOpen())
            window->setLogoPreview(mode, picture);
    });
    // The return type is spelled out because the two returns have different types. An empty
    // optional means that no window is open, which a caller can tell apart from switches that are
    // all off.
    setSitePropertiesCheckoutSwitches([]() -> std::optional<CheckoutSwitches> {
        if (Main* window = Main::ifOpen())
            return window->checkoutSwitches();
        return std::nullopt;
    });
    installPageAndOrderWindows();
    installMain1Window();
}

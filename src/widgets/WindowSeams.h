#pragma once

#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QMenuBar;
class QWidget;

/**
 * The seams through which the menus, the main window and the other windows reach one another and the project
 * commands. The windows stand side by side on the top floor and never include each other: each call here goes to
 * an opener that the program's wiring (src/Windows.cpp) installs at start-up. A window that is not installed (a
 * test that installs none, a window not made yet) makes its call do nothing.
 */

// Installs the opener of the window named `name`; an empty function removes it.
void setWindowOpener(const QString& name, std::function<void()> open);
// Runs the opener of `name`; false when none is installed.
bool openWindow(const QString& name);

// The application's one menu bar, which the main window shows: made by the source the wiring installs, or none.
void setMenuBarSource(std::function<QMenuBar*()> source);
QMenuBar* applicationMenuBar();

// Project file commands
void applyFactoryDefaults(); // factory values of the application and cart settings
void projectLoadFile(const QString& path); // loads an existing project file as the open project
void projectOpenDocument(const QString& path); // a document opened from the desktop or Open Recent
void projectRestoreDefaults(); // Restore Factory Defaults: empties the products, deletes "main_prefs"
void projectNew(); // New, with its save prompt
void projectSave(); // Save (Save As when the project is untitled), then the recent items
void projectSaveAs(); // Save As chooser and write
void projectLoad(); // Load chooser and load, then the recent items
bool projectSaveAsDefault(); // writes the settings, without products, as "main_prefs"; true when written
void exportProductsCsv(); // Database Dump
void importProductsCsv(); // Database Load

// The application and its main window (openers "MainWindow", "ClearProductList", "Quit")
void showMainWindow(); // shows and raises the main window
void clearProductList(); // deletes the rows of the main window's product list
void quitApplication(); // quits as the Quit item does

// Windows shown by the menus (each opener has the name in quotes)
void openSitePropertiesWindow(); // "SiteProperties": "Cart and HTML options"
void openJavaScriptWindow(); // "JavaScript"
void openPageCaptionsWindow(); // "PageCaptions": "Edit HTML Captions"
void openShippingWindow(); // "Shipping"
void openTemplateWizard(); // "TemplateWizard"
void openExampleSitesWindow(); // "ExampleSites"
void openHelpWindow(); // "Help"
void openAssistant(); // "Assistant"
// Whether the Setup Assistant is shown: the source the wiring installs tells; false while none is installed.
void setAssistantShownSource(std::function<bool()> source);
bool assistantShown();
void openUpdateWindowAndCheck(); // "UpdateCheck": shows the update window and starts the check at once
// The kinds of message the feedback form sends, in the order of its kind menu.
enum class FeedbackKind { FeatureRequest, BugReport, Comment };
// "FeedbackFeatureRequest", "FeedbackBugReport", "FeedbackComment": the feedback form with that kind chosen
void openFeedbackWindow(FeedbackKind kind);

// Windows the main window shows or closes
void closeSitePropertiesWindow(); // "CloseSiteProperties": closes "Format HTML and Cart Options" (New and Load)
void openAdHocWindow(); // "AdHoc": the "Ad hoc cart maker"
void openUpdatePrompt(); // "UpdatePrompt": the start-up "Auto Update" prompt (CheckUpdateWin)

// Windows that the site properties window's buttons show; each opener is installed by its window's issue
void openPayPalWindow(); // "PayPal"
void openFormMailWindow(); // "formMailWin"
void openASPEmailWindow(); // "ASPEmail"
void openPHPEmailWindow(); // "PHPEmail"
void openVeriSignWindow(); // "VeriWin"
void openAuthorizeNetWindow(); // "authWin"
void openECHOWindow(); // "echoWin"
void openPHPPrintWindow(); // "PHPprint"
void openTwoCheckoutWindow(); // "TwoCheckoutWin"
void openGoogleCheckoutWindow(); // "GoogleWin"
void openPayPalProWindow(); // "PayPalProWin"
void openDiscountWindow(); // "DiscountWin"
void openCouponWindow(); // "CouponWin"
void openFormVerificationWindow(); // "winVerify"
void openTaxExemptionWindow(); // "SalesWin"
void openBillingShippingWindow(); // "BSWin"
void openPreprocessingWindow(); // "PreprocessWin"
void openIndexPageTextsWindow(); // "MainIndexWin"
void openButtonThemeWindow(); // "ButtonsWin"
void openWatermarkEditor(); // "watermark"

// The text editor with file and picture tokens (EditTextWin), shown modally over `parent` on a text: the text it
// hands back after "Save & Close", the text as given after "Close" or while no editor is installed.
void setTokenTextEditor(std::function<QString(const QString& text, QWidget* parent)> editor);
QString editTextWithTokens(const QString& text, QWidget* parent);
void openCustomLogoWindow(); // "CustomLogoWin"

// Calls into the site properties window from other windows; each does nothing while that window is not open
// The server print window's Cancel: the processor choice shows "None" (stored only by the site window's Save).
void sitePropertiesProcessorNone(); // "SitePropertiesProcessorNone"
// The custom logo window's Save and Cancel: the logo pop-up shows `mode` (0 Yes, 1 No, 2 Custom) and the preview
// `picture` (a null picture: the built-in badge).
void setSitePropertiesLogoPreview(std::function<void(int mode, const QImage& picture)> show);
void sitePropertiesLogoPreview(int mode, const QImage& picture);
// The billing (0 to 19) and shipping (0 to 8) switches as the open site properties window shows them, for the
// billing and shipping window to show when it opens; nothing while the site properties window is not open.
struct CheckoutSwitches {
    std::array<bool, 20> BI {};
    std::array<bool, 9> SI {};
};
void setSitePropertiesCheckoutSwitches(std::function<std::optional<CheckoutSwitches>()> source);
std::optional<CheckoutSwitches> sitePropertiesCheckoutSwitches();

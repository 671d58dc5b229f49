/*
 * Lets callers ask for windows and services without depending on the code that provides them.
 * Providers hand in callbacks, and plain functions look them up and run them at the moment of the
 * call. Openers share one table keyed by name, while the other callbacks have a slot each, where a
 * later registration replaces the earlier one. Before anything is registered, a request does
 * nothing or returns a neutral answer. The project functions use no callbacks and forward straight
 * to the project code.
 */
#include "widgets/WindowSeams.h"

#include "project/FactoryDefaults.h"
#include "project/ProductCsv.h"
#include "project/ProjectCommands.h"
#include "project/ShopletFile.h"

#include <QHash>

namespace {

// The table is built on the first call, so an opener can be registered even while other static
// objects are still being constructed. The slots below work the same way, and each returns a
// reference so that its setter can assign through it.
QHash<QString, std::function<void()>>& openers()
{
    static QHash<QString, std::function<void()>> table;
    return table;
}

std::function<bool()>& assistantShownSource()
{
    static std::function<bool()> source;
    return source;
}

std::function<void(int, const QImage&)>& logoPreview()
{
    static std::function<void(int, const QImage&)> show;
    return show;
}

std::function<std::optional<CheckoutSwitches>()>& checkoutSwitches()
{
    static std::function<std::optional<CheckoutSwitches>()> source;
    return source;
}

std::function<QString(const QString&, QWidget*)>& tokenTextEditor()
{
    static std::function<QString(const QString&, QWidget*)> editor;
    return editor;
}

std::function<QMenuBar*()>& menuBarSource()
{
    static std::function<QMenuBar*()> source;
    return source;
}

// Drops the result of openWindow, so a name without an opener passes silently. Code that must know
// calls openWindow itself.
void open(const char* name)
{
    openWindow(QString::fromLatin1(name));
}

} // namespace

void setWindowOpener(const QString& name, std::function<void()> open)
{
    // An empty function removes the entry instead of being stored, so the table holds only
    // callable openers and an empty lookup result means the name is not registered.
    if (open)
        openers().insert(name, std::move(open));
    else
        openers().remove(name);
}

bool openWindow(const QString& name)
{
    // A copy, so that an opener may replace itself while it runs.
    const std::function<void()> opener = openers().value(name);
    // Calling an empty std::function would throw, so an unknown name ends here with false.
    if (!opener)
        return false;
    opener();
    return true;
}

void setMenuBarSource(std::function<QMenuBar*()> source)
{
    menuBarSource() = std::move(source);
}

QMenuBar* applicationMenuBar()
{
    // The first pair of parentheses fetches the slot, the second runs the function in it.
    return menuBarSource() ? menuBarSource()() : nullptr;
}

void applyFactoryDefaults()
{
    CreateLoadSettingXMLDefault();
}
void projectLoadFile(const QString& path)
{
    PrefsLoadAllXML1(path);
}
void projectOpenDocument(const QString& path)
{
    // When saveChangesFirst returns false, nothing is opened and the current project stays.
    if (saveChangesFirst())
        openShopletDocument(path);
}
void projectNew()
{
    MenuNewKVR(); // it asks its one question itself
}
void projectSave()
{
    MenuSaveKVR();
}
void projectSaveAs()
{
    PrefsSaveAllXML();
}
void projectLoad()
{
    if (saveChangesFirst())
        MenuLoadKVR();
}
bool projectSaveAsDefault()
{
    return CreatePrefs();
}
void exportProductsCsv()
{
    OptionsDatabaseDump_Action();
}
void importProductsCsv()
{
    OptionsDatabaseLoad_Action();
}
void projectRestoreDefaults()
{
    FileRestoreDefaults_Action();
}

void showMainWindow()
{
    open("MainWindow");
}
void clearProductList()
{
    // The table holds actions as well as windows: this name and "Quit" are looked up just as a
    // window's name is.
    open("ClearProductList");
}
void quitApplication()
{
    open("Quit");
}

void openSitePropertiesWindow()
{
    open("SiteProperties");
}
void openJavaScriptWindow()
{
    open("JavaScript");
}
void openPageCaptionsWindow()
{
    open("PageCaptions");
}
void openShippingWindow()
{
    open("Shipping");
}
void openTemplateWizard()
{
    open("TemplateWizard");
}
void openExampleSitesWindow()
{
    open("ExampleSites");
}
void openHelpWindow()
{
    open("Help");
}
void openAssistant()
{
    open("Assistant");
}
void openUpdateWindowAndCheck()
{
    open("UpdateCheck");
}
void openFeedbackWindow(FeedbackKind kind)
{
    // Each kind has its own table entry, so BugReport runs the opener registered as
    // "FeedbackBugReport" and no kind is passed along.
    switch (kind) {
    case FeedbackKind::FeatureRequest:
        open("FeedbackFeatureRequest");
        break;
    case FeedbackKind::BugReport:
        open("FeedbackBugReport");
        break;
    case FeedbackKind::Comment:
        open("FeedbackComment");
        break;
    }
}

void closeSitePropertiesWindow()
{
    // Closing is also an entry of the table, separate from "SiteProperties", so both names need
    // registering.
    open("CloseSiteProperties");
}
void openAdHocWindow()
{
    open("AdHoc");
}
void openUpdatePrompt()
{
    open("UpdatePrompt");
}

void openPayPalWindow()
{
    open("PayPal");
}
void openFormMailWindow()
{
    // Names are compared with case, so the opener must be registered as exactly "formMailWin".
    open("formMailWin");
}
void openASPEmailWindow()
{
    open("ASPEmail");
}
void openPHPEmailWindow()
{
    open("PHPEmail");
}
void openVeriSignWindow()
{
    open("VeriWin");
}
void openAuthorizeNetWindow()
{
    open("authWin");
}
void openECHOWindow()
{
    open("echoWin");
}
void openPHPPrintWindow()
{
    open("PHPprint");
}
void openTwoCheckoutWindow()
{
    open("TwoCheckoutWin");
}
void openGoogleCheckoutWindow()
{
    open("GoogleWin");
}
void openPayPalProWindow()
{
    open("PayPalProWin");
}
void openDiscountWindow()
{
    open("DiscountWin");
}
void openCouponWindow()
{
    open("CouponWin");
}
void openFormVerificationWindow()
{
    open("winVerify");
}
void openTaxExemptionWindow()
{
    open("SalesWin");
}
void openBillingShippingWindow()
{
    open("BSWin");
}
void openPreprocessingWindow()
{
    open("PreprocessWin");
}
void openIndexPageTextsWindow()
{
    open("MainIndexWin");
}
void openButtonThemeWindow()
{
    open("ButtonsWin");
}
void openWatermarkEditor()
{
    open("watermark");
}
void openCustomLogoWindow()
{
    open("CustomLogoWin");
}
void sitePropertiesProcessorNone()
{
    open("SitePropertiesProcessorNone");
}

void setAssistantShownSource(std::function<bool()> source)
{
    assistantShownSource() = std::move(source);
}
bool assistantShown()
{
    // The slot is tested first, so without a source the answer is false.
    return assistantShownSource() && assistantShownSource()();
}

void setSitePropertiesLogoPreview(std::function<void(int, const QImage&)> show)
{
    logoPreview() = std::move(show);
}
void sitePropertiesLogoPreview(int mode, const QImage& picture)
{
    // Without a registered preview the picture is dropped, not kept for one that registers later.
    if (logoPreview())
        logoPreview()(mode, picture);
}

void setSitePropertiesCheckoutSwitches(std::function<std::optional<CheckoutSwitches>()> source)
{
    checkoutSwitches() = std::move(source);
}
std::optional<CheckoutSwitches> sitePropertiesCheckoutSwitches()
{
    // An empty result means either that no source is registered or that the source itself had no
    // switches to give.
    return checkoutSwitches() ? checkoutSwitches()() : std::nullopt;
}

void setTokenTextEditor(std::function<QString(const QString& text, QWidget* parent)> editor)
{
    tokenTextEditor() = std::move(editor);
}

QString editTextWithTokens(const QString& text, QWidget* parent)
{
    // Without an editor the text comes back unchanged, so a caller can store the result in either
    // case.
    return tokenTextEditor() ? tokenTextEditor()(text, parent) : text;
}

/*
 * Gives the shell plain function names for the project commands and forwards each to the routine
 * that does the work. Paths are passed on unchanged and no state is kept here. The functions
 * return nothing, so a caller cannot learn from them whether a load or save succeeded or was
 * cancelled.
 */
#include "app/Subsystems.h"

#include "mainwindow/Assistant.h"
#include "mainwindow/Main4.h"

#include "project/FactoryDefaults.h"
#include "project/ProductCsv.h"
#include "project/ProjectCommands.h"
#include "project/ShopletFile.h"

// The windows that are not written yet do nothing; each is replaced by the call into its window when it arrives.

void applyFactoryDefaults() { CreateLoadSettingXMLDefault(); }
void projectLoadFile(const QString& path) { PrefsLoadAllXML1(path); }
void projectOpenDocument(const QString& path) { openShopletDocument(path); }
void projectNew() { MenuNewKVR(); }
void projectSave() { MenuSaveKVR(); }
void projectSaveAs() { PrefsSaveAllXML(); }
void projectLoad() { MenuLoadKVR(); }
void projectSaveAsDefault() { CreatePrefs(); }
void exportProductsCsv() { OptionsDatabaseDump_Action(); }
void importProductsCsv() { OptionsDatabaseLoad_Action(); }
void projectRestoreDefaults() { FileRestoreDefaults_Action(); }

void clearProductList()
{
    // Uses the main window only if it has been made; before that there are no rows to delete, and
    // the call does nothing.
    if (Main4* window = main4IfMade())
        window->clearProductFields();
}

void openSitePropertiesWindow() { }
void openJavaScriptWindow() { }
void openPageCaptionsWindow() { }
void openShippingWindow() { }
void openTemplateWizard() { }
void openExampleSitesWindow() { }
void openHelpWindow() { }
void openAssistant() { showAssistant(); }
void openUpdateWindowAndCheck() { }
void openFeedbackWindow() { }

void closeSitePropertiesWindow() {}
void openAdHocWindow() {}
void openUpdatePrompt() {}

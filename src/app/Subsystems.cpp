#include "app/Subsystems.h"

// Each of these is replaced by the call into its window or command when that part of the program is added.

void applyFactoryDefaults() { }
void projectLoadFile(const QString&) { }
void projectNew() { }
void projectSave() { }
void projectSaveAs() { }
void projectLoad() { }
void projectSaveAsDefault() { }
void exportProductsCsv() { }
void importProductsCsv() { }

void clearProductList() { }

void openSitePropertiesWindow() { }
void openJavaScriptWindow() { }
void openPageCaptionsWindow() { }
void openShippingWindow() { }
void openTemplateWizard() { }
void openExampleSitesWindow() { }
void openHelpWindow() { }
void openAssistant() { }
void openUpdateWindowAndCheck() { }
void openFeedbackWindow() { }

void closeSitePropertiesWindow() {}
void openAdHocWindow() {}
void openUpdatePrompt() {}

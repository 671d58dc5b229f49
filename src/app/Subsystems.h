#pragma once

#include <QString>

/**
 * The calls the shell makes into parts of the program that are not written yet: the project file commands, the
 * main window's product list and the windows that the menus show. Each does nothing for now; they are wired to
 * their windows and commands as those arrive.
 */

// Project file commands
void applyFactoryDefaults(); // factory values of the application and cart settings
void projectLoadFile(const QString& path); // loads an existing project file as the open project
void projectOpenDocument(const QString& path); // a document opened from the desktop or Open Recent
void projectRestoreDefaults(); // Restore Factory Defaults: empties the products, deletes "main_prefs"
void projectNew(); // New, with its save prompt
void projectSave(); // Save (Save As when the project is untitled), then the recent items
void projectSaveAs(); // Save As chooser and write
void projectLoad(); // Load chooser and load, then the recent items
void projectSaveAsDefault(); // writes the settings, without products, as "main_prefs"
void exportProductsCsv(); // Database Dump
void importProductsCsv(); // Database Load

// Main window contents
void clearProductList(); // deletes the rows of the main window's product list

// Windows shown by the menus
void openSitePropertiesWindow(); // "Cart and HTML options"
void openJavaScriptWindow();
void openPageCaptionsWindow(); // "Edit HTML Captions"
void openShippingWindow();
void openTemplateWizard();
void openExampleSitesWindow();
void openHelpWindow();
void openAssistant();
void openUpdateWindowAndCheck(); // shows the update window and starts the check at once
void openFeedbackWindow();

// Windows the main window shows or closes
void closeSitePropertiesWindow();               // closes "Format HTML and Cart Options" (toolbar New and Load)
void openAdHocWindow();                          // the "Ad hoc cart maker"
void openUpdatePrompt();                         // the start-up "Auto Update" prompt (CheckUpdateWin)

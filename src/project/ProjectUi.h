#pragma once

#include <QString>

/**
 * What the project file code asks of the windows: the file and folder choosers, the New prompt and the main
 * window's product list and fields. The GUI installs its own; until then (tools, tests) a headless one answers:
 * every chooser is cancelled, the New prompt is answered through notifier().ask, the window calls do nothing.
 * Tests subclass it to answer in advance.
 */
class ProjectUi {
public:
    virtual ~ProjectUi() = default;

    // Open dialog for any file; "" when cancelled.
    virtual QString chooseOpenFile();
    // Save dialog; "" when cancelled. The text filter is the program's "text" file type (Save As only).
    virtual QString chooseSaveFile(
        const QString& title, const QString& prompt, const QString& proposedName, bool textFilter);
    // Folder chooser shown after the missing-image message; "" when cancelled.
    virtual QString chooseImageFolder();
    // The "Make New Shoplet" prompt; true for Yes, false for Cancel.
    virtual bool confirmNewShoplet();

    // Main window: refill the window's product list from the project's products (Main4.ReBuildOrderBox, the list hidden
    // while it fills).
    virtual void refreshProductList() { }
    // Main window: show a product in the name, description, cost and shipping fields.
    virtual void showProductFields(const QString& name, const QString& desc, const QString& cost, const QString& ship)
    {
        (void)name, (void)desc, (void)cost, (void)ship;
    }
    // Main window: select the first row (after the CSV import).
    virtual void selectFirstProduct() { }
    // Main window after New: empty list, no preview, empty product fields and totals.
    virtual void clearProductFields() { }
    // Main window: show the output-folder check mark (Canvas3).
    virtual void showOutputFolderMark() { }
    // Main window: what is typed in the product fields and not yet stored goes into the project's products, so that
    // the question whether to save sees it.
    virtual void storeTypedFields() { }
    // Main window: set up the shipping column for prefs.indship (Main4.SetShipColumn).
    virtual void setShipColumn() { }
    // Closes the site properties window without saving it (after the CSV import).
    virtual void closeSiteProperties() { }
    // Main window: the project was just marked unchanged (loaded, saved, new), so its title shows no unsaved edits.
    virtual void projectMarkedUnchanged() { }
};

// The installed ProjectUi; the headless one until the GUI installs its own.
ProjectUi& projectUi();
// Installs one (not owned); nullptr goes back to the headless one.
void setProjectUi(ProjectUi* ui);

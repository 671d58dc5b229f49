#pragma once

#include <functional>

class QWidget;

/**
 * What the add-products window, the assistant and the folder import ask of the main window. The main window
 * installs it when it is made; until then each call does nothing (or gives nullptr).
 */
struct MainWindowLink {
    // Refills the main window's product list, makes product `index` the current one (Main4.lb), selects its row
    // and shows it in the fields and the preview. -1: the product list is empty, no row is selected.
    std::function<void(int index)> showProduct;
    // Brings the main window to the front.
    std::function<void()> raise;
    // Runs the output-folder chooser exactly as the "Select" button does (pushes "SelectFolderButton").
    std::function<void()> selectOutputFolder;
    // The main window itself, for placing other windows beside it.
    std::function<QWidget*()> window;
    // True while Create builds the site: the build reads the product list, so nothing may add to it meanwhile.
    std::function<bool()> building;
};

// The link in force.
const MainWindowLink& mainWindowLink();
// Installs the main window's link; an empty one goes back to doing nothing.
void setMainWindowLink(const MainWindowLink& link);

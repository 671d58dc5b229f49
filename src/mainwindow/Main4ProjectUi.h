#pragma once

#include "project/ProjectUi.h"

/**
 * What the project commands ask of the windows, answered by the main window and the platform's choosers: the list
 * is refilled and the first product made current after a load, an import or New, the check mark and the shipping
 * column follow a loaded project. The main window installs it while it exists.
 */
class Main4ProjectUi : public ProjectUi {
public:
    QString chooseOpenFile() override;
    QString chooseSaveFile(
        const QString& title, const QString& prompt, const QString& proposedName, bool textFilter) override;
    QString chooseImageFolder() override;
    bool confirmNewShoplet() override;

    void refreshProductList() override;
    void showProductFields(const QString& name, const QString& desc, const QString& cost, const QString& ship) override;
    void selectFirstProduct() override;
    void clearProductFields() override;
    void showOutputFolderMark() override;
    void storeTypedFields() override;
    void setShipColumn() override;
    void closeSiteProperties() override;
    void projectMarkedUnchanged() override;
};

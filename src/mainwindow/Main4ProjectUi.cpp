/*
 * Passes the project commands' requests on: file and folder questions go to the platform's
 * choosers, the New question to the save prompt, and the rest to windows. Calls on the main window
 * first ask main4IfMade() and do nothing when it gives null, so they neither make the window nor
 * depend on it.
 */
#include "mainwindow/Main4ProjectUi.h"

#include "mainwindow/Main4.h"
#include "mainwindow/SavePromptWin.h"
#include "model/FileTypes.h"
#include "model/Prefs.h"
#include "platform/PathCodec.h"
#include "widgets/FileChoosers.h"
#include "widgets/WindowSeams.h"

QString Main4ProjectUi::chooseOpenFile()
{
    return fileChoosers().chooseOpenFile(QString(), QString(), {});
}

QString Main4ProjectUi::chooseSaveFile(
    const QString& title, const QString& prompt, const QString& proposedName, bool textFilter)
{
    (void)prompt;
    // With no text filter asked for, the chooser gets an empty filter list; prompt is not passed
    // on.
    const QStringList filters = textFilter ? FileTypes::nameFilters(QStringLiteral("text")) : QStringList();
    return fileChoosers().chooseSaveFile(title, proposedName, filters);
}

QString Main4ProjectUi::chooseImageFolder()
{
    return fileChoosers().chooseFolder(QString(), QString(), prefs.defaultInFolder);
}

bool Main4ProjectUi::confirmNewShoplet()
{
    // Blocks in the prompt's modal loop until it is answered; true means Yes.
    return SavePromptWin::confirmNewShoplet();
}

void Main4ProjectUi::refreshProductList()
{
    if (Main4* w = main4IfMade()) {
        w->showProjectSettings();
        w->productsReplaced();
    }
}

void Main4ProjectUi::showProductFields(const QString&, const QString&, const QString&, const QString&)
{
    // The products were replaced just before: the first one is already current and shown.
    if (Main4* w = main4IfMade())
        w->firstProductShown();
}

// Ends in the same firstProductShown() as showProductFields, so a command that calls both runs it
// twice.
void Main4ProjectUi::selectFirstProduct()
{
    if (Main4* w = main4IfMade())
        w->firstProductShown();
}

void Main4ProjectUi::clearProductFields()
{
    if (Main4* w = main4IfMade())
        w->clearProductFields();
}

void Main4ProjectUi::showOutputFolderMark()
{
    if (Main4* w = main4IfMade())
        w->showOutputFolder();
}

void Main4ProjectUi::storeTypedFields()
{
    if (Main4* w = main4IfMade())
        w->UpdateOnLostFocus();
}

void Main4ProjectUi::setShipColumn()
{
    if (Main4* w = main4IfMade())
        w->SetShipColumn();
}

void Main4ProjectUi::closeSiteProperties()
{
    closeSitePropertiesWindow();
}

void Main4ProjectUi::projectMarkedUnchanged()
{
    if (Main4* w = main4IfMade())
        w->showProjectChanged();
}

/*
 * Keeps the file entries of a submenu in step with a list of paths. A rebuild drops the old
 * entries and inserts new ones, and an entry tests its file on disk both when it is enabled and
 * when it is chosen. Both go through File(), so a file deleted while the menu is open is not
 * opened.
 */
#include "shell/RecentItemsMenuItem.h"

#include "model/RecentItemsManager.h"
#include "shell/Application.h"

#include <QFileInfo>
#include <QMenu>

RecentItemsMenuItem::RecentItemsMenuItem(const QString& path, QObject* parent)
    : QAction(parent)
    , Alias(path.toUtf8())
{
    setText(QFileInfo(path).fileName());
    connect(this, &QAction::triggered, this, &RecentItemsMenuItem::Event_Action);
}

QString RecentItemsMenuItem::File() const
{
    const QString path = QString::fromUtf8(Alias);
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

void RecentItemsMenuItem::Event_EnableMenu()
{
    const QString file = File();
    if (file.isEmpty()) {
        setEnabled(false); // the caption stays as it was
        return;
    }
    setText(QFileInfo(file).fileName());
    setEnabled(true);
}

bool RecentItemsMenuItem::Event_Action()
{
    const QString file = File();
    if (!file.isEmpty()) {
        if (Application* app = Application::instance())
            app->Event_OpenDocument(file);
    }
    return false;
}

void rebuildRecentItemsMenu(const RecentItemsManager& manager, QMenu& openRecent)
{
    for (QAction* action : openRecent.actions()) {
        if (qobject_cast<RecentItemsMenuItem*>(action)) {
            openRecent.removeAction(action);
            // Deletion waits for the event loop, so an entry whose own triggered signal is still
            // being handled is not destroyed under it.
            action->deleteLater();
        }
    }
    // Inserting each entry before this same action keeps the manager's order: A then B gives A, B,
    // first. With null, insertAction appends.
    QAction* first = openRecent.actions().isEmpty() ? nullptr : openRecent.actions().constFirst();
    for (const QString& path : manager.paths()) {
        auto* entry = new RecentItemsMenuItem(path, &openRecent);
        openRecent.insertAction(first, entry);
        entry->Event_EnableMenu();
    }
}

#pragma once

#include <QAction>
#include <QByteArray>
#include <QString>

class QMenu;
class RecentItemsManager;

/**
 * One entry of the Open Recent submenu. It holds its file's saved reference (the absolute path) and follows the
 * file: each enabling pass captions it with the file's name, or disables it when the file is gone. Choosing it
 * opens the file as a document.
 */
class RecentItemsMenuItem : public QAction {
    Q_OBJECT

public:
    RecentItemsMenuItem(const QString& path, QObject* parent);

    // The entry's file when it still exists, else "".
    QString File() const;
    void Event_EnableMenu();
    // Opens the file as a document; a file that no longer exists does nothing. Gives false, as the menu expects.
    bool Event_Action();

    const QByteArray Alias;
};

// Puts the manager's entries, newest first, at the top of the Open Recent submenu, above its separator and
// "Clear", replacing the entries shown before.
void rebuildRecentItemsMenu(const RecentItemsManager& manager, QMenu& openRecent);

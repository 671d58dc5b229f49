#pragma once

#include <QHash>
#include <QMenuBar>
#include <QString>

#include <functional>

class QAction;
class QMenu;

/**
 * The application's one menu bar: File, Edit, Options, "KVR Design" and Help, built from kMenuRows. Every item is
 * a QAction whose objectName is the item's name; code reaches the items it enables or renames through the
 * accessors below. What an item does is bound to its name with addMenuHandler; the Edit items act on the text
 * field that has the focus. The main window shows this bar; its shortcuts work from every window.
 */
class Menu : public QMenuBar {
    Q_OBJECT

public:
    enum class Kind { Title, Item, Separator, Quit, AppleMenu, OpenRecent, OpenRecentItem };

    struct Row {
        const char* menu; // the name of the menu the item belongs to ("" for a menu title)
        const char* name; // the item's name: objectName and the key of its handler
        const char* caption;
        const char* shortcut; // "Ctrl+N" style, "" for none
        bool autoEnable; // enabled by every enabling pass when a handler is bound
        Kind kind;
    };

    Menu();

    // Binds the handler run when the item is chosen or its shortcut pressed. One handler per name.
    void addMenuHandler(const QString& itemName, std::function<bool()> handler);
    bool hasMenuHandler(const QString& itemName) const { return m_handlers.contains(itemName); }

    // The enabling pass: every item off, then the auto-enabled items that have an action on, then the focused text
    // field's Edit items, the recent entries and the application's items. Runs before a menu opens and before a
    // shortcut is matched.
    void runEnablingPass();

    // The item of that name anywhere in the bar, or nullptr.
    QAction* item(const QString& name) const;
    // The submenu of a menu title or of Open Recent.
    QMenu* submenu(const QString& name) const;

    // What the quit item does; without one it ends the event loop.
    void setQuitHandler(std::function<void()> quit) { m_quit = std::move(quit); }

    // Called during every enabling pass after the built-in rules; the application enables its items here.
    void setEnableMenuItemsHook(std::function<void()> hook) { m_enableHook = std::move(hook); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Untitled1();
    void Untitled2();
    void Untitled3();
    void Untitled4();
    void Untitled5();
    void buildMenu(const char* menuName);
    void runHandler(const QString& itemName);
    void runEditCommand(const QString& itemName);
    void enableEditItems();

    QHash<QString, std::function<bool()>> m_handlers;
    // Every named action of the bar (items, titles, separators), looked up on each key press by the enabling pass.
    QHash<QString, QAction*> m_items;
    std::function<void()> m_enableHook;
    std::function<void()> m_quit;
    bool m_inPass = false;
};

// Every entry of the bar in building order: the menu titles and their items, the Open Recent entries under
// "FileOpenRecent".
extern const Menu::Row kMenuRows[];
extern const int kMenuRowCount;

// The one menu bar, made on first use (the main window shows it and then owns it).
Menu& appMenuBar();

// The items that code reaches by name.
QAction* AppleAbout();
QAction* FileOpenRecent();
QAction* FileSave();
QAction* FileSaveShopletas();
QAction* FileLoad();
QAction* FileSaveasdefaults();
QAction* FileRestoreDefaults();
QAction* OptionsDatabaseLoad();
QAction* EditSelectAll();

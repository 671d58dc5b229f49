#pragma once

#include "widgets/ConItem.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

class QMenu;

/**
 * A pop-up menu kept as a plain tree of entries and made into a QMenu only while it is shown. Open shows it at a
 * point in screen coordinates and reports the chosen entry by the menu that holds it (this menu or one of its
 * submenus) and its index in that menu's Items. The edit fields' Cut, Copy, Paste and Delete menu is one.
 */
class HCMenu {
public:
    explicit HCMenu(const QString& title = QStringLiteral("M"));
    ~HCMenu();

    QList<std::shared_ptr<ConItem>> Items;
    // After a choice: index in Items of the chosen entry, -1 for Help. The entry it names comes up under the pointer.
    int SelectedItem = 0;
    int FontSize = 0; // point size of the menu's entries, 0 for the standard size
    int MousePlacement = 0; // 0 at the point, 1 to its left, 2 above it, 3 left and above
    QString Title;
    bool UseHelp = false; // adds a Help entry captioned HelpString at the end
    QString HelpString = QStringLiteral("Help");

    // Appends an entry captioned text.
    void AddItem(const QString& text);

    // Shows the menu at (x, y) and waits for the choice. Gives the menu that holds the chosen entry (this one or a
    // submenu) with its SelectedItem set when an enabled entry was chosen; this menu with SelectedItem -1 when Help
    // was chosen; nullptr when the menu was dismissed.
    HCMenu* Open(int x, int y);

    // Where the menu's top-left corner goes for a menu of that size opened at the point.
    static QPoint placedAt(const QPoint& point, const QSize& menuSize, int mousePlacement);

    // The menu while it is shown (nullptr otherwise), so tests can choose an entry.
    QMenu* shownMenu() const { return m_shown; }

private:
    // Fills `menu` with the visible entries of this menu and, through their submenus, of the whole tree.
    void fill(QMenu& menu, QList<HCMenu*>& tree);

    QMenu* m_shown = nullptr;
};

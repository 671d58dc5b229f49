#pragma once

#include "app/ConItem.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>

class QMenu;

/**
 * A pop-up menu kept as a plain list of entries and made into a QMenu only while it is shown. Open shows it at a
 * point in screen coordinates and reports the chosen entry by its index in Items. The edit fields' Cut, Copy,
 * Paste and Delete menu is one.
 */
class HCMenu {
public:
    explicit HCMenu(const QString& title = QStringLiteral("M"));
    ~HCMenu();

    QList<std::shared_ptr<ConItem>> Items;
    int SelectedItem = 0; // after a choice: index in Items of the chosen entry; the entry placed at the point
    int FontSize = 0; // point size of the menu's entries, 0 for the standard size
    int MousePlacement = 0; // 0 at the point, 1 to its left, 2 above it, 3 left and above
    QString Title;

    void AddItem(const QString& text);
    void InsertItem(const QString& text, int index);
    void SetAllEnabled(bool enabled);

    // Shows the menu at (x, y) and waits for the choice. Gives this menu with SelectedItem set when an enabled
    // entry was chosen, nullptr when the menu was dismissed.
    HCMenu* Open(int x, int y);

    // Where the menu's top-left corner goes for a menu of that size opened at the point.
    static QPoint placedAt(const QPoint& point, const QSize& menuSize, int mousePlacement);

    // The menu while it is shown (nullptr otherwise), so tests can choose an entry.
    QMenu* shownMenu() const { return m_shown; }

private:
    QMenu* m_shown = nullptr;
};

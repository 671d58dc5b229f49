/*
 * Turns the stored entries into a temporary QMenu for each opening and maps the chosen action back
 * to its entry by index.
 */
#include "app/HCMenu.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QSize>

HCMenu::HCMenu(const QString& title)
    : Title(title)
{
}

HCMenu::~HCMenu() = default;

void HCMenu::AddItem(const QString& text)
{
    Items.append(std::make_shared<ConItem>(text));
}

void HCMenu::InsertItem(const QString& text, int index)
{
    // The index must lie between 0 and the current number of entries.
    Items.insert(index, std::make_shared<ConItem>(text));
}

void HCMenu::SetAllEnabled(bool enabled)
{
    for (auto& entry : Items)
        entry->Enabled = enabled;
}

QPoint HCMenu::placedAt(const QPoint& point, const QSize& menuSize, int mousePlacement)
{
    // For example, a menu 80 wide and 120 high opened at (300, 200) with placement 3 starts at
    // (220, 80).
    QPoint at = point;
    if (mousePlacement == 1 || mousePlacement == 3)
        at.rx() -= menuSize.width();
    if (mousePlacement == 2 || mousePlacement == 3)
        at.ry() -= menuSize.height();
    return at;
}

HCMenu* HCMenu::Open(int x, int y)
{
    QMenu menu;
    menu.setTitle(Title);
    if (FontSize > 0) {
        QFont font = menu.font();
        font.setPointSize(FontSize);
        menu.setFont(font);
    }
    QAction* placed = nullptr;
    for (int i = 0; i < Items.size(); ++i) {
        const ConItem& entry = *Items.at(i);
        if (!entry.Visible)
            continue;
        // An empty text would make a zero-width entry; a blank keeps it visible and choosable.
        QAction* action = menu.addAction(entry.Text.isEmpty() ? QStringLiteral(" ") : entry.Text);
        // Hidden entries get no action, so positions differ: with entry 1 hidden, the second
        // action carries 2.
        action->setData(i);
        action->setEnabled(entry.Enabled);
        if (entry.Checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        if (i == SelectedItem)
            placed = action;
    }
    m_shown = &menu;
    // The entry chosen last comes up under the pointer.
    QAction* chosen = menu.exec(placedAt(QPoint(x, y), menu.sizeHint(), MousePlacement), placed);
    // The menu lives on this call's stack, so the pointer must be cleared before returning.
    m_shown = nullptr;
    if (!chosen || !chosen->isEnabled())
        return nullptr;
    // A dismissed menu returns earlier and keeps the previous selection.
    SelectedItem = chosen->data().toInt();
    return Items.at(SelectedItem)->Enabled ? this : nullptr;
}

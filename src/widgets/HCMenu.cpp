#include "widgets/HCMenu.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QSize>

namespace {
// Where an action of the shown tree comes from: the menu's place in the tree and the entry's index in its Items.
constexpr const char* kMenuIndex = "hcMenuIndex";
constexpr const char* kItemIndex = "hcItemIndex";
constexpr int kHelpEntry = -1;
}

HCMenu::HCMenu(const QString& title)
    : Title(title)
{
}

HCMenu::~HCMenu() = default;

void HCMenu::AddItem(const QString& text)
{
    Items.append(std::make_shared<ConItem>(text));
}

QPoint HCMenu::placedAt(const QPoint& point, const QSize& menuSize, int mousePlacement)
{
    QPoint at = point;
    if (mousePlacement == 1 || mousePlacement == 3)
        at.rx() -= menuSize.width();
    if (mousePlacement == 2 || mousePlacement == 3)
        at.ry() -= menuSize.height();
    return at;
}

void HCMenu::fill(QMenu& menu, QList<HCMenu*>& tree)
{
    const int menuIndex = int(tree.size());
    tree.append(this);
    menu.setTitle(Title);
    if (FontSize > 0) {
        QFont font = menu.font();
        font.setPointSize(FontSize);
        menu.setFont(font);
    }
    for (int i = 0; i < Items.size(); ++i) {
        const ConItem& entry = *Items.at(i);
        if (!entry.Visible)
            continue;
        // An empty text would make a zero-width entry; a blank keeps it visible and choosable.
        const QString text = entry.Text.isEmpty() ? QStringLiteral(" ") : entry.Text;
        QAction* action = nullptr;
        // A submenu that is already part of the tree (a menu naming itself or an ancestor) shows as a plain entry.
        if (entry.Hierarchical && entry.HierMenu && !tree.contains(entry.HierMenu.get())) {
            QMenu* sub = menu.addMenu(text);
            entry.HierMenu->fill(*sub, tree);
            action = sub->menuAction();
        } else {
            action = menu.addAction(text);
        }
        action->setProperty(kMenuIndex, menuIndex);
        action->setProperty(kItemIndex, i);
        action->setEnabled(entry.Enabled);
        if (entry.Checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        QFont font = menu.font();
        if (!entry.Font.isEmpty() && entry.Font.compare(QLatin1String("system"), Qt::CaseInsensitive) != 0)
            font.setFamily(entry.Font);
        font.setBold(entry.Style.contains(QLatin1String("bold"), Qt::CaseInsensitive));
        font.setItalic(entry.Style.contains(QLatin1String("italic"), Qt::CaseInsensitive));
        font.setUnderline(entry.Style.contains(QLatin1String("underline"), Qt::CaseInsensitive));
        if (font != menu.font())
            action->setFont(font);
    }
    if (UseHelp && menuIndex == 0) {
        menu.addSeparator();
        QAction* help = menu.addAction(HelpString);
        help->setProperty(kMenuIndex, 0);
        help->setProperty(kItemIndex, kHelpEntry);
    }
}

HCMenu* HCMenu::Open(int x, int y)
{
    QMenu menu;
    QList<HCMenu*> tree;
    fill(menu, tree);
    QAction* placed = nullptr;
    for (QAction* action : menu.actions()) {
        if (SelectedItem >= 0 && !action->isSeparator() && action->property(kItemIndex).toInt() == SelectedItem)
            placed = action;
    }
    m_shown = &menu;
    // The entry chosen last comes up under the pointer.
    QAction* chosen = menu.exec(placedAt(QPoint(x, y), menu.sizeHint(), MousePlacement), placed);
    m_shown = nullptr;
    if (!chosen || !chosen->isEnabled() || !chosen->property(kMenuIndex).isValid())
        return nullptr;
    HCMenu* owner = tree.value(chosen->property(kMenuIndex).toInt());
    const int index = chosen->property(kItemIndex).toInt();
    if (!owner)
        return nullptr;
    if (index == kHelpEntry) {
        SelectedItem = kHelpEntry;
        return this;
    }
    if (index < 0 || index >= owner->Items.size() || !owner->Items.at(index)->Enabled)
        return nullptr;
    owner->SelectedItem = index;
    return owner;
}

#include "widgets/HCMenu.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <stdexcept>

namespace {

// On each QMenu of a built tree: the number of the menu it was built for.
constexpr const char* kMenuId = "hcMenuId";

// The entry that opens a submenu and was chosen itself. QMenu never reports such an entry as chosen, so the menu
// that saw the choice leaves it here for ShowMenu; only one tree is shown at a time.
QPointer<QAction> g_chosenParent;

// The QMenu of a built menu: besides what QMenu does, a click on or Return at an entry that opens a submenu and
// may be chosen itself (ConItem::HierSelectable) chooses it; pointing at it still opens the submenu.
class TreeMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        m_pressed = rect().contains(at) ? actionAt(at) : nullptr;
        QMenu::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        // Only a click made here counts: the release of the click that opened the menu does not choose.
        const bool clickedHere = m_pressed && rect().contains(at) && actionAt(at) == m_pressed;
        QPointer<QAction> action = m_pressed;
        m_pressed = nullptr;
        QMenu::mouseReleaseEvent(event);
        if (clickedHere && choosableParent(action))
            choose(action);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && choosableParent(activeAction())) {
            choose(activeAction());
            event->accept();
            return;
        }
        QMenu::keyPressEvent(event);
    }

private:
    static bool choosableParent(const QAction* action)
    {
        return action && action->menu() && action->isEnabled() && action->property(ConItem::kChoosableParent).toBool();
    }

    static void choose(QAction* action)
    {
        g_chosenParent = action;
        // Closes the open submenus and the menu the tree was shown from, whose exec then returns.
        for (int open = 0; open < 64; ++open) {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup)
                break;
            popup->close();
        }
    }

    QPointer<QAction> m_pressed;
};

// Reads a menu description of the program's resources; empty when there is none.
QByteArray menuDescription(int id)
{
    QFile file(QStringLiteral(":/menus/%1.menu").arg(id));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

HCMenu::HCMenu()
    : HCMenu(QStringLiteral("M"))
{
}

HCMenu::HCMenu(const QString& title)
    : Title(title)
{
}

HCMenu::~HCMenu()
{
    delete MenuNum;
}

void HCMenu::AddItem(const QString& text)
{
    Items.append(std::make_shared<ConItem>(text));
}

void HCMenu::AddItem(const std::shared_ptr<ConItem>& item)
{
    Items.append(item);
}

void HCMenu::InsertItem(const QString& text, int index)
{
    InsertItem(std::make_shared<ConItem>(text), index);
}

void HCMenu::InsertItem(const std::shared_ptr<ConItem>& item, int index)
{
    if (index < 0 || index > Items.size())
        throw std::out_of_range("menu entry index");
    Items.insert(index, item);
}

void HCMenu::SetAllEnabled(bool enabled)
{
    for (const auto& entry : Items)
        entry->Enabled = enabled;
}

void HCMenu::MakeFontMenu(bool ownFont)
{
    Items.clear();
    for (const QString& family : QFontDatabase::families()) {
        auto entry = std::make_shared<ConItem>(family);
        if (ownFont)
            entry->Font = family;
        Items.append(entry);
    }
}

void HCMenu::MakeMenuFromResource(int id)
{
    QList<int> reading;
    readMenu(id, reading);
}

void HCMenu::readMenu(int id, QList<int>& reading)
{
    QString text = QString::fromUtf8(menuDescription(id));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.isEmpty()) {
        Items.clear();
        return;
    }
    reading.append(id);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    Title = lines.takeFirst();
    for (const QString& line : std::as_const(lines)) {
        if (line.trimmed().isEmpty())
            continue;
        QStringList fields = line.split(QLatin1Char('\t'));
        auto entry = std::make_shared<ConItem>(fields.takeFirst());
        for (const QString& field : std::as_const(fields)) {
            const qsizetype equals = field.indexOf(QLatin1Char('='));
            bool isNumber = false;
            const int number = field.mid(equals + 1).trimmed().toInt(&isNumber);
            if (equals < 0 || !isNumber)
                continue;
            const QString key = field.left(equals).trimmed();
            if (key == QLatin1String("icon")) {
                entry->IconID = number;
            } else if (key == QLatin1String("submenu") && !reading.contains(number)) {
                // A menu that would hold itself, directly or further down, is left out.
                auto sub = std::make_shared<HCMenu>();
                sub->readMenu(number, reading);
                entry->Hierarchical = true;
                entry->HierMenu = sub;
            }
        }
        Items.append(entry);
    }
    reading.removeLast();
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

void HCMenu::MakeMe()
{
    HArray.clear();
    HArray.append(this);
    delete MenuNum;
    MenuNum = new TreeMenu;
    MenuNum->setTitle(Title);
    MenuNum->setProperty(kMenuId, LastMenu);
    if (!SpaceForMark)
        MenuNum->setProperty(ConItem::kNoMarkColumn, true);
    if (FontSize > 0) {
        QFont font = MenuNum->font();
        font.setPointSize(FontSize);
        MenuNum->setFont(font);
    }
    int counter = LastMenu;
    int skipped = 0;
    for (int i = 0; i < Items.size(); ++i) {
        ConItem& entry = *Items.at(i);
        if (!entry.Visible) {
            ++skipped;
            continue;
        }
        entry.Setup(MenuNum, i + 1 - skipped, counter, HArray, UseHelp, LastMenu);
    }
}

void HCMenu::BuildHierOrder(int& counter)
{
    counter += 1;
    LastMenu = counter;
    MakeMe();
    if (!HArray.isEmpty())
        counter = HArray.last()->LastMenu + 1;
}

void HCMenu::AssertMenuItemProperties(HCMenu& source)
{
    if (source.Items.isEmpty() || !MenuNum)
        return;
    // The menus already built stay listed, so that Cleanup still finds them; a submenu built now numbers on past
    // all of them.
    if (HArray.isEmpty())
        HArray.append(this);
    int counter = LastMenu;
    for (const HCMenu* built : std::as_const(HArray))
        counter = std::max(counter, built->LastMenu);
    int skipped = 0;
    for (int i = 0; i < Items.size(); ++i) {
        if (!Items.at(i)->Visible) {
            ++skipped;
            continue;
        }
        if (i < source.Items.size())
            source.Items.at(i)->InhibitNewItem = true;
        Items.at(i)->Setup(MenuNum, i + 1 - skipped, counter, HArray, UseHelp, LastMenu);
    }
}

void HCMenu::Cleanup(int last)
{
    const int end = std::min(last, int(HArray.size()) - 1);
    for (int i = 0; i <= end; ++i) {
        HCMenu* built = HArray.at(i);
        delete built->MenuNum;
        built->MenuNum = nullptr;
        built->LastMenu = kFirstMenuId;
    }
    HArray.clear();
}

void HCMenu::OffsetToVisible(HCMenu& menu)
{
    for (int i = 0; i < menu.Items.size(); ++i) {
        if (!menu.Items.at(i)->Visible)
            ++menu.SelectedItem;
        if (menu.SelectedItem == i)
            break;
    }
}

HCMenu* HCMenu::ShowMenu(int x, int y, QWidget* window)
{
    Q_UNUSED(window)
    if (!MenuNum)
        return nullptr;
    QMenu& menu = *MenuNum;

    // The entry chosen last comes up under the pointer.
    QAction* placed = nullptr;
    if (SelectedItem >= 0 && SelectedItem < Items.size() && Items.at(SelectedItem)->Visible) {
        const auto hiddenBefore = std::count_if(
            Items.cbegin(), Items.cbegin() + SelectedItem, [](const auto& entry) { return !entry->Visible; });
        placed = menu.actions().value(SelectedItem - int(hiddenBefore));
    }

    QAction* separator = nullptr;
    QAction* help = nullptr;
    if (UseHelp) {
        separator = menu.addSeparator();
        help = menu.addAction(QString(HelpString).replace(QLatin1Char('&'), QLatin1String("&&")));
    }

    g_chosenParent = nullptr;
    QAction* chosen = menu.exec(placedAt(QPoint(x, y), menu.sizeHint(), MousePlacement), placed);
    if (!chosen)
        chosen = g_chosenParent;
    g_chosenParent = nullptr;

    HCMenu* result = nullptr;
    if (chosen && chosen == help) {
        SelectedItem = -1;
        result = this;
    } else if (chosen) {
        // The chosen entry's QMenu names the menu of the tree, its place there the shown position.
        const auto* owner = qobject_cast<const QMenu*>(chosen->parent());
        const QVariant id = owner ? owner->property(kMenuId) : QVariant();
        if (id.isValid()) {
            const auto found = std::find_if(
                HArray.cbegin(), HArray.cend(), [&](const HCMenu* built) { return built->LastMenu == id.toInt(); });
            if (found != HArray.cend()) {
                result = *found;
                result->SelectedItem = int(owner->actions().indexOf(chosen));
                OffsetToVisible(*result);
            }
        }
    }
    delete help;
    delete separator;
    return result;
}

HCMenu* HCMenu::Open(int x, int y, QWidget* window)
{
    MakeMe();
    HCMenu* result = ShowMenu(x, y, window);
    Cleanup(int(HArray.size()) - 1);
    if (!result || result->SelectedItem == -1)
        return result;
    const int index = result->SelectedItem;
    const bool enabled = index >= 0 && index < result->Items.size() && result->Items.at(index)->Enabled;
    return enabled ? result : nullptr;
}

#include "widgets/ConItem.h"

#include "widgets/HCMenu.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <algorithm>
#include <limits>

namespace {

// The original icon of an action, kept so that a later build can show it dimmed or whole again.
constexpr const char* kWholeIcon = "conItemWholeIcon";
// Indentation is shown as leading blanks; a level past this adds nothing, so a stray number cannot make a line
// of millions of blanks.
constexpr int kBlanksPerLevel = 4;
constexpr int kMostLevels = 32;

QColor systemTextColour()
{
    if (!QGuiApplication::instance())
        return QColor(Qt::black);
    return QGuiApplication::palette().color(QPalette::Text);
}

bool hasWord(const QString& style, const char* word)
{
    return style.contains(QLatin1String(word), Qt::CaseInsensitive);
}

// True when `font` names a family of its own rather than the menu's ("system" in any case, or nothing).
bool ownFamily(const QString& font)
{
    return !font.isEmpty() && font.compare(QLatin1String("system"), Qt::CaseInsensitive) != 0;
}

// The mark as it is drawn: the check-mark character stands for the check mark glyph.
QString drawnMark(const QString& mark)
{
    QString out = mark;
    out.replace(QChar(ConItem::kCheckMark), QChar(0x2713));
    return out;
}

// A menu's icon made from a mark character, for marks other than the check mark, which the style draws itself.
QIcon markIcon(QChar mark, const QMenu& menu)
{
    const int side = menu.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &menu);
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setFont(menu.font());
    painter.setPen(menu.palette().color(QPalette::Text));
    painter.drawText(picture.rect(), Qt::AlignCenter, QString(mark));
    painter.end();
    return QIcon(picture);
}

QIcon dimmed(const QIcon& icon, const QMenu& menu)
{
    const int side = menu.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &menu);
    const QPixmap faded = icon.pixmap(QSize(side, side), QIcon::Disabled);
    QIcon out;
    for (QIcon::Mode mode : { QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected })
        out.addPixmap(faded, mode);
    return out;
}

struct IconReferences {
    QHash<qint32, QIcon> icons;
    qint32 last = 0;
};

IconReferences& iconReferences()
{
    // Made once and never destroyed, so no icon outlives the application object; the application clears it.
    static IconReferences* references = [] {
        auto* made = new IconReferences;
        qAddPostRoutine([] { iconReferences().icons.clear(); });
        return made;
    }();
    return *references;
}

} // namespace

ConItem::ConItem()
    : Mark(QChar(kCheckMark))
    , FontColor(systemTextColour())
{
}

ConItem::ConItem(const QString& text)
    : ConItem()
{
    Text = text;
}

QImage ConItem::colourIcon(qint32 id)
{
    return QImage(QStringLiteral(":/icons/%1.png").arg(id));
}

qint32 ConItem::iconReference(const QIcon& icon)
{
    IconReferences& refs = iconReferences();
    do {
        refs.last = refs.last < std::numeric_limits<qint32>::max() ? refs.last + 1 : 1;
    } while (refs.icons.contains(refs.last));
    refs.icons.insert(refs.last, icon);
    return refs.last;
}

QIcon ConItem::referencedIcon(qint32 reference)
{
    return iconReferences().icons.value(reference);
}

void ConItem::releaseIconReference(qint32 reference)
{
    iconReferences().icons.remove(reference);
}

QIcon ConItem::icon() const
{
    if (IconID == 0)
        return {};
    if (IconType == 0) {
        // The program's colour icons are numbered above 256.
        const QImage picture = IconID > 256 ? colourIcon(IconID) : QImage();
        return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
    }
    if (IconType == 1)
        return referencedIcon(IconID);
    return {};
}

void ConItem::Setup(QMenu* menu, int position, int& counter, QList<HCMenu*>& menus, bool help, int menuId)
{
    Q_UNUSED(menuId)
    SetupCarbon(menu, position, counter, menus, help);
}

void ConItem::SetupMacOS(QMenu*, int, int&, QList<HCMenu*>&, bool) { }

void ConItem::SetupWin32(QMenu*, int, int&, QList<HCMenu*>&, bool, int) { }

void ConItem::SetupCarbon(QMenu* menu, int position, int& counter, QList<HCMenu*>& menus, bool help)
{
    Q_UNUSED(help)
    int local = counter;
    if (!Visible || !menu)
        return;

    // The text is shown as it is: "&" marks no shortcut and a tab starts no shortcut column.
    QString shown = Text.isEmpty() ? QStringLiteral(" ") : Text;
    shown.replace(QLatin1Char('&'), QLatin1String("&&")).replace(QLatin1Char('\t'), QLatin1Char(' '));
    shown.prepend(QString(std::clamp(IndentLevel, 0, kMostLevels) * kBlanksPerLevel, QLatin1Char(' ')));

    QAction* action = nullptr;
    if (!InhibitNewItem) {
        action = menu->addAction(shown);
    } else {
        InhibitNewItem = false;
        action = menu->actions().value(position - 1);
        if (action)
            action->setText(shown);
    }

    if (action) {
        // A menu without room for marks shows none.
        if (Checked && !menu->property(kNoMarkColumn).toBool()) {
            action->setCheckable(true);
            action->setChecked(true);
            const QChar mark = Mark.isEmpty() ? QChar(kCheckMark) : Mark.at(0);
            if (mark != QChar(kCheckMark))
                action->setIcon(markIcon(mark, *menu));
        }
        const QIcon own = icon();
        if (!own.isNull()) {
            action->setProperty(kWholeIcon, QVariant::fromValue(own));
            action->setIcon(own);
        }

        QFont font = action->font();
        bool styled = false;
        const std::pair<const char*, void (QFont::*)(bool)> words[]
            = { { "bold", &QFont::setBold }, { "italic", &QFont::setItalic }, { "underline", &QFont::setUnderline } };
        for (const auto& [word, set] : words) {
            if (hasWord(Style, word)) {
                (font.*set)(true);
                styled = true;
            }
        }
        if (ownFamily(Font)) {
            // An unknown family is passed on as it is; the font machinery picks the nearest it has.
            font.setFamily(Font);
            styled = true;
        }
        if (styled)
            action->setFont(font);

        if (!Enabled)
            action->setEnabled(false);

        const QIcon whole = action->property(kWholeIcon).value<QIcon>();
        if (!whole.isNull())
            action->setIcon(!IconEnabled && IconID != 0 ? dimmed(whole, *menu) : whole);
    }

    // A submenu already built in this tree (the entry's own menu or one above it) shows as a plain entry instead
    // of opening without end.
    if (Hierarchical && HierMenu && !HierMenu->MenuNum) {
        HierMenu->BuildHierOrder(local);
        menus.append(HierMenu->HArray);
        HierMenu->HArray.clear();
        if (action) {
            action->setMenu(HierMenu->MenuNum);
            if (HierSelectable)
                action->setProperty(kChoosableParent, true);
        }
    }
    counter = local;
}

void ConItem::DrawInto(QPainter& g, int left, int top, int textSize, bool markColumn, bool enabled) const
{
    const int height = g.device() ? g.device()->height() : 0;
    g.save();

    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (textSize > 0)
        system.setPointSize(textSize);
    const QColor systemText = systemTextColour();
    g.setFont(system);
    g.setPen(systemText);
    const QString mark = drawnMark(Mark);
    const int markWidth = markColumn ? int(g.fontMetrics().horizontalAdvance(mark) + 5) : 0;

    // A disabled entry is drawn in a lighter shade of its colour; a channel stops at white.
    const QColor colour = enabled ? FontColor
                                  : QColor(std::min(FontColor.red() + 120, 255), std::min(FontColor.green() + 120, 255),
                                      std::min(FontColor.blue() + 120, 255));
    const int baseline = int(height / 1.4 + top);

    QImage picture;
    if (IconType == 1) {
        const QIcon referenced = referencedIcon(IconID);
        if (!referenced.isNull()) {
            const QList<QSize> sizes = referenced.availableSizes();
            picture = referenced.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.first()).toImage();
        }
    } else if (IconType == 0 && IconID > 256) {
        picture = colourIcon(IconID);
    }

    if (markColumn && Checked)
        g.drawText(QPoint(left, baseline), mark);

    int textLeft = left + markWidth;
    if (!picture.isNull()) {
        const int pictureTop = int(height / 2.0 - picture.height() / 2.0 + top);
        g.drawImage(QPoint(left + markWidth, pictureTop), picture);
        textLeft += picture.width() + 5;
    }

    QFont font = system;
    if (ownFamily(Font))
        font.setFamily(Font);
    font.setBold(hasWord(Style, "bold"));
    font.setItalic(hasWord(Style, "italic"));
    font.setUnderline(hasWord(Style, "underline"));
    g.setFont(font);
    g.setPen(colour);
    g.drawText(QPoint(textLeft, baseline), Text);

    g.restore();
}

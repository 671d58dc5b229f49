#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>

class HCMenu;
class QMenu;
class QPainter;

/**
 * One entry of a contextual menu (HCMenu): what it shows and whether it can be chosen. Its menu builds it into a
 * QMenu each time the menu opens (Setup); an entry knows nothing of being chosen.
 *
 * Icons. With IconType 0, IconID names one of the program's own colour icons, numbered above 256: the picture
 * ":/icons/<IconID>.png" in the built-in resources. With IconType 1, IconID holds an icon reference, a number that
 * iconReference() hands out for a QIcon, because a 32-bit entry property cannot hold the icon itself. Any other
 * IconType shows no icon.
 */
class ConItem {
public:
    // Properties this entry leaves on what it builds, for the menu that shows it.
    static constexpr const char* kChoosableParent = "conItemChoosableParent"; // on an action: HierSelectable
    static constexpr const char* kNoMarkColumn = "conItemNoMarkColumn"; // on a QMenu: it shows no marks
    // The check mark as a mark character, and what is drawn for it.
    static constexpr char16_t kCheckMark = 18;

    ConItem();
    explicit ConItem(const QString& text);

    QString Text;
    bool Checked = false; // the entry shows its mark
    QString Mark; // the mark shown when Checked: its first character; the check mark by default
    bool Enabled = true;
    bool Hierarchical = false; // opens HierMenu as its submenu (both must be set)
    std::shared_ptr<HCMenu> HierMenu;
    qint32 IconID = 0; // 0: no icon; see above for what the number means
    QString Font; // font family of the entry; empty or "system" (any case) keeps the menu's font
    bool Visible = true; // an invisible entry is left out of the shown menu
    // Style words found anywhere, in any case: "bold", "italic" and "underline" are shown; "outline" and "shadow"
    // have no form in this platform's menus.
    QString Style;
    QColor FontColor; // the text colour for DrawInto only; the system's text colour when the entry is made
    bool IconEnabled = true; // false shows the icon dimmed
    qint32 IndentLevel = 0; // each level sets the text in by four blanks
    qint32 IconType = 0;
    bool HierSelectable = false; // the entry that opens a submenu can be chosen itself
    // Set by the menu before it builds the entry into the item already at its position instead of a new one;
    // that build clears it.
    bool InhibitNewItem = false;

    /**
     * Builds the entry into `menu` as its item at the 1-based `position`: appends a new action, or with
     * InhibitNewItem rewrites the text of the one already there. A build only adds to an item: it never takes back
     * a mark, dimming, style, font or submenu that the item already has. A submenu takes its menu number from
     * `counter` (advanced past every number its tree used), is built, and it and all its own submenus are appended
     * to `menus`. An invisible entry builds nothing. `help` and `menuId` are the owning menu's and are not used.
     */
    void Setup(QMenu* menu, int position, int& counter, QList<HCMenu*>& menus, bool help, int menuId);

    // The build Setup carries out, with its first five arguments: the one build there is, on Qt's menus.
    void SetupCarbon(QMenu* menu, int position, int& counter, QList<HCMenu*>& menus, bool help);
    // The builds of the other menu systems, kept for the callers written against them: both do nothing.
    void SetupMacOS(QMenu* menu, int position, int& counter, QList<HCMenu*>& menus, bool help);
    void SetupWin32(QMenu* menu, int position, int& counter, QList<HCMenu*>& menus, bool help, int menuId);

    /**
     * Draws the entry into `g` the way a menu of our own would show it: the mark (when `markColumn` is reserved and
     * the entry is checked) in the system font and text colour, then the icon, then the text in FontColor, or in a
     * lighter shade of it when `enabled` is false, in Font and the style words' bold, italic and underline. The
     * baseline sits at the device's height / 1.4 below `top`.
     */
    void DrawInto(QPainter& g, int left, int top, int textSize, bool markColumn, bool enabled) const;

    // The icon the entry shows by IconID and IconType, a null icon when it has none.
    QIcon icon() const;

    // One of the program's colour icons by number (":/icons/<id>.png"); a null image when there is none.
    static QImage colourIcon(qint32 id);
    // A number standing for `icon`, for IconID with IconType 1; never 0. The icon is kept until it is released.
    static qint32 iconReference(const QIcon& icon);
    static QIcon referencedIcon(qint32 reference);
    static void releaseIconReference(qint32 reference);
};

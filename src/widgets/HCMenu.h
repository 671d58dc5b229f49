#pragma once

#include "widgets/ConItem.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVariant>

#include <memory>

class QMenu;
class QWidget;

/**
 * A pop-up menu kept as a plain tree of entries and made into QMenus only while it is shown. Open builds the tree
 * (MakeMe), shows it at a point in screen coordinates and waits for the choice (ShowMenu), and deletes every QMenu
 * again (Cleanup); it reports the chosen entry by the menu that holds it (this menu or one of its submenus) and its
 * index in that menu's Items. The edit fields' Cut, Copy, Paste and Delete menu is one.
 *
 * While a tree is built each of its menus has a number of its own (LastMenu): the root keeps its own (1000 unless
 * set), the submenus count on from it in the order they are met, depth first. The number of the QMenu that holds
 * the chosen action finds the menu of the tree it belongs to.
 *
 * Menus described in the program's resources: this platform has no menu resources, so a menu is a text file of our
 * own, ":/menus/<id>.menu" among the built-in resources, in UTF-8. Its first line is the title; every further line
 * that is not blank is one entry: its text, then, each after a tab, "icon=<n>" (the entry's IconID, one of the
 * program's colour icons) and "submenu=<id>" (the entry opens the menu described under that number). Lines may end
 * in CR, LF or CR LF; anything else on a line is not read.
 */
class HCMenu {
public:
    static constexpr int kFirstMenuId = 1000;

    // With no title the menu is titled "M".
    HCMenu();
    explicit HCMenu(const QString& title);
    ~HCMenu();
    HCMenu(const HCMenu&) = delete;
    HCMenu& operator=(const HCMenu&) = delete;

    QList<std::shared_ptr<ConItem>> Items; // in display order; invisible entries stay in the list
    qint32 LastMenu = kFirstMenuId; // this menu's number in the built tree; back to 1000 after Cleanup
    QMenu* MenuNum = nullptr; // this menu's QMenu from MakeMe until Cleanup
    // After a choice: index in Items of the chosen entry, -1 for Help. The entry it names comes up under the pointer.
    int SelectedItem = 0;
    // While the tree is built: this menu, then every submenu of the tree, each before its own submenus.
    QList<HCMenu*> HArray;
    bool UseHelp = false; // adds a Help entry captioned HelpString at the end
    QString HelpString = QStringLiteral("Help");
    int FontSize = 0; // point size of the menu's entries, 0 for the standard size
    QVariant UserData; // the caller's own; the menu never reads or sets it
    // false: the menu shows no marks. (Qt's menus keep one column for marks and icons whatever this says, so the
    // marks are what goes.)
    bool SpaceForMark = true;
    qint32 DefaultItem = -1; // kept for the caller; the menu does not read it
    QString Title;
    int MousePlacement = 0; // 0 at the point, 1 to its left, 2 above it, 3 left and above

    // Builds the tree, shows it at (x, y) and waits for the choice, then deletes what was built. Gives the menu
    // that holds the chosen entry (this one or a submenu) with its SelectedItem set when an enabled entry was
    // chosen; this menu with SelectedItem -1 when Help was chosen; nullptr when the menu was dismissed or the
    // entry chosen is disabled. The window has no effect.
    HCMenu* Open(int x, int y, QWidget* window = nullptr);

    // Builds this menu as a submenu of a tree: takes the number after `counter`, builds itself and its submenus,
    // and leaves `counter` past every number they took.
    void BuildHierOrder(int& counter);
    // Makes this menu's QMenu and, through the entries, those of its submenus; HArray then lists them all.
    void MakeMe();
    // Deletes the QMenus of HArray's menus 0 to `last` and empties HArray; the entries and choices stay.
    void Cleanup(int last);
    // Turns menu.SelectedItem from a position among the shown entries into an index of menu.Items.
    static void OffsetToVisible(HCMenu& menu);
    // Shows the built menu at (x, y) and waits for the choice; gives what Open gives, without looking at whether
    // the chosen entry is enabled. The window has no effect.
    HCMenu* ShowMenu(int x, int y, QWidget* window = nullptr);

    // Replaces Items by one entry per installed font family, in the order the font database lists them; with
    // `ownFont` each entry is shown in its own font.
    void MakeFontMenu(bool ownFont);
    void SetAllEnabled(bool enabled); // the entries of this menu, not of its submenus
    // Builds this menu's visible entries again into the built QMenu; for each, the entry at the same index of
    // `source` is first marked to build into its existing item. With the menu itself as `source` every item is
    // rewritten in place. Nothing happens when `source` has no entries or nothing is built.
    void AssertMenuItemProperties(HCMenu& source);
    // Fills Title and Items from the menu described under `id` (see above): the entries follow those already in
    // Items; a missing or empty description only empties Items. A submenu that would contain itself is left out.
    void MakeMenuFromResource(int id);

    // Appends an entry captioned text, or the given entry, which the caller and the menu then share.
    void AddItem(const QString& text);
    void AddItem(const std::shared_ptr<ConItem>& item);
    // Inserts at the 0-based index; later entries move up by one. An index outside 0..Items.size() throws
    // std::out_of_range.
    void InsertItem(const QString& text, int index);
    void InsertItem(const std::shared_ptr<ConItem>& item, int index);

    // Where the menu's top-left corner goes for a menu of that size opened at the point.
    static QPoint placedAt(const QPoint& point, const QSize& menuSize, int mousePlacement);

private:
    void readMenu(int id, QList<int>& reading);
};

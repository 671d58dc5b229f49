/*
 * Builds the program's menu bar from one table, kMenuRows, and keeps its items enabled or disabled
 * to suit the moment. Each title's menu is built by a walk over the table, and the items are then
 * found by name. Choosing an item runs the handler added under its name, except for Quit and the
 * Edit items, which the constructor wires itself. runEnablingPass sets the states afresh when a
 * handler is added, when a menu opens and before a key is matched to a shortcut, so a state set
 * elsewhere lasts only until the next pass.
 */
#include "shell/Menu.h"

#include "shell/RecentItemsMenuItem.h"
#include "widgets/EditSelectAllField.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <iterator>

using Kind = Menu::Kind;

// The columns are the parent menu, the item's own name, caption, shortcut, the autoEnable flag and
// the kind. Row order is menu order, and a title or the Open Recent row must stand before the rows
// that name it as parent. Names must be unique, because items and handlers are found by them. An
// item whose flag is false is switched off by the table step of each pass and needs a later step
// to turn it on: enableEditItems for the Edit items, the application's hook for FileSave and its
// like.
const Menu::Row kMenuRows[] = {
    { "", "UntitledMenu6", "File", "", false, Kind::Title },
    { "UntitledMenu6", "FileNew", "&New Shoplet file", "Ctrl+N", true, Kind::Item },
    { "UntitledMenu6", "FileSave", "&Save Shoplet file", "Ctrl+S", false, Kind::Item },
    { "UntitledMenu6", "FileSaveShopletas", "Save Shoplet as...", "", false, Kind::Item },
    { "UntitledMenu6", "FileLoad", "&Load Shoplet file ...", "Ctrl+L", false, Kind::Item },
    { "UntitledMenu6", "FileOpenRecent", "Open Recent", "", false, Kind::OpenRecent },
    { "FileOpenRecent", "UntitledMenu9", "-", "", true, Kind::Separator },
    { "FileOpenRecent", "OpenRecentClear", "Clear", "", true, Kind::OpenRecentItem },
    { "UntitledMenu6", "UntitledMenu8", "-", "", false, Kind::Separator },
    { "UntitledMenu6", "FileSaveasdefaults", "Save as default Shoplet", "", false, Kind::Item },
    { "UntitledMenu6", "FileRestoreDefaults", "&Restore Factory Defaults", "", true, Kind::Item },
    { "UntitledMenu6", "UntitledMenu7", "-", "", false, Kind::Separator },
    { "UntitledMenu6", "FileQuit", "Quit", "Ctrl+Q", true, Kind::Quit },

    { "", "UntitledMenu4", "Edit", "", false, Kind::Title },
    { "UntitledMenu4", "EditUndo", "Undo", "Ctrl+Z", false, Kind::Item },
    { "UntitledMenu4", "UntitledMenu5", "-", "", false, Kind::Separator },
    { "UntitledMenu4", "EditCut", "Cut", "Ctrl+X", false, Kind::Item },
    { "UntitledMenu4", "EditCopy", "&Copy", "Ctrl+C", false, Kind::Item },
    { "UntitledMenu4", "EditPaste", "Paste", "Ctrl+V", false, Kind::Item },
    { "UntitledMenu4", "EditClear", "Clear", "", false, Kind::Item },
    { "UntitledMenu4", "EditSelectAll", "Select All", "Ctrl+A", false, Kind::Item },

    { "", "UntitledMenu3", "Options", "", false, Kind::Title },
    { "UntitledMenu3", "OptionsDatabaseDump", "Database Dump-Excel export", "", true, Kind::Item },
    { "UntitledMenu3", "OptionsDatabaseLoad", "Database Load-Excel import", "", false, Kind::Item },
    { "UntitledMenu3", "OptionsEditHTMLCaptions", "Edit HTML Captions", "Ctrl+6", true, Kind::Item },
    { "UntitledMenu3", "OptionsPagePoperties", "Cart and HTML options", "Ctrl+7", true, Kind::Item },
    { "UntitledMenu3", "OptionsJavascriptOptions", "Javascript Options", "Ctrl+8", true, Kind::Item },
    { "UntitledMenu3", "OptionsExportOptions", "Shipping Options", "Ctrl+9", true, Kind::Item },
    { "UntitledMenu3", "OptionsTemplateWizard", "Template Wizard", "", true, Kind::Item },
    { "UntitledMenu3", "OptionsLoadExampleSites", "Load Example Sites", "", true, Kind::Item },

    { "", "KVR", "KVR Design", "", false, Kind::Title },
    { "KVR", "KVRHome", "&Visit us Online", "", true, Kind::Item },
    { "KVR", "KVRSupport", "&Online Support", "", true, Kind::Item },
    { "KVR", "KVRDownloads", "&Updates and Downloads", "", true, Kind::Item },

    { "", "UntitledMenu0", "Help", "", false, Kind::Title },
    { "UntitledMenu0", "HelpHelp", "Help", "Ctrl+?", true, Kind::Item },
    { "UntitledMenu0", "HelpViewReadme", "Open Readme", "", true, Kind::Item },
    { "UntitledMenu0", "HelpAssistant", "Assistant", "", true, Kind::Item },
    { "UntitledMenu0", "UntitledMenu2", "-", "", false, Kind::Separator },
    { "UntitledMenu0", "HelpRequestnewfeature", "Request new feature", "", true, Kind::Item },
    { "UntitledMenu0", "HelpSendComment", "Send Comment", "", true, Kind::Item },
    { "UntitledMenu0", "HelpSendbugreport", "Send bug report", "", true, Kind::Item },
    { "UntitledMenu0", "UntitledMenu1", "-", "", true, Kind::Separator },
    { "UntitledMenu0", "HelpCheckforUpdates", "Check for Updates", "", true, Kind::Item },
    // On this platform the About item stays where it was appended: last in Help.
    { "UntitledMenu0", "AppleAbout", "&About Kestrix Pelvane ...", "", true, Kind::AppleMenu },
};
const int kMenuRowCount = int(std::size(kMenuRows));

namespace {
// Each name must also be a row of kMenuRows, since the constructor connects the item it finds
// under it.
const char* const kEditItems[] = { "EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll" };

// The static sits inside a function so that it is made at first use. The QPointer turns null if
// the bar is deleted, for example along with a window that owns it.
QPointer<Menu>& instance()
{
    static QPointer<Menu> menu;
    return menu;
}
}

Menu& appMenuBar()
{
    // A bar made here starts with no application handlers, quit handler or hook; these belong to
    // the Menu object and have to be set on the new one.
    if (!instance())
        instance() = new Menu;
    return *instance();
}

Menu::Menu()
{
    setObjectName(QStringLiteral("Menu"));
    // The order of these calls is the order of the titles from left to right: File, Edit, Options,
    // KVR Design, Help. The items must exist before they are connected below.
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
    Untitled5();

    // The Edit items act on the focused text field; they need no handler of the application.
    for (const char* name : kEditItems) {
        const QString itemName = QString::fromLatin1(name);
        // buildMenu has connected these items to runHandler too, but that does nothing as long as
        // no handler is added under their names.
        connect(item(itemName), &QAction::triggered, this, [this, itemName] { runEditCommand(itemName); });
    }
    // Application sets m_quit so that Quit can first offer to save changes; without it the event
    // loop is simply ended.
    connect(item(QStringLiteral("FileQuit")), &QAction::triggered, this, [this] {
        if (m_quit)
            m_quit();
        else
            QCoreApplication::quit();
    });

    // Shortcuts are matched against enabled items only: run the enabling pass first.
    qApp->installEventFilter(this);
    runEnablingPass();
}

void Menu::Untitled1()
{
    buildMenu("UntitledMenu6");
}

void Menu::Untitled2()
{
    buildMenu("UntitledMenu4");
}

void Menu::Untitled3()
{
    buildMenu("UntitledMenu3");
}

void Menu::Untitled4()
{
    buildMenu("KVR");
}

void Menu::Untitled5()
{
    buildMenu("UntitledMenu0");
}

// Makes the menu of one title row and fills it with the rows that name it as parent. The whole
// table is walked for each title, and rows of other menus are passed over.
void Menu::buildMenu(const char* menuName)
{
    for (const Row& row : kMenuRows) {
        const QString name = QString::fromLatin1(row.name);
        const QString caption = QString::fromUtf8(row.caption);
        if (row.kind == Kind::Title) {
            if (qstrcmp(row.name, menuName) != 0)
                continue;
            QMenu* menu = addMenu(caption);
            // The suffix is what submenu() appends when it looks a menu up: the menu is
            // "UntitledMenu6Menu" while its action keeps the plain name "UntitledMenu6".
            menu->setObjectName(name + QStringLiteral("Menu"));
            menu->menuAction()->setObjectName(name);
            m_items.insert(name, menu->menuAction());
            connect(menu, &QMenu::aboutToShow, this, &Menu::runEnablingPass);
            continue;
        }
        const bool inThisMenu = qstrcmp(row.menu, menuName) == 0;
        // FileOpenRecent is not a title and has no walk of its own, so its rows are taken in with
        // the File menu. OpenRecentClear, for instance, is added in the walk for "UntitledMenu6",
        // after the FileOpenRecent row has made the submenu.
        const bool inItsRecent = qstrcmp(row.menu, "FileOpenRecent") == 0 && qstrcmp(menuName, "UntitledMenu6") == 0;
        if (!inThisMenu && !inItsRecent)
            continue;
        // The parent is used without a null check, which is why its row has to come earlier in the
        // table.
        QMenu* parent = submenu(QString::fromLatin1(row.menu));
        QAction* action = nullptr;
        if (row.kind == Kind::Separator) {
            action = parent->addSeparator();
        } else if (row.kind == Kind::OpenRecent) {
            QMenu* recent = parent->addMenu(caption);
            recent->setObjectName(name + QStringLiteral("Menu"));
            connect(recent, &QMenu::aboutToShow, this, &Menu::runEnablingPass);
            action = recent->menuAction();
        } else {
            action = parent->addAction(caption);
            // An empty shortcut text means that the item has none.
            if (*row.shortcut) {
                action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
                action->setShortcutContext(Qt::ApplicationShortcut); // from every window, as a global bar does
            }
            // On macOS the Quit and About roles move an item into the application menu. NoRole
            // keeps Qt from guessing a role out of the caption, as it would by default.
            if (row.kind == Kind::Quit)
                action->setMenuRole(QAction::QuitRole);
            else if (row.kind == Kind::AppleMenu)
                action->setMenuRole(QAction::AboutRole);
            else
                action->setMenuRole(QAction::NoRole);
            // The handler is looked up by name when the item is chosen, so the bar can be built
            // before any handler is added.
            const QString itemName = name;
            if (row.kind != Kind::Quit)
                connect(action, &QAction::triggered, this, [this, itemName] { runHandler(itemName); });
        }
        action->setObjectName(name);
        action->setProperty("autoEnable", row.autoEnable);
        m_items.insert(name, action);
    }
}

QAction* Menu::item(const QString& name) const
{
    // Null for a name that is not in the table.
    return m_items.value(name);
}

QMenu* Menu::submenu(const QString& name) const
{
    // findChild searches nested children as well, so it also finds the Open Recent menu inside
    // File. A name without a menu gives null.
    return findChild<QMenu*>(name + QStringLiteral("Menu"));
}

void Menu::addMenuHandler(const QString& itemName, std::function<bool()> handler)
{
    // A second handler for the same name replaces the first. The pass that follows enables the
    // item at once if its autoEnable flag is set, so FileNew comes on here.
    m_handlers.insert(itemName, std::move(handler));
    runEnablingPass();
}

void Menu::runHandler(const QString& itemName)
{
    // An item without a handler does nothing, and the handler's result is not used.
    const auto it = m_handlers.constFind(itemName);
    if (it != m_handlers.constEnd())
        (*it)();
}

// Works in layers, the later winning: the table's flags, the Edit items, the recent entries, then
// the application's hook. FileSave shows why the order matters: its flag is false, so the loop
// disables it, and the hook then enables it again. With the hook first, the item would end up
// disabled.
void Menu::runEnablingPass()
{
    // Code called from within a pass, such as the hook, may lead back here; the flag stops it from
    // starting a second pass inside the first.
    if (m_inPass)
        return;
    m_inPass = true;
    for (const Row& row : kMenuRows) {
        QAction* action = item(QString::fromLatin1(row.name));
        if (!action || row.kind == Kind::Title || row.kind == Kind::Separator)
            continue;
        // Quit counts as having an action because the constructor connects it directly and
        // m_handlers has no entry for it.
        const bool hasAction = row.kind == Kind::Quit || m_handlers.contains(action->objectName());
        // The Open Recent item only holds its submenu, which always holds Clear.
        action->setEnabled(row.kind == Kind::OpenRecent || (row.autoEnable && hasAction));
    }
    enableEditItems();
    if (QMenu* recent = submenu(QStringLiteral("FileOpenRecent"))) {
        for (QAction* a : recent->actions()) {
            // The submenu also holds the plain separator and Clear actions, which the cast passes
            // over; Clear keeps the state the table gave it.
            if (auto* entry = qobject_cast<RecentItemsMenuItem*>(a))
                entry->Event_EnableMenu();
        }
    }
    if (m_enableHook)
        m_enableHook();
    m_inPass = false;
}

// Only turns on what the focused field allows and relies on the loop in runEnablingPass having
// just switched the Edit items off. It must therefore run after that loop.
void Menu::enableEditItems()
{
    QWidget* focus = QApplication::focusWidget();
    // Select All depends on the SelectAllEditor interface and not on the widget's class, so it is
    // settled before the class tests below. Without a focused widget the cast gives null.
    if (auto* field = dynamic_cast<SelectAllEditor*>(focus); field && field->Event_EnableMenuItems())
        item(QStringLiteral("EditSelectAll"))->setEnabled(true);

    const bool hasClipText = [] {
        // The clipboard may have no data object at all, hence the null test.
        const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
        return clip && clip->hasText();
    }();
    bool undo = false;
    bool selection = false;
    bool editable = false;
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        // A read-only field still allows Copy: with text selected in it, Copy is on while Undo,
        // Cut, Paste and Clear stay off.
        undo = line->isUndoAvailable() && !line->isReadOnly();
        selection = line->hasSelectedText();
        editable = !line->isReadOnly();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
        undo = plain->document()->isUndoAvailable() && !plain->isReadOnly();
        selection = plain->textCursor().hasSelection();
        editable = !plain->isReadOnly();
    } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
        undo = rich->document()->isUndoAvailable() && !rich->isReadOnly();
        selection = rich->textCursor().hasSelection();
        editable = !rich->isReadOnly();
    } else {
        // The focus is not on one of these text fields, so the other Edit items stay off; Select
        // All keeps what was decided above.
        return;
    }
    item(QStringLiteral("EditUndo"))->setEnabled(undo);
    item(QStringLiteral("EditCut"))->setEnabled(selection && editable);
    item(QStringLiteral("EditCopy"))->setEnabled(selection);
    item(QStringLiteral("EditPaste"))->setEnabled(hasClipText && editable);
    item(QStringLiteral("EditClear"))->setEnabled(selection && editable);
}

// Works on the field that has the focus when the command is chosen. A focused widget of another
// kind, or none, makes the command do nothing.
void Menu::runEditCommand(const QString& itemName)
{
    QWidget* focus = QApplication::focusWidget();
    if (itemName == QLatin1String("EditSelectAll")) {
        if (auto* field = dynamic_cast<SelectAllEditor*>(focus))
            field->EditSelectAll_Action();
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        if (itemName == QLatin1String("EditUndo"))
            line->undo();
        else if (itemName == QLatin1String("EditCut"))
            line->cut();
        else if (itemName == QLatin1String("EditCopy"))
            line->copy();
        else if (itemName == QLatin1String("EditPaste"))
            line->paste();
        else if (itemName == QLatin1String("EditClear"))
            line->del();
        return;
    }
    // QPlainTextEdit and QTextEdit do not share a base class with these functions, only their
    // names, so a generic lambda serves both. For Clear, textCursor() gives a copy of the cursor,
    // but removing its selection changes the document itself.
    auto apply = [&](auto* edit) {
        if (itemName == QLatin1String("EditUndo"))
            edit->undo();
        else if (itemName == QLatin1String("EditCut"))
            edit->cut();
        else if (itemName == QLatin1String("EditCopy"))
            edit->copy();
        else if (itemName == QLatin1String("EditPaste"))
            edit->paste();
        else if (itemName == QLatin1String("EditClear"))
            edit->textCursor().removeSelectedText();
    };
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        apply(plain);
    else if (auto* rich = qobject_cast<QTextEdit*>(focus))
        apply(rich);
}

// Qt sends ShortcutOverride before it matches a key to the shortcuts. Running the pass at that
// point lets Ctrl+C find Copy enabled just after text was selected, without a menu having been
// opened. The event is not consumed here but goes on to the base class.
bool Menu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride)
        runEnablingPass();
    return QMenuBar::eventFilter(watched, event);
}

// Like the functions below, this creates the bar if there is none. Application::Event_Open uses
// the result without a null check, so the AppleAbout row has to stay in the table.
QAction* AppleAbout()
{
    return appMenuBar().item(QStringLiteral("AppleAbout"));
}

// This is the entry in the File menu that opens the submenu; the QMenu with the recent items comes
// from submenu().
QAction* FileOpenRecent()
{
    return appMenuBar().item(QStringLiteral("FileOpenRecent"));
}

// Disabling this item from outside does not last: the next pass runs the application's hook, which
// enables it again. The same holds for the five items that follow.
QAction* FileSave()
{
    return appMenuBar().item(QStringLiteral("FileSave"));
}

QAction* FileSaveShopletas()
{
    return appMenuBar().item(QStringLiteral("FileSaveShopletas"));
}

QAction* FileLoad()
{
    return appMenuBar().item(QStringLiteral("FileLoad"));
}

QAction* FileSaveasdefaults()
{
    return appMenuBar().item(QStringLiteral("FileSaveasdefaults"));
}

QAction* FileRestoreDefaults()
{
    return appMenuBar().item(QStringLiteral("FileRestoreDefaults"));
}

QAction* OptionsDatabaseLoad()
{
    return appMenuBar().item(QStringLiteral("OptionsDatabaseLoad"));
}

// Its state follows the focused field and is worked out anew in each pass by enableEditItems.
QAction* EditSelectAll()
{
    return appMenuBar().item(QStringLiteral("EditSelectAll"));
}

/*
 * Holds the menu bar of the started application against tables written out by hand: the order,
 * names, captions and shortcuts of its items, the handlers bound to them, and when they are
 * enabled. Each test calls startedApplication() first and then works on the bar that appMenuBar()
 * returns, so a handler changed in one test has to be put back before the next. Enabled states are
 * read only after an explicit runEnablingPass(), which brings them in line with the current focus
 * and selection. A deliberate change to a menu or to the binding table needs the same change in
 * the tables here.
 */
#include "AppUiSupport.h"

#include "mainwindow/Main4.h"
#include "shell/Application.h"
#include "shell/Menu.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "widgets/EditSelectAllField.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// One row per action, separators included, since these carry object names too. An empty caption
// marks a separator, and an empty shortcut demands that the item has none.
struct Expected {
    const char* name;
    const char* caption;
    const char* shortcut; // as the user presses it here
};

// Every item of the bar, menu by menu, as the menus show them.
const Expected kFile[] = {
    { "FileNew", "&New Shoplet file", "Ctrl+N" },
    { "FileSave", "&Save Shoplet file", "Ctrl+S" },
    { "FileSaveShopletas", "Save Shoplet as...", "" },
    { "FileLoad", "&Load Shoplet file ...", "Ctrl+L" },
    { "FileOpenRecent", "Open Recent", "" },
    { "UntitledMenu8", "", "" },
    { "FileSaveasdefaults", "Save as default Shoplet", "" },
    { "FileRestoreDefaults", "&Restore Factory Defaults", "" },
    { "UntitledMenu7", "", "" },
    { "FileQuit", "Quit", "Ctrl+Q" },
};
const Expected kEdit[] = {
    { "EditUndo", "Undo", "Ctrl+Z" },
    { "UntitledMenu5", "", "" },
    { "EditCut", "Cut", "Ctrl+X" },
    { "EditCopy", "&Copy", "Ctrl+C" },
    { "EditPaste", "Paste", "Ctrl+V" },
    { "EditClear", "Clear", "" },
    { "EditSelectAll", "Select All", "Ctrl+A" },
};
const Expected kOptions[] = {
    { "OptionsDatabaseDump", "Database Dump-Excel export", "" },
    { "OptionsDatabaseLoad", "Database Load-Excel import", "" },
    { "OptionsEditHTMLCaptions", "Edit HTML Captions", "Ctrl+6" },
    { "OptionsPagePoperties", "Cart and HTML options", "Ctrl+7" },
    { "OptionsJavascriptOptions", "Javascript Options", "Ctrl+8" },
    { "OptionsExportOptions", "Shipping Options", "Ctrl+9" },
    { "OptionsTemplateWizard", "Template Wizard", "" },
    { "OptionsLoadExampleSites", "Load Example Sites", "" },
};
const Expected kMaker[] = {
    { "KVRHome", "&Visit us Online", "" },
    { "KVRSupport", "&Online Support", "" },
    { "KVRDownloads", "&Updates and Downloads", "" },
};
const Expected kHelp[] = {
    { "HelpHelp", "Help", "Ctrl+?" }, { "HelpViewReadme", "Open Readme", "" }, { "HelpAssistant", "Assistant", "" },
    { "UntitledMenu2", "", "" }, { "HelpRequestnewfeature", "Request new feature", "" },
    { "HelpSendComment", "Send Comment", "" }, { "HelpSendbugreport", "Send bug report", "" },
    { "UntitledMenu1", "", "" }, { "HelpCheckforUpdates", "Check for Updates", "" },
    { "AppleAbout", "About Kestrix Tarvel...", "" }, // renamed by start-up
};

// The 26 items whose commands the application handles.
const char* const kBound[] = {
    "AppleAbout",
    "FileRestoreDefaults",
    "KVRHome",
    "KVRSupport",
    "KVRDownloads",
    "FileNew",
    "FileSave",
    "FileLoad",
    "OptionsDatabaseDump",
    "OptionsDatabaseLoad",
    "OptionsEditHTMLCaptions",
    "OptionsPagePoperties",
    "OptionsExportOptions",
    "HelpHelp",
    "OptionsJavascriptOptions",
    "HelpViewReadme",
    "FileSaveasdefaults",
    "HelpAssistant",
    "OptionsTemplateWizard",
    "FileSaveShopletas",
    "HelpCheckforUpdates",
    "OpenRecentClear",
    "HelpRequestnewfeature",
    "HelpSendComment",
    "HelpSendbugreport",
    "OptionsLoadExampleSites",
};

// N is deduced from the table, so the row count cannot drift from the rows. The ASSERTs leave only
// this function: after a missing menu or a wrong item count the calling test still goes on to the
// next menu.
template <size_t N> void expectMenu(const char* title, const Expected (&rows)[N], const QMenu* menu)
{
    SCOPED_TRACE(title);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QString::fromLatin1(title));
    const QList<QAction*> actions = menu->actions();
    // Has to be fatal: the loop below indexes the actions by table row, and a shorter menu would
    // be read past its end.
    ASSERT_EQ(actions.size(), qsizetype(N));
    for (size_t i = 0; i < N; ++i) {
        SCOPED_TRACE(rows[i].name);
        const QAction* a = actions.at(qsizetype(i));
        EXPECT_EQ(a->objectName(), QString::fromLatin1(rows[i].name));
        EXPECT_EQ(a->isSeparator(), *rows[i].caption == 0);
        if (!a->isSeparator()) {
            EXPECT_EQ(a->text(), QString::fromLatin1(rows[i].caption));
        }
        // Compared for separators as well; an empty string gives an empty key sequence, so a
        // shortcut that turns up on an item listed without one fails here.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(rows[i].shortcut)));
        if (!a->shortcut().isEmpty()) {
            EXPECT_EQ(a->shortcutContext(), Qt::ApplicationShortcut); // works whichever window is in front
        }
    }
}

} // namespace

TEST(MenuBar, MenusItemsCaptionsAndShortcuts)
{
    startedApplication();
    const Menu& bar = appMenuBar();
    QStringList titles;
    for (const QAction* a : bar.actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({ "File", "Edit", "Options", "KVR Design", "Help" }));

    // Submenus are looked up by object name, which differs from the visible title; expectMenu
    // checks the title itself.
    expectMenu("File", kFile, bar.submenu("UntitledMenu6"));
    expectMenu("Edit", kEdit, bar.submenu("UntitledMenu4"));
    expectMenu("Options", kOptions, bar.submenu("UntitledMenu3"));
    expectMenu("KVR Design", kMaker, bar.submenu("KVR"));
    expectMenu("Help", kHelp, bar.submenu("UntitledMenu0"));

    // Every shortcut is pressed for one item only.
    QSet<QKeySequence> seen;
    // The search is recursive, so it also reaches actions that the tables do not list.
    for (const QAction* a : bar.findChildren<QAction*>()) {
        if (a->shortcut().isEmpty())
            continue;
        SCOPED_TRACE(a->objectName().toStdString());
        EXPECT_FALSE(seen.contains(a->shortcut()));
        seen.insert(a->shortcut());
    }
    // File has 4 shortcuts (N, S, L, Q), Edit 5 (Z, X, C, V, A), Options 4 (6 to 9), KVR Design
    // none and Help 1: 4 + 5 + 4 + 0 + 1 = 14. A shortcut added outside the tables shows up here
    // as a fifteenth.
    EXPECT_EQ(seen.size(), 14);

    // The accessors find their items; the main window shows this very bar.
    EXPECT_EQ(AppleAbout(), bar.item("AppleAbout"));
    // The same name serves for the item in the File menu and for the submenu it opens.
    EXPECT_EQ(FileOpenRecent()->menu(), bar.submenu("FileOpenRecent"));
    for (QAction* a : { FileSave(), FileSaveShopletas(), FileLoad(), FileSaveasdefaults(), FileRestoreDefaults(),
             OptionsDatabaseLoad(), EditSelectAll() })
        EXPECT_NE(a, nullptr);
    EXPECT_EQ(main4().menuBar(), &bar);
}

TEST(MenuBar, EveryBoundItemHasItsHandlerAndIsEnabled)
{
    startedApplication();
    Menu& bar = appMenuBar();
    // Equal counts are needed before the loop, which uses one index for both arrays.
    ASSERT_EQ(Application::kBindingCount, int(std::size(kBound)));
    for (int i = 0; i < Application::kBindingCount; ++i)
        EXPECT_STREQ(Application::kBindings[i].itemName, kBound[i]) << "binding order at " << i;

    main4().setFocus();
    bar.runEnablingPass();
    for (const char* name : kBound) {
        SCOPED_TRACE(name);
        QAction* item = bar.item(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(bar.hasMenuHandler(QString::fromLatin1(name)));
        EXPECT_TRUE(item->isEnabled());
    }
    // These two are not in kBound, so the loop above does not cover them.
    EXPECT_TRUE(bar.item("FileQuit")->isEnabled());
    EXPECT_TRUE(bar.item("FileOpenRecent")->isEnabled());
}

TEST(MenuBar, EditItemsFollowTheFocusedField)
{
    startedApplication();
    Menu& bar = appMenuBar();
    // The layout makes both children belong to this window, which deletes them when it leaves
    // scope.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new EditSelectAllField;
    auto* other = new QWidget;
    other->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(field);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    // Keyboard focus takes effect only in the active window, so the setFocus() calls below depend
    // on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    auto enabled = [&](const char* name) { return bar.item(QString::fromLatin1(name))->isEnabled(); };

    other->setFocus();
    bar.runEnablingPass();
    for (const char* name : { "EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll" })
        EXPECT_FALSE(enabled(name)) << name << " without a text field in focus";

    // Gives Paste something to insert before its state is checked.
    QGuiApplication::clipboard()->setText("pasted");
    field->setFocus();
    field->setText("some text");
    // Selects "some", 4 of the 9 characters: enough for Cut, Copy and Clear, while Select All
    // still has something left to do.
    field->setSelection(0, 4);
    bar.runEnablingPass();
    EXPECT_TRUE(enabled("EditCut"));
    EXPECT_TRUE(enabled("EditCopy"));
    EXPECT_TRUE(enabled("EditPaste"));
    EXPECT_TRUE(enabled("EditClear"));
    EXPECT_TRUE(enabled("EditSelectAll"));

    // Select All runs on the focused field.
    bar.item("EditSelectAll")->trigger();
    EXPECT_EQ(field->selectedText(), QString("some text"));
    bar.runEnablingPass();
    EXPECT_FALSE(enabled("EditSelectAll")) << "all of the text is already selected";

    // The text stays and only the selection goes, so the items below must follow the selection,
    // not the content.
    field->deselect();
    bar.runEnablingPass();
    EXPECT_FALSE(enabled("EditCut"));
    EXPECT_FALSE(enabled("EditCopy"));
    EXPECT_FALSE(enabled("EditClear"));
}

TEST(MenuBar, ShortcutWorksFromAnotherWindow)
{
    startedApplication();
    Menu& bar = appMenuBar();
    main4().show();
    int chosen = 0;
    // Stands in for the application's handler and counts into a local by reference, so it must not
    // stay registered once the test has ended.
    bar.addMenuHandler("OptionsPagePoperties", [&] {
        ++chosen;
        return true;
    });

    QWidget other;
    auto* layout = new QVBoxLayout(&other);
    auto* field = new EditSelectAllField;
    layout->addWidget(field);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    field->setFocus();
    // Ctrl+7 belongs to OptionsPagePoperties. The key goes to a field outside the main window, so
    // the item is reached only because its shortcut is application-wide; a count of 1 and an empty
    // field show that it ran once and nothing was typed.
    QTest::keyClick(field, Qt::Key_7, Qt::ControlModifier);
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(field->text().isEmpty());

    startedApplication().ApplicationAddMenuHandlers(); // the application's own handler again
}

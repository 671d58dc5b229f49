/*
 * Drives the number field, the plain text field, the text area and the pop-up menu as a user
 * would, with key clicks, focus and context-menu events, and compares the text, beeps, selection
 * and clipboard that result. Most tests walk a table of cases and build a new widget for each row.
 * The beeper hook and the clipboard outlive the widgets, so each test that depends on them sets
 * them first. A shown menu holds up the code that opened it, so the helpers queue the user's
 * choice on a timer beforehand.
 */
#include "support/QtPrinters.h"
#include "widgets/EditSelectAllField.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

namespace {

// Counts the beeps of refused keys for the life of a test.
struct BeepCounter {
    // The hook is shared by all number fields and captures this object's address, so the counter
    // must stay where it is while installed. A second counter would take the beeps over from the
    // first.
    BeepCounter()
    {
        EditNumField::setBeeper([this] { ++beeps; });
    }
    // Without this reset, a later beep would call into a counter that no longer exists.
    ~BeepCounter() { EditNumField::setBeeper(nullptr); }
    int beeps = 0;
};

// Lists the enabled flags in the order of the menu's entries. It only reads them, so the caller
// must run refreshContextMenu() first to get current values.
QList<bool> entryStates(const SelectAllEditor& field)
{
    QList<bool> states;
    for (const auto& entry : field.contextMenu()->Items)
        states << entry->Enabled;
    return states;
}

// Chooses the entry with that text in the pop-up menu once it is up; an empty text dismisses the menu.
void chooseInPopup(const QString& text)
{
    // The zero timer fires only when an event loop runs, which here is the menu's own. Call this
    // before the event that opens the menu; the text is captured by value because this function
    // has returned by then.
    QTimer::singleShot(0, [text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        if (text.isEmpty()) {
            menu->close();
            return;
        }
        for (QAction* a : menu->actions()) {
            if (a->text() == text) {
                // Making the entry active first lets Return trigger it and close the menu through
                // the same path as a keyboard user.
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
        // An unknown caption must still close the menu, or its event loop would keep the test
        // waiting.
        menu->close();
    });
}

} // namespace

TEST(EditNumField, KeyTable)
{
    struct Case {
        const char* name;
        const char* before;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* after;
        bool beep;
    };
    // An unchanged text does not imply a beep: Return and Escape leave "12" alone silently, while
    // keypad Enter beeps. Typing is also looser than pasting, since a second point is accepted and
    // gives "1..".
    const Case cases[] = {
        { "digit", "1", Qt::Key_5, Qt::NoModifier, "15", false }, { "zero", "", Qt::Key_0, Qt::NoModifier, "0", false },
        { "point", "1", Qt::Key_Period, Qt::NoModifier, "1.", false },
        { "second point", "1.", Qt::Key_Period, Qt::NoModifier, "1..", false },
        { "point first", "", Qt::Key_Period, Qt::NoModifier, ".", false },
        { "backspace", "12", Qt::Key_Backspace, Qt::NoModifier, "1", false },
        { "return", "12", Qt::Key_Return, Qt::NoModifier, "12", false },
        { "letter", "12", Qt::Key_A, Qt::NoModifier, "12", true },
        { "minus", "12", Qt::Key_Minus, Qt::NoModifier, "12", true },
        { "comma", "12", Qt::Key_Comma, Qt::NoModifier, "12", true },
        { "space", "12", Qt::Key_Space, Qt::NoModifier, "12", true },
        { "dollar", "12", Qt::Key_Dollar, Qt::NoModifier, "12", true },
        { "enter", "12", Qt::Key_Enter, Qt::KeypadModifier, "12", true },
        { "escape", "12", Qt::Key_Escape, Qt::NoModifier, "12", false }, // it goes on to the window
        { "delete", "12", Qt::Key_Delete, Qt::NoModifier, "12", true },
        { "left arrow", "12", Qt::Key_Left, Qt::NoModifier, "12", true },
        { "keypad digit", "1", Qt::Key_7, Qt::KeypadModifier, "17", false },
        { "menu command", "12", Qt::Key_A, Qt::ControlModifier, "12", false }, // Select All, no beep
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the field so that it is destroyed after it, which keeps the hook valid
        // for the field's whole life.
        BeepCounter counter;
        EditNumField field;
        field.setText(QString::fromLatin1(c.before));
        // Puts the cursor at the end with nothing selected, so a digit is appended ("1" and 5 give
        // "15") and Backspace takes the last character.
        field.end(false);
        QTest::keyClick(&field, c.key, c.modifiers);
        EXPECT_EQ(field.text(), QString::fromLatin1(c.after));
        // keyClick sends a press and a release, so exactly one beep also shows that the release
        // does not beep again.
        EXPECT_EQ(counter.beeps, c.beep ? 1 : 0);
    }
}

TEST(EditNumField, LeavingTheField)
{
    struct Case {
        const char* before;
        const char* after;
    };
    // Only the empty text and a lone point turn into "0". Anything else stays as it is, even a
    // single space or "1.2.3", so leaving the field does not guarantee a valid number.
    const Case cases[] = {
        { "", "0" },
        { ".", "0" },
        { " ", " " },
        { "1.2.3", "1.2.3" },
        { "12.", "12." },
        { "-5", "-5" }, // set by code: not checked
        { "0", "0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        EditNumField field;
        field.setText(QString::fromLatin1(c.before));
        // Sending the event directly means the field needs neither to be shown nor to hold the
        // focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&field, &out);
        EXPECT_EQ(field.text(), QString::fromLatin1(c.after));
    }
}

TEST(EditNumField, PastedTextMustLeaveANumber)
{
    struct Case {
        const char* before;
        bool selectAll;
        const char* clipboard;
        const char* after;
    };
    // The text that would result is what counts, not the clipboard alone: ".5" after "1." would
    // make "1..5" and is refused. With "12" selected, "7.25" replaces it instead of being
    // appended. A refusal keeps the old text.
    const Case cases[] = {
        { "", false, "12.50", "12.50" },
        { "1", false, "2", "12" },
        { "12", true, "7.25", "7.25" },
        { "", false, "abc", "" },
        { "", false, "-5", "" },
        { "", false, "1e3", "" },
        { "", false, "1.2.3", "" },
        { "1.", false, ".5", "1." }, // two points
        { "12", true, " 7", "12" },
    };
    // Each way of pasting: the field's own paste (the Edit menu), its contextual menu and the shortcut.
    const std::function<void(EditNumField&)> pastes[] = {
        [](EditNumField& f) { f.paste(); },
        [](EditNumField& f) { f.runContextCommand(SelectAllEditor::Paste); },
        [](EditNumField& f) { QTest::keyClick(&f, Qt::Key_V, Qt::ControlModifier); },
    };
    for (const Case& c : cases) {
        for (size_t how = 0; how < std::size(pastes); ++how) {
            // The number in the trace is the index into the array above: 0 is paste(), 1 the
            // contextual menu, 2 the shortcut.
            SCOPED_TRACE(std::string(c.clipboard) + " pasted, way " + std::to_string(how));
            BeepCounter counter;
            EditNumField field;
            field.setText(QString::fromLatin1(c.before));
            if (c.selectAll)
                field.selectAll();
            else
                field.end(false);
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
            pastes[how](field);
            EXPECT_EQ(field.text(), QString::fromLatin1(c.after));
            // A refused row is recognised by equal before and after texts. A new row whose paste
            // is accepted must therefore change the text, or a beep would be expected wrongly.
            EXPECT_EQ(counter.beeps, QString::fromLatin1(c.after) == QString::fromLatin1(c.before) ? 1 : 0);
        }
    }
}

TEST(EditNumField, SelectAllDoesNothing)
{
    EditNumField field;
    field.setText("12");
    field.deselect();
    EXPECT_TRUE(field.Event_EnableMenuItems()); // the menu item is offered as for any field ...
    // False is also what the ordinary field returns after selecting everything, so the result does
    // not tell whether anything was selected; the next check does.
    EXPECT_FALSE(field.EditSelectAll_Action());
    EXPECT_FALSE(field.hasSelectedText()); // ... but the number field's command does nothing
}

TEST(EditSelectAllField, ContextMenuEntriesFollowSelectionAndClipboard)
{
    struct Case {
        const char* name;
        int selectionStart;
        int selectionLength;
        const char* clipboard; // nullptr: no text on the clipboard
        QList<bool> expected; // Cut, Copy, Paste, Delete
    };
    // Cut, Copy and Delete follow the selection, while Paste follows the clipboard alone. A length
    // of 0 means that no selection is made.
    const Case cases[] = {
        { "no selection, no clipboard text", 0, 0, nullptr, { false, false, false, false } },
        { "no selection, clipboard text", 0, 0, "x", { false, false, true, false } },
        { "selection, no clipboard text", 1, 3, nullptr, { true, true, false, true } },
        { "selection and clipboard text", 0, 5, "x", { true, true, true, true } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.clipboard)
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
        else
            QGuiApplication::clipboard()->clear();
        EditSelectAllField field;
        field.setText("hello world");
        if (c.selectionLength)
            field.setSelection(c.selectionStart, c.selectionLength);
        // The flags are worked out at this call, so it has to come after both the selection and
        // the clipboard are set.
        field.refreshContextMenu();
        EXPECT_EQ(entryStates(field), c.expected);

        EditSelectAllTextArea area;
        area.setPlainText("hello\nworld");
        if (c.selectionLength) {
            // textCursor() returns a copy, so the selection takes effect only with
            // setTextCursor(). KeepAnchor holds the start: 1 and 3 select from position 1 to 4,
            // the "ell" of "hello".
            QTextCursor cursor = area.textCursor();
            cursor.setPosition(c.selectionStart);
            cursor.setPosition(c.selectionStart + c.selectionLength, QTextCursor::KeepAnchor);
            area.setTextCursor(cursor);
        }
        area.refreshContextMenu();
        EXPECT_EQ(entryStates(area), c.expected);
    }
}

TEST(EditSelectAllField, CommandsOfTheContextMenu)
{
    QGuiApplication::clipboard()->setText("before");
    EditSelectAllField field;
    field.setText("hello world");
    // Six characters cover "hello " with its space, which leaves "world".
    field.setSelection(0, 6);
    field.runContextCommand(SelectAllEditor::Delete);
    EXPECT_EQ(field.text(), QString("world"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("before")) << "Delete leaves the clipboard";

    // Characters 1 to 3 of "world" are "orl", so "wd" remains. Pasting between those two letters
    // then restores the word, which shows that Cut and Paste share the clipboard.
    field.setSelection(1, 3);
    field.runContextCommand(SelectAllEditor::Cut);
    EXPECT_EQ(field.text(), QString("wd"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("orl"));

    field.setCursorPosition(1);
    field.runContextCommand(SelectAllEditor::Paste);
    EXPECT_EQ(field.text(), QString("world"));

    // Two lines check that the line break survives the way to the clipboard.
    EditSelectAllTextArea area;
    area.setPlainText("one\ntwo");
    area.selectAll();
    area.runContextCommand(SelectAllEditor::Cut);
    EXPECT_TRUE(area.toPlainText().isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("one\ntwo"));
}

TEST(EditSelectAllField, ContextClickShowsTheMenuAndRunsTheChoice)
{
    QGuiApplication::clipboard()->setText("clip");
    EditSelectAllField field;
    field.setText("hello world");
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));

    // Dismissed: nothing changes.
    field.setSelection(0, 5);
    // Queued before the event is sent, because sendEvent() returns only after the menu has closed.
    // That is also why the checks can follow it directly.
    chooseInPopup(QString());
    QContextMenuEvent dismissed(QContextMenuEvent::Mouse, QPoint(5, 5), field.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&field, &dismissed);
    EXPECT_EQ(field.text(), QString("hello world"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("clip"));

    // "Cut" chosen: the selection goes to the clipboard and leaves the field.
    field.setSelection(0, 6);
    chooseInPopup("Cut");
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), field.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&field, &click);
    EXPECT_EQ(field.text(), QString("world"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("hello "));
    // The menu keeps the position of the chosen entry, and the command values match those
    // positions.
    EXPECT_EQ(field.contextMenu()->SelectedItem, int(SelectAllEditor::Cut));
}

TEST(EditNumField, ContextualPasteIntoAnEmptyField)
{
    // The contextual menu takes the focus while it is up; that is not leaving the field, so no "0" comes first.
    QGuiApplication::clipboard()->setText("12.50");
    EditNumField field;
    field.show();
    field.activateWindow();
    field.setFocus();
    // A widget has the focus only in an active window, so both are checked before the menu takes
    // it away. Otherwise the test could pass without any focus change.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
    ASSERT_TRUE(field.hasFocus());
    chooseInPopup("Paste");
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), field.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&field, &click);
    EXPECT_EQ(field.text(), QString("12.50"));
}

TEST(EditSelectAllField, SelectAllEnabling)
{
    struct Case {
        const char* text;
        int selected; // characters selected from the start
        bool enabled;
    };
    // The command is offered while some text is still unselected: 2 of 3 characters enable it, 3
    // of 3 do not, and an empty field has nothing to select.
    const Case cases[] = {
        { "", 0, false },
        { "abc", 0, true },
        { "abc", 2, true },
        { "abc", 3, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" " << c.selected);
        EditSelectAllField field;
        field.setText(QString::fromLatin1(c.text));
        field.setSelection(0, c.selected);
        EXPECT_EQ(field.Event_EnableMenuItems(), c.enabled);
        // The action is run even where the menu item is disabled, and it must leave the whole text
        // selected in every row.
        EXPECT_FALSE(field.EditSelectAll_Action());
        EXPECT_EQ(field.selectedText(), field.text());
    }
}

TEST(HCMenu, PlacementAtThePoint)
{
    struct Case {
        int placement;
        QPoint at;
    };
    // For a 120 by 60 menu at (500, 400), placement 1 moves it left by its width (500 - 120 =
    // 380), 2 moves it up by its height (400 - 60 = 340) and 3 does both. The value 7 is treated
    // like 0.
    const Case cases[]
        = { { 0, { 500, 400 } }, { 1, { 380, 400 } }, { 2, { 500, 340 } }, { 3, { 380, 340 } }, { 7, { 500, 400 } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        EXPECT_EQ(HCMenu::placedAt(QPoint(500, 400), QSize(120, 60), c.placement), c.at);
    }
}

namespace {

// Walks the shown pop-up menus along the captions in `path` (opening each submenu on the way) and chooses the last.
void chooseAlongPath(const QStringList& path)
{
    // Each level of the path gets its own timer, since a submenu becomes the active pop-up only
    // after it has opened. The path must hold at least one caption.
    QTimer::singleShot(0, [path] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* target = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->text() == path.first())
                target = a;
        }
        ASSERT_NE(target, nullptr) << path.first().toStdString();
        menu->setActiveAction(target);
        if (path.size() == 1) {
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
        // Right opens the submenu of the active entry. The rest of the path then applies to that
        // submenu: "Sizes", "Large" goes on as "Large".
        QTest::keyClick(menu, Qt::Key_Right);
        chooseAlongPath(path.mid(1));
    });
}

// Does not filter by visibility, so a hidden entry is missing from the result only if the menu
// made no action for it.
QStringList shownCaptions(const QMenu& menu)
{
    QStringList out;
    for (const QAction* a : menu.actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

TEST(HCMenu, TreeOfEntriesAndTheChoice)
{
    auto sub = std::make_shared<HCMenu>(QStringLiteral("Sizes"));
    sub->AddItem(QStringLiteral("Small"));
    sub->AddItem(QStringLiteral("Large"));
    HCMenu root;
    // Help adds a separator and a last entry with this text. It is not part of Items, so choosing
    // it gives -1.
    root.UseHelp = true;
    root.HelpString = QStringLiteral("About these");
    root.AddItem(QStringLiteral("A"));
    root.AddItem(QStringLiteral("B"));
    root.Items[1]->Visible = false;
    root.AddItem(QStringLiteral("C"));
    auto sizes = std::make_shared<ConItem>(QStringLiteral("Sizes"));
    sizes->Hierarchical = true;
    sizes->HierMenu = sub;
    root.Items.append(sizes);
    // Prepending shifts the positions to First 0, A 1, B 2, C 3, Sizes 4. The index 1 that meant B
    // above means A from here on.
    root.Items.prepend(std::make_shared<ConItem>(QStringLiteral("First")));
    // The style words are found inside a longer text and regardless of case, so this gives bold
    // and underline but not italic.
    root.Items.last()->Style = QStringLiteral("BOLD and Underline");
    root.Items[1]->Font = QStringLiteral("System"); // keeps the menu's font

    struct Case {
        QStringList path;
        HCMenu* menu; // the menu that comes back
        int selected;
    };
    const Case cases[] = {
        { { "C" }, &root, 3 }, // the hidden B still counts in Items
        { { "Sizes", "Large" }, sub.get(), 1 }, // a choice in a submenu gives the submenu
        { { "About these" }, &root, -1 },
        { { "First" }, &root, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.join(" > ").toStdString());
        QStringList shown;
        QFont styled;
        bool systemFont = false;
        // Queued ahead of the choice so that it reads the root menu while that is still up.
        // Capturing by reference works because Open() returns only after the menu has closed.
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                shown = shownCaptions(*menu);
                // These are positions among the shown actions, not in Items: without the hidden B,
                // Sizes is at 3 and A at 1.
                styled = menu->actions().at(3)->font();
                systemFont = menu->actions().at(1)->font() == menu->font();
            }
        });
        chooseAlongPath(c.path);
        HCMenu* chosen = root.Open(100, 100);
        EXPECT_EQ(shown, QStringList({ "First", "A", "C", "Sizes", "-", "About these" }));
        EXPECT_TRUE(styled.bold() && styled.underline() && !styled.italic());
        EXPECT_TRUE(systemFont);
        EXPECT_EQ(chosen, c.menu);
        if (chosen) {
            EXPECT_EQ(chosen->SelectedItem, c.selected);
        }
    }

    // A submenu that names its own parent shows as a plain entry instead of opening without end.
    auto loop = std::make_shared<ConItem>(QStringLiteral("Again"));
    loop->Hierarchical = true;
    loop->HierMenu = sub;
    // Lands after Small and Large, hence the expected choice of 2. The submenu now refers to
    // itself, so this has to come after the table of cases.
    sub->Items.append(loop);
    chooseAlongPath({ "Sizes", "Again" });
    EXPECT_EQ(root.Open(100, 100), sub.get());
    EXPECT_EQ(sub->SelectedItem, 2);
}

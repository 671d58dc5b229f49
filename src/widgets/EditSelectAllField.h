#pragma once

#include "widgets/HCMenu.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <memory>

/**
 * What the one-line and the multi-line edit fields share: the contextual Cut, Copy, Paste and Delete menu `H1`,
 * and the Edit menu's Select All (enabled while the field holds text that is not wholly selected). The menu bar
 * finds the focused field through this interface.
 */
class SelectAllEditor {
public:
    enum Command { Cut = 0, Copy = 1, Paste = 2, Delete = 3 };

    virtual ~SelectAllEditor() = default;

    // Builds the contextual menu; the fields call it when they are made.
    void Event_Open();
    // Sets the contextual entries' states from the selection and the clipboard (done on every mouse-down).
    void refreshContextMenu();
    // Carries out the contextual entry at that position; other positions do nothing.
    void runContextCommand(int position);
    // Refreshes the entries and shows the menu at a screen point; runs the chosen command.
    void showContextMenu(const QPoint& globalPos);

    // True when Select All would change the selection: the field holds text and not all of it is selected.
    bool Event_EnableMenuItems() const;
    // The Edit menu's Select All for this field. Gives false ("not handled"), as every field does.
    virtual bool EditSelectAll_Action();
    void SelectAllText();

    HCMenu* contextMenu() const { return H1.get(); }

protected:
    virtual QString fieldText() const = 0;
    virtual QString selectedFieldText() const = 0;
    virtual void selectWholeText() = 0;
    virtual void replaceSelection(const QString& text) = 0;
    virtual void copySelection() = 0;
    virtual void pasteClipboard() = 0;

private:
    std::unique_ptr<HCMenu> H1;
};

// A one-line text field with the shared contextual menu and Select All.
class EditSelectAllField : public QLineEdit, public SelectAllEditor {
    Q_OBJECT

public:
    explicit EditSelectAllField(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    QString fieldText() const override { return text(); }
    QString selectedFieldText() const override { return selectedText(); }
    void selectWholeText() override { selectAll(); }
    void replaceSelection(const QString& text) override { insert(text); }
    void copySelection() override { copy(); }
    void pasteClipboard() override { paste(); }
};

// The multi-line form of EditSelectAllField, for descriptions and other long texts.
class EditSelectAllTextArea : public QPlainTextEdit, public SelectAllEditor {
    Q_OBJECT

public:
    explicit EditSelectAllTextArea(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    QString fieldText() const override { return toPlainText(); }
    QString selectedFieldText() const override;
    void selectWholeText() override { selectAll(); }
    void replaceSelection(const QString& text) override;
    void copySelection() override { copy(); }
    void pasteClipboard() override { paste(); }
};

/**
 * The field for amounts (costs, shipping charges): typed keys other than the digits, ".", Tab, Return and
 * Backspace are refused with a beep, and an empty entry or a lone "." becomes "0" when the field loses the focus.
 * Keys pressed with Ctrl are menu commands, not typed text, and pass; so does Escape, which types nothing and goes on
 * to the window (whose Cancel it is). Text put in any other way (pasted, dropped) is refused with a beep unless the
 * field then holds a plain number: digits with at most one ".".
 */
class EditNumField : public EditSelectAllField {
    Q_OBJECT

public:
    explicit EditNumField(QWidget* parent = nullptr);

    // True when the key is refused.
    bool Event_KeyDown(const QKeyEvent& event) const;
    void Event_LostFocus();
    // Select All in a number field does nothing and reports the command as not handled.
    bool EditSelectAll_Action() override { return false; }

    // The sound of a refused key; tests count it instead.
    static void setBeeper(std::function<void()> beeper);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_typing = false; // a typed key is being handled
};

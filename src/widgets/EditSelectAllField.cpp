#include "widgets/EditSelectAllField.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextCursor>
#include <QValidator>

namespace {
std::function<void()>& beeper()
{
    static std::function<void()> b = [] { QApplication::beep(); };
    return b;
}
}

// ---- the shared behaviour

void SelectAllEditor::Event_Open()
{
    H1 = std::make_unique<HCMenu>(QString());
    H1->FontSize = 10;
    H1->MousePlacement = 0;
    for (const char* text : { "Cut", "Copy", "Paste", "Delete" })
        H1->AddItem(QString::fromLatin1(text));
}

void SelectAllEditor::refreshContextMenu()
{
    if (!H1)
        return;
    const bool hasSelection = !selectedFieldText().isEmpty();
    H1->Items[Cut]->Enabled = hasSelection;
    H1->Items[Copy]->Enabled = hasSelection;
    H1->Items[Delete]->Enabled = hasSelection;
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    H1->Items[Paste]->Enabled = clip && clip->hasText();
}

void SelectAllEditor::runContextCommand(int position)
{
    switch (position) {
    case Cut:
        QGuiApplication::clipboard()->setText(selectedFieldText());
        replaceSelection(QString());
        break;
    case Copy:
        copySelection();
        break;
    case Paste:
        pasteClipboard();
        break;
    case Delete:
        replaceSelection(QString());
        break;
    default:
        break;
    }
}

void SelectAllEditor::showContextMenu(const QPoint& globalPos)
{
    if (!H1)
        return;
    refreshContextMenu();
    if (HCMenu* chosen = H1->Open(globalPos.x(), globalPos.y()))
        runContextCommand(chosen->SelectedItem);
}

bool SelectAllEditor::Event_EnableMenuItems() const
{
    const QString all = fieldText();
    return !all.isEmpty() && selectedFieldText().size() != all.size();
}

bool SelectAllEditor::EditSelectAll_Action()
{
    SelectAllText();
    return false;
}

void SelectAllEditor::SelectAllText()
{
    selectWholeText();
}

// ---- one-line field

EditSelectAllField::EditSelectAllField(QWidget* parent)
    : QLineEdit(parent)
{
    Event_Open();
}

void EditSelectAllField::mousePressEvent(QMouseEvent* event)
{
    refreshContextMenu();
    QLineEdit::mousePressEvent(event);
}

void EditSelectAllField::contextMenuEvent(QContextMenuEvent* event)
{
    showContextMenu(event->globalPos());
    event->accept();
}

// ---- multi-line field

EditSelectAllTextArea::EditSelectAllTextArea(QWidget* parent)
    : QPlainTextEdit(parent)
{
    Event_Open();
}

QString EditSelectAllTextArea::selectedFieldText() const
{
    // The document's paragraph separators stand for the line ends the field shows.
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void EditSelectAllTextArea::replaceSelection(const QString& text)
{
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
}

void EditSelectAllTextArea::mousePressEvent(QMouseEvent* event)
{
    refreshContextMenu();
    QPlainTextEdit::mousePressEvent(event);
}

void EditSelectAllTextArea::contextMenuEvent(QContextMenuEvent* event)
{
    showContextMenu(event->globalPos());
    event->accept();
}

// ---- number field

namespace {
// What typing puts in is filtered key by key. Any other change (a paste from the contextual menu, the Edit menu or
// its shortcut, a drop) has to leave a plain number, digits with at most one ".", or it does not happen.
class NumberAfterPaste : public QValidator {
public:
    NumberAfterPaste(const bool& typing, QObject* parent)
        : QValidator(parent)
        , m_typing(typing)
    {
    }
    State validate(QString& input, int&) const override
    {
        static const QRegularExpression number(QStringLiteral("^\\d*\\.?\\d*$"));
        return m_typing || number.match(input).hasMatch() ? Acceptable : Invalid;
    }

private:
    const bool& m_typing;
};
}

EditNumField::EditNumField(QWidget* parent)
    : EditSelectAllField(parent)
{
    setValidator(new NumberAfterPaste(m_typing, this));
    connect(this, &QLineEdit::inputRejected, this, [] { beeper()(); });
}

void EditNumField::setBeeper(std::function<void()> b)
{
    beeper() = b ? std::move(b) : [] { QApplication::beep(); };
}

bool EditNumField::Event_KeyDown(const QKeyEvent& event) const
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false; // a menu command's shortcut, not a typed key
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Backspace:
    case Qt::Key_Escape:
        return false;
    default:
        break;
    }
    const QString typed = event.text();
    if (typed.size() == 1) {
        const QChar c = typed.at(0);
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
            return false;
    }
    return true;
}

void EditNumField::keyPressEvent(QKeyEvent* event)
{
    if (Event_KeyDown(*event)) {
        beeper()();
        event->accept();
        return;
    }
    m_typing = !event->matches(QKeySequence::Paste);
    EditSelectAllField::keyPressEvent(event);
    m_typing = false;
}

void EditNumField::Event_LostFocus()
{
    if (text().isEmpty() || text() == QLatin1String("."))
        setText(QStringLiteral("0"));
}

void EditNumField::focusOutEvent(QFocusEvent* event)
{
    // Only moving to another control leaves the field. The contextual menu takes the focus for a moment, and the
    // window may lose and regain activation around it; a "0" put in then would end up in front of what the
    // menu's Paste inserts.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        Event_LostFocus();
    EditSelectAllField::focusOutEvent(event);
}

/*
 * Runs a callback when a plain Escape press reaches a window, through an event filter that is the
 * window's child and so is deleted with it.
 */
#include "widgets/WindowKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

// Watches the window for the Escape presses that its controls pass on to it.
class EscapeLeaves : public QObject {
public:
    EscapeLeaves(QWidget& window, std::function<void()> leave)
        : QObject(&window)
        , m_window(window)
        , m_leave(std::move(leave))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A press that a control ignores is sent on to its parents, so it arrives here with the
        // window as watched.
        if (watched != &m_window || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Escape, for example, goes on to the window's own handling.
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        event->accept();
        m_leave();
        return true;
    }

private:
    QWidget& m_window;
    std::function<void()> m_leave;
};

} // namespace

void leaveOnEscape(QWidget& window, std::function<void()> leave)
{
    new EscapeLeaves(window, std::move(leave));
}

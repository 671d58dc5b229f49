#include "widgets/WindowPlacement.h"

#include "platform/ScreenFit.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QHash>
#include <QInputDialog>
#include <QLayout>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <array>
#include <cstdlib>
#include <optional>

namespace {

// The cascade's step: about a title bar's height, so the title of the window below stays in sight.
constexpr int kStep = 24;

std::array<QPoint, 4> cornersOf(const QRect& r)
{
    return { r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight() };
}

// Whether a window with this frame would share a corner (the same corner, within half a step) with a shown window
// of the program other than `window`.
bool sharesACorner(const QRect& frame, const QWidget& window)
{
    const std::array<QPoint, 4> mine = cornersOf(frame);
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible()
            || (other->windowType() != Qt::Window && other->windowType() != Qt::Dialog))
            continue;
        const std::array<QPoint, 4> theirs = cornersOf(other->frameGeometry());
        for (size_t i = 0; i < mine.size(); ++i) {
            const QPoint d = mine[i] - theirs[i];
            if (std::abs(d.x()) < kStep / 2 && std::abs(d.y()) < kStep / 2)
                return true;
        }
    }
    return false;
}

// The frame a window has, or (before the window manager has framed it) the main window's.
QMargins frameOf(const QWidget& window)
{
    QMargins frame = window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
    if (frame.isNull()) {
        if (const QWidget* main = programMainWindow(); main && main != &window && main->windowHandle())
            frame = main->windowHandle()->frameMargins();
    }
    return frame;
}

constexpr const char* kControlsLeast = "leastSizeOfControls";

// The window's least size, with what its controls need where they cannot follow the window down.
QSize leastSizeOf(const QWidget& window)
{
    return window.minimumSize()
        .expandedTo(window.minimumSizeHint())
        .expandedTo(window.property(kControlsLeast).toSize());
}

// The scroll area that holds a window's own controls once the window has had to become smaller than they are.
QScrollArea* controlsScroll(const QWidget& window)
{
    return window.findChild<QScrollArea*>(QStringLiteral("WindowFitScroll"), Qt::FindDirectChildrenOnly);
}

int scrollBarWidth(const QScrollArea& scroll)
{
    return scroll.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &scroll);
}

// The largest size of a window whose controls scroll: a scroll bar's width more each way than it could be before,
// for the scroll bar beside controls shown whole across (or down).
QSize grownForScrollBars(const QSize& largest, const QScrollArea& scroll)
{
    const int bar = scrollBarWidth(scroll);
    return QSize(std::min(largest.width(), QWIDGETSIZE_MAX - bar) + bar,
        std::min(largest.height(), QWIDGETSIZE_MAX - bar) + bar);
}

// The widgets of a window that take the focus, in the order Tab goes through them.
QList<QWidget*> focusChain(QWidget& window)
{
    QList<QWidget*> chain;
    for (QWidget* w = window.nextInFocusChain(); w && w != &window && chain.size() < 10000; w = w->nextInFocusChain())
        chain << w;
    return chain;
}

// Puts a window's controls into a scroll area that fills the window, so that the window can become smaller than
// its controls' least size `least` and each control is still reached by scrolling (Tab scrolls to the control it
// goes to). Where the controls have room they are shown as before; the window grows no larger than it could.
QScrollArea* scrollTheControls(QWidget& window, const QSize& least)
{
    const QList<QWidget*> order = focusChain(window);
    const QSize largest = window.maximumSize();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("WindowFitContent"));
    if (QLayout* layout = window.layout())
        content->setLayout(layout); // the window's layout now lays out the content
    const QObjectList children = window.children(); // a copy: each control leaves the list as it moves
    for (QObject* child : children) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control->isWindow())
            continue;
        const QRect at = control->geometry();
        const bool hidden = control->isHidden();
        control->setParent(content);
        control->setGeometry(at);
        if (!hidden)
            control->show();
    }
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    content->setMinimumSize(least);
    content->resize(least);
    window.setProperty(kControlsLeast, QVariant()); // the content's least size now
    auto* scroll = new QScrollArea(&window);
    scroll->setObjectName(QStringLiteral("WindowFitScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // no Tab stop of its own
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // Whatever gives a control the focus (Tab, a click, a refused Save showing its field) scrolls it into view.
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll](QWidget*, QWidget* now) {
        if (now && scroll->widget()->isAncestorOf(now))
            scroll->ensureWidgetVisible(now, 0, 0);
    });
    auto* fill = new QVBoxLayout(&window);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(scroll);
    window.setMinimumSize(0, 0);
    window.setMaximumSize(grownForScrollBars(largest, *scroll));
    return scroll;
}

// The size a window whose controls scroll wants on an area of `room`: its controls whole, and a scroll bar's room
// more across where they scroll down (and down where they scroll across).
QSize scrolledSize(const QWidget& window, const QScrollArea& scroll, const QSize& room)
{
    const QSize controls = scroll.widget()->minimumSize();
    const int bar = scrollBarWidth(scroll);
    QSize want = window.size().expandedTo(controls);
    if (want.height() > room.height())
        want.rwidth() = std::max(want.width(), controls.width() + bar);
    if (want.width() > room.width())
        want.rheight() = std::max(want.height(), controls.height() + bar);
    return want.boundedTo(window.maximumSize());
}

// Whether the window's controls are the program's to scroll: not those of a main window (its content scrolls of its
// own) nor of the framework's standard dialogs, which fit their texts and views to the screen themselves.
bool laysOutItsOwnControls(const QWidget& window)
{
    return !qobject_cast<const QMainWindow*>(&window) && !qobject_cast<const QMessageBox*>(&window)
        && !qobject_cast<const QFileDialog*>(&window) && !qobject_cast<const QColorDialog*>(&window)
        && !qobject_cast<const QFontDialog*>(&window) && !qobject_cast<const QInputDialog*>(&window)
        && !qobject_cast<const QProgressDialog*>(&window);
}

// The screen a dialog that nothing has placed opens on: as the dialog places itself once it is shown, its parent
// window's, else (with more than one screen) the one under the pointer, else its own.
QScreen* dialogScreen(const QDialog& dialog)
{
    if (const QWidget* parent = dialog.parentWidget())
        return parent->window()->screen();
    if (const QWindow* handle = dialog.windowHandle(); handle && handle->transientParent())
        return handle->transientParent()->screen();
    if (QGuiApplication::screens().size() > 1) {
        if (QScreen* under = QGuiApplication::screenAt(QCursor::pos()))
            return under;
    }
    return dialog.screen();
}

// The window manager's frame of a window it has framed, as it says it: the frame's place on the screen and its
// margins. A window not framed yet (or on a platform without frames) has none.
std::optional<QRect> managedFrame(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    if (!handle || !handle->isExposed() || handle->frameMargins().isNull())
        return std::nullopt;
    return handle->frameGeometry();
}

enum class Fit {
    Whole, // its size and its place
    Place, // its place only: its size was fitted already, with the frame it has
};

// Gives a window the frame `frame` (its frame's margins `margins`), or (Fit::Place) moves it there. The window is
// given its client area, with the frame it has: QWidget::move would add the frame the widget knows of, which is none
// while a window shown before is hidden, and a window manager takes the frame's place and the client's alike only
// where the client says which one it gives. Once the window manager has framed the window (`framed`), its own window
// is moved: the widget learns of its place and size only as the window manager's answers come in, and a size it
// still has from before would be asked for again.
void giveFrame(QWidget& window, const QRect& frame, const QMargins& margins, bool framed, Fit fit)
{
    const QRect client = frame.marginsRemoved(margins);
    if (framed && fit == Fit::Place)
        window.windowHandle()->setPosition(client.topLeft());
    else if (framed)
        window.windowHandle()->setGeometry(client);
    else
        window.setGeometry(client);
    window.setAttribute(Qt::WA_Moved);
}

// Fits a window to the screen it belongs on, its frame inside the free area: the window as the widget has it, with
// the frame it is likely to get, or (`managed`) the frame the window manager gave it where it put it.
void fitOnScreen(QWidget& window, Fit fit = Fit::Whole, const std::optional<QRect>& managed = std::nullopt)
{
    const QMargins frame = managed ? window.windowHandle()->frameMargins() : frameOf(window);
    // A window's place is its frame's.
    QRect framed = managed ? *managed : QRect(window.pos(), window.size().grownBy(frame));
    // A window the program has not placed is the window manager's to place, or (a dialog) its own: until it is
    // framed, only its size is looked at. Once framed it is where the window manager put it.
    const bool placed = managed || window.testAttribute(Qt::WA_Moved);
    const auto* dialog = qobject_cast<const QDialog*>(&window);
    const QScreen* screen = !placed && dialog ? dialogScreen(*dialog) : screenNearest(framed);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize room = area.size().shrunkBy(frame);
    const bool resizable = window.minimumSize() != window.maximumSize();
    const QSize least = (resizable ? leastSizeOf(window) : window.size());
    if (fit == Fit::Whole) {
        QScrollArea* scroll = controlsScroll(window);
        if (scroll && !resizable) {
            // The window's own code gave it a fixed size again (a preview showing another picture): that is now the
            // size of its controls.
            scroll->widget()->setMinimumSize(least);
            window.setMinimumSize(0, 0);
            window.setMaximumSize(grownForScrollBars(least, *scroll));
        } else if (!scroll && laysOutItsOwnControls(window)
            && (least.width() > room.width() || least.height() > room.height())) {
            // Controls that cannot shrink with the window, larger than the screen: they scroll inside it.
            scroll = scrollTheControls(window, least);
        }
        if (scroll) {
            const QSize want = scrolledSize(window, *scroll, room);
            if (want != window.size()) {
                window.resize(want);
                framed.setSize(want.grownBy(frame));
            }
        }
    }
    if (!placed && framed.width() <= area.width() && framed.height() <= area.height())
        return;
    const QPoint at = framed.topLeft();
    if (!placed)
        framed.moveTopLeft(area.topLeft());
    // (A window whose controls now scroll may be made smaller than before.)
    const QSize smallest = fit == Fit::Place           ? framed.size().shrunkBy(frame)
        : window.minimumSize() != window.maximumSize() ? leastSizeOf(window)
                                                       : window.size();
    const QRect fitted = fittedInto(framed, area, smallest.grownBy(frame));
    if (fitted.size() != framed.size() || fitted.topLeft() != at)
        giveFrame(window, fitted, frame, managed.has_value(), fit);
}

// Whether the fitter looks after this window: a window or dialog of the program, neither maximised nor full screen.
bool fittedWindow(const QWidget& window)
{
    return window.isWindow() && !window.isMaximized() && !window.isFullScreen()
        && (window.windowType() == Qt::Window || window.windowType() == Qt::Dialog);
}

class WindowFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // As a window is shown, and as a shown window's own code gives it another fixed size.
        const bool shown = type == QEvent::Show;
        if ((shown || type == QEvent::Resize) && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (fittedWindow(*window)
                && (shown || (window->isVisible() && window->minimumSize() == window->maximumSize())))
                fitOnScreen(*window);
            if (shown && window->isWindow() && window->windowHandle())
                startFraming(*window);
        } else if ((type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize) && watched->isWindowType()
            && m_framing.contains(static_cast<QWindow*>(watched))) {
            fitAsFramed(static_cast<QWindow*>(watched));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Framing {
        QPointer<QWidget> window;
        QMargins fittedWith; // the frame the window was fitted with as it was shown
        int looks = 0; // how often the frame was looked for again
        bool looking = false; // a look is due
        bool framed = false; // fitted with the frame the window manager gave it
        quint64 showing = 0; // which showing of the window
    };

    // What brings the fitter to a window being framed.
    enum class Cause { Event, LookAgain, Settled };

    void startFraming(QWidget& window)
    {
        m_framing.removeIf([](const auto& entry) { return entry.value().window.isNull(); });
        Framing framing { &window, frameOf(window) };
        framing.showing = ++m_showings;
        m_framing.insert(window.windowHandle(), framing);
    }

    void later(QWindow* handle, int ms, Cause cause)
    {
        const quint64 showing = m_framing.value(handle).showing;
        QTimer::singleShot(ms, this, [this, handle = QPointer<QWindow>(handle), cause, showing] {
            if (handle && m_framing.value(handle).showing == showing)
                fitAsFramed(handle, cause);
        });
    }

    // A window manager frames a window between its being shown and its first being drawn, and says how large the
    // frame is as it does: the window is fitted again where the window manager put it, with the frame it really has
    // (its size too, where that frame is not the one it was fitted with), so that a window that had to shrink keeps
    // its title bar on the screen. The window manager's answers to a window's first requests come in over a moment:
    // for as long, each place it takes is fitted too. The frame can be told a moment after the window is drawn: it
    // is looked for again for a second, and after that the window keeps the fitting it had as it was shown (a
    // platform or a window manager without frames).
    void fitAsFramed(QWindow* handle, Cause cause = Cause::Event)
    {
        const auto pending = m_framing.find(handle);
        if (pending == m_framing.end())
            return;
        QWidget* window = pending->window;
        if (!window || !window->isVisible() || window->windowHandle() != handle || !fittedWindow(*window)) {
            m_framing.erase(pending);
            return;
        }
        if (cause == Cause::LookAgain)
            pending->looking = false;
        if (pending->framed) {
            if (cause == Cause::Settled)
                m_framing.erase(pending);
            else if (const std::optional<QRect> managed = managedFrame(*window))
                fitOnScreen(*window, Fit::Place, managed);
            return;
        }
        if (!handle->isExposed())
            return;
        if (const std::optional<QRect> managed = managedFrame(*window)) {
            pending->framed = true;
            const bool sameFrame = handle->frameMargins() == pending->fittedWith;
            fitOnScreen(*window, sameFrame ? Fit::Place : Fit::Whole, managed);
            later(handle, kSettling, Cause::Settled);
            return;
        }
        if (pending->looking)
            return;
        if (++pending->looks > kLooks) {
            m_framing.erase(pending);
            return;
        }
        pending->looking = true;
        later(handle, kLookAgain, Cause::LookAgain);
    }

    static constexpr int kLookAgain = 40; // ms between looks for the frame
    static constexpr int kLooks = 25;
    static constexpr int kSettling = 1000; // ms the window manager's answers take to come in
    QHash<QWindow*, Framing> m_framing; // the windows shown and not yet fitted as framed
    quint64 m_showings = 0;
};

// Whether `window` is `other` or lies over it: transient for it, or for a window that is.
bool liesOver(const QWindow* window, const QWindow* other)
{
    for (int depth = 0; window && depth < 64; window = window->transientParent(), ++depth) {
        if (window == other)
            return true;
    }
    return false;
}

// The window a dialog that is being shown opens over: the window of the program that the user is in, else the main
// window; neither where it is hidden, where it lies over the dialog itself (the dialog opened it before it was hidden
// again), or where it blocks the program's other windows and the dialog itself would not.
QWindow* openerOf(const QWidget& dialog)
{
    const QWindow* own = dialog.windowHandle();
    const bool blocks = dialog.windowModality() != Qt::NonModal;
    for (const QWidget* candidate : { QApplication::activeWindow(), programMainWindow() }) {
        if (!candidate || candidate == &dialog || !candidate->isVisible())
            continue;
        QWindow* handle = candidate->window()->windowHandle();
        if (!handle || liesOver(handle, own) || (!blocks && candidate->window()->windowModality() != Qt::NonModal))
            continue;
        return handle;
    }
    return nullptr;
}

// Makes each dialog that is shown without a parent widget a dialog of the window it opens over, before the window
// manager is told of it (the show event comes before the window is mapped).
class OpenerKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && window->windowType() == Qt::Dialog && !window->parentWidget()) {
                if (QWindow* handle = window->windowHandle()) {
                    QWindow* opener = openerOf(*window);
                    if (handle->transientParent() != opener)
                        handle->setTransientParent(opener);
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepDialogsOverTheirOpeners()
{
    static OpenerKeeper* keeper = nullptr;
    if (!keeper && qApp) {
        keeper = new OpenerKeeper(qApp);
        qApp->installEventFilter(keeper);
    }
}

void setLeastSizeOfControls(QWidget& window, const QSize& least)
{
    window.setProperty(kControlsLeast, least);
}

void keepControlsWhole(QWidget& window)
{
    QRect covered;
    for (const QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->isWindow() && !control->isHidden())
            covered |= control->geometry();
    }
    if (!covered.isEmpty())
        setLeastSizeOfControls(window, QSize(covered.right() + 1, covered.bottom() + 1));
}

QSize sizeOfControls(const QWidget& window)
{
    const QScrollArea* scroll = controlsScroll(window);
    return scroll ? scroll->widget()->minimumSize() : window.size();
}

void keepWindowsOnScreen()
{
    static WindowFitter* fitter = nullptr;
    if (!fitter && qApp) {
        fitter = new WindowFitter(qApp);
        qApp->installEventFilter(fitter);
    }
}

QWidget* programMainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("Main4"))
            return w;
    }
    return nullptr;
}

void belongToMainWindow(QWidget& window)
{
    QWidget* main = programMainWindow();
    if (!main || main == &window || window.parentWidget() == main)
        return;
    const bool shown = window.isVisible();
    window.setParent(main, window.windowFlags());
    if (shown)
        window.show();
}

QScreen* screenNearest(const QRect& frame)
{
    QScreen* nearest = nullptr;
    qint64 most = 0;
    int distance = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        const QRect common = area.intersected(frame);
        const qint64 covered = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        const int away = (area.center() - frame.center()).manhattanLength();
        if (!nearest || covered > most || (covered == most && most == 0 && away < distance)) {
            nearest = screen;
            most = covered;
            distance = away;
        }
    }
    return nearest;
}

void placeOverMainWindow(QWidget& window)
{
    const QWidget* main = programMainWindow();
    if (main && !main->isVisible())
        main = nullptr;
    const QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The window's frame, before it has one, taken to be as wide as the main window's.
    const QSize frame = main ? main->frameGeometry().size() - main->size() : QSize(0, 0);
    QRect centred(QPoint(0, 0), window.size() + frame);
    centred.moveCenter(main ? main->frameGeometry().center() : area.center());
    const bool resizable = window.minimumSize() != window.maximumSize();
    const QSize least = (resizable ? window.minimumSize() : window.size()) + frame;
    // Steps 0, 1, -1, 2, -2, ...: the first place on the screen that shares no corner, else the centred one.
    const QRect onScreen = fittedInto(centred, area, least);
    QRect placed = onScreen;
    for (int k = 1; k <= 24 && sharesACorner(placed, window); ++k) {
        const int step = (k % 2 == 1 ? 1 : -1) * ((k + 1) / 2) * kStep;
        placed = fittedInto(centred.translated(step, step), area, least);
    }
    if (sharesACorner(placed, window))
        placed = onScreen;
    if (placed.size() != centred.size())
        window.resize(placed.size() - frame);
    window.move(placed.topLeft());
}

#include "widgets/WindowPlacement.h"

#include "platform/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWindow>
#include <QWidget>

#include <array>
#include <cstdlib>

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

void fitOnScreen(QWidget& window)
{
    const QMargins frame = frameOf(window);
    QRect framed(window.pos(), window.size().grownBy(frame)); // a window's place is its frame's
    const QScreen* screen = screenNearest(framed);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // A window the program has not placed is the window manager's to place; only its size is looked at.
    const bool placed = window.testAttribute(Qt::WA_Moved);
    if (!placed && framed.width() <= area.width() && framed.height() <= area.height())
        return;
    if (!placed)
        framed.moveTopLeft(area.topLeft());
    const bool resizable = window.minimumSize() != window.maximumSize();
    const QSize least = (resizable ? window.minimumSize().expandedTo(window.minimumSizeHint()) : window.size());
    const QRect fitted = fittedInto(framed, area, least.grownBy(frame));
    if (fitted.size() != framed.size())
        window.resize(fitted.size().shrunkBy(frame));
    if (fitted.topLeft() != window.pos())
        window.move(fitted.topLeft());
}

class WindowFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && !window->isMaximized() && !window->isFullScreen()
                && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog))
                fitOnScreen(*window);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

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

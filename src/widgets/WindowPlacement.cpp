#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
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

} // namespace

QWidget* programMainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("Main4"))
            return w;
    }
    return nullptr;
}

QRect keptWithin(QRect rect, const QRect& area)
{
    rect.moveRight(std::min(rect.right(), area.right()));
    rect.moveBottom(std::min(rect.bottom(), area.bottom()));
    rect.moveLeft(std::max(rect.left(), area.left()));
    rect.moveTop(std::max(rect.top(), area.top()));
    return rect;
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
    // Steps 0, 1, -1, 2, -2, ...: the first place on the screen that shares no corner, else the centred one.
    const QRect onScreen = keptWithin(centred, area);
    QRect placed = onScreen;
    for (int k = 1; k <= 24 && sharesACorner(placed, window); ++k) {
        const int step = (k % 2 == 1 ? 1 : -1) * ((k + 1) / 2) * kStep;
        placed = keptWithin(centred.translated(step, step), area);
    }
    if (sharesACorner(placed, window))
        placed = onScreen;
    window.move(placed.topLeft());
}

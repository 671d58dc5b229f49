#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QWidget* programMainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("Main4"))
            return w;
    }
    return nullptr;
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
    QRect placed(QPoint(0, 0), window.size() + frame);
    placed.moveCenter(main ? main->frameGeometry().center() : area.center());
    // Within the screen's free area; the top left corner on it even when the window is larger.
    placed.moveRight(std::min(placed.right(), area.right()));
    placed.moveBottom(std::min(placed.bottom(), area.bottom()));
    placed.moveLeft(std::max(placed.left(), area.left()));
    placed.moveTop(std::max(placed.top(), area.top()));
    window.move(placed.topLeft());
}

#pragma once

class QWidget;

// The program's main window (the product list), or nullptr when it is not made: windows place themselves by it.
QWidget* programMainWindow();

// Places a window that is about to be shown for the first time: centred over the main window while that is shown,
// else over the middle of the screen, and always within the screen's free area, so that it never opens in a corner
// of the screen away from the window it was called from.
void placeOverMainWindow(QWidget& window);

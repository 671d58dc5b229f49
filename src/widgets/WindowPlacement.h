#pragma once

class QRect;
class QScreen;
class QWidget;

// The program's main window (the product list), or nullptr when it is not made: windows place themselves by it.
QWidget* programMainWindow();

// Places a window that is about to be shown for the first time: centred over the main window while that is shown,
// else over the middle of the screen, and always within the screen's free area (a resizable window larger than the
// area is made smaller, down to its minimum size), so that it never opens in a corner of the screen away from the
// window it was called from. Where it would share a corner with a window of the program
// that is shown (the main window, or one opened before it over the main window), it moves down and right (or up and
// left, where the screen ends) by a title bar's height until it shares none, so that windows opened one after the
// other lie in a cascade with each title bar in sight.
void placeOverMainWindow(QWidget& window);

// Keeps every window of the program on the screen it opens on, from now on: as a window is shown, one larger than
// the screen's free area is made smaller (a resizable one, down to its minimum size), and one that hangs off the
// area is moved onto it, its title bar on the screen. A window that fits where it is placed stays there.
void keepWindowsOnScreen();

// The screen a window with this frame belongs on: the one it covers most, else (a place on a screen that is gone) the
// one nearest to it; nullptr where there is no screen.
QScreen* screenNearest(const QRect& frame);

#pragma once

#include <QtCore/qnamespace.h>

class QRect;
class QSize;
class QScreen;
class QWidget;

// The program's main window (the product list), or nullptr when it is not made: windows place themselves by it.
QWidget* programMainWindow();

// The frame of a dialog with the title bar and the boxes of an ordinary window (minimise, maximise and close).
inline constexpr Qt::WindowFlags kDialogWithWindowBoxes = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
    | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// Makes a window (of the type Qt::Dialog) a dialog of the main window: transient for it, so that the window manager
// keeps it in front of the main window and a click on the main window does not hide it. Its flags stay as they are,
// and a shown window stays shown. Until the main window is made it stays as it is.
void belongToMainWindow(QWidget& window);

// From now on, a dialog that the program shows on its own (a window of the type Qt::Dialog without a parent widget)
// is made a dialog of the window it opens over, each time it is shown: transient for the window of the program the
// user is in as it opens (the active one), or, where the user is in none, for the main window while that is shown.
// The window manager then keeps it in front of that window, so that a click on the window it was opened from does
// not hide it. A dialog that does not block is never made one of a blocking window's, which would let it take input
// past that window. Nothing else of the dialog changes: no parent (a dialog that outlives the window it was opened
// over stays as it is), its modality, its boxes. Install it after keepWindowsOnScreen: a dialog is then fitted to
// the screen of the window it opens over.
void keepDialogsOverTheirOpeners();

// Places a window that is about to be shown for the first time: centred over the main window while that is shown,
// else over the middle of the screen, and always within the screen's free area (a resizable window larger than the
// area is made smaller, down to its minimum size), so that it never opens in a corner of the screen away from the
// window it was called from. Where it would share a corner with a window of the program
// that is shown (the main window, or one opened before it over the main window), it moves down and right (or up and
// left, where the screen ends) by a title bar's height until it shares none, so that windows opened one after the
// other lie in a cascade with each title bar in sight.
void placeOverMainWindow(QWidget& window);

// Keeps every window of the program on the screen it opens on, from now on: as a window is shown (or a shown one
// takes another fixed size), one larger than the screen's free area is made smaller, and one that hangs off the area
// is moved onto it, its title bar on the screen. A window whose controls cannot become that small (a window of a
// fixed size, or one whose least size is larger than the area) gets them in a scroll area that fills the window, so
// that the window fits and every control is reached by scrolling. A window that fits where it is placed stays there.
void keepWindowsOnScreen();

// The least size a window's controls take, where the window itself may be made smaller (they keep their places
// then): the screen fitting never makes the window smaller than that, and scrolls them where the screen is smaller.
// Controls anchored to the window's edges give theirs; a window of controls at fixed places says so with
// keepControlsWhole, once they are built: theirs is what they cover.
void setLeastSizeOfControls(QWidget& window, const QSize& least);
void keepControlsWhole(QWidget& window);
// The size of a window's controls: the window's own, or, where they scroll inside it, the size they keep there.
QSize sizeOfControls(const QWidget& window);

// The screen a window with this frame belongs on: the one it covers most, else (a place on a screen that is gone) the
// one nearest to it; nullptr where there is no screen.
QScreen* screenNearest(const QRect& frame);

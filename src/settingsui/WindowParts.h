#pragma once

#include "widgets/SettingsWindow.h"
#include "widgets/WindowPlacement.h"

class QLabel;

/**
 * Small pieces that the page text, checkout and order settings windows share: showing a window, wiring its Save
 * and Cancel, its hover help and its two-line messages.
 */

// Shows the window and brings it to the front.
void bringForward(QWidget& window);
// Save stores (after its checks) and Cancel discards; a null name wires no button.
void connectSaveAndCancel(SettingsWindow* window, const ctl::Controls& controls, const char* save, const char* cancel);
// The controls' hover texts go into `line` while the mouse is over them.
void showHoverHelp(QObject* owner, const ctl::Controls& controls, QLabel* line);
// A message of two lines, joined by App.KCr.
QString twoLines(const char* first, const char* second);
